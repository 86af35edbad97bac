#ifndef KESTREL_PLATFORM_POSIX_DOS_FILES_READ_AHEAD_H_
#define KESTREL_PLATFORM_POSIX_DOS_FILES_READ_AHEAD_H_

// Bytes of a disk file read from the host ahead of the program's 128-byte blocks, so
// that a long file costs few host reads. They stand for the file only as far as they
// reach and only until this process writes to any file: a block they do not hold whole
// is read from the host again, at its own position.

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include <vector>

namespace kestrel {
namespace platform {

// Every write, cut or creation this process makes moves the count.
void noteWrite();

struct ReadAhead {
  std::vector<uint8_t> bytes;
  off_t start = 0;
  size_t length = 0;
  uint64_t writes = 0;
  off_t hostEnd = -1;   // where the last read from the host ended
  size_t nextSize = 0;  // what a read that goes on from there asks for
};

// The host's pread, or a stand-in for it.
using HostRead = ssize_t (*)(int descriptor, void* buffer, size_t count, off_t at);

// Up to `count` bytes at `at`, as one read of the host would give them. The first read
// asks for just what the caller does; reads that go on from the last, with no write of
// this process between, double, up to 64 KiB. A request is answered from bytes read ahead only when
// they hold all of it, so a file read short (at its end then) is asked again, and may have grown.
// -1 with errno when the host read fails.
ssize_t readAt(int descriptor, off_t at, void* buffer, uint16_t count, ReadAhead* ahead,
               HostRead hostRead);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_DOS_FILES_READ_AHEAD_H_
