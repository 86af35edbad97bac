#include "platform/posix/dos_files/replacement.h"

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

namespace kestrel {
namespace platform {
namespace {

constexpr int kNameAttempts = 8;

uint64_t unpredictableNumber() {
  uint64_t number = 0;
  if (getentropy(&number, sizeof number) == 0) return number;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(getpid()) << 32) ^
         static_cast<uint64_t>(now.tv_sec);
}

// O_EXCL makes the file or fails, so neither a link nor a file planted at the name is
// ever taken over.
int createAt(Replacement* replacement, const std::string& name, mode_t mode) {
  replacement->temporaryName = name;
  const int descriptor =
      openat(replacement->directory, name.c_str(),
             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
  if (descriptor < 0) replacement->temporaryName.clear();
  return descriptor;
}

// Where the file system has no unnamed files, a fresh name of its own.
int createNamed(Replacement* replacement, mode_t mode) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const int descriptor = createAt(replacement, temporaryName(), mode);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

// An unnamed file gets a name only once it is complete: a program killed before then
// leaves nothing behind. Root may link the descriptor itself; anyone, its /proc name.
bool nameUnnamedFile(int descriptor, Replacement* replacement) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    replacement->temporaryName = temporaryName();
    const char* temporary = replacement->temporaryName.c_str();
    if (linkat(descriptor, "", replacement->directory, temporary, AT_EMPTY_PATH) == 0) return true;
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    if (linkat(AT_FDCWD, self.c_str(), replacement->directory, temporary, AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno != EEXIST) break;
  }
  replacement->temporaryName.clear();
  return false;
}

void dropTemporaryName(Replacement* replacement) {
  if (!replacement->temporaryName.empty()) {
    unlinkat(replacement->directory, replacement->temporaryName.c_str(), 0);
  }
}

void finish(Replacement* replacement) {
  close(replacement->directory);
  *replacement = Replacement{};
}

// A failed start takes the directory with it, errno kept.
int begun(int descriptor, Replacement* replacement) {
  if (descriptor < 0) {
    const int error = errno;
    finish(replacement);
    errno = error;
  }
  return descriptor;
}

}  // namespace

std::string temporaryName() {
  char name[32];
  snprintf(name, sizeof name, ".kestrel.%016llx",
           static_cast<unsigned long long>(unpredictableNumber()));
  return name;
}

int beginReplacement(int directory, const std::string& name, mode_t mode,
                     Replacement* replacement) {
  *replacement = Replacement{directory, name, ""};
  int descriptor = openat(directory, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, mode);
  // Not every file system makes unnamed files; the rest refuse for their own reasons.
  if (descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    descriptor = createNamed(replacement, mode);
  }
  return begun(descriptor, replacement);
}

int beginNamedReplacement(int directory, const std::string& name, const std::string& temporaryName,
                          mode_t mode, Replacement* replacement) {
  *replacement = Replacement{directory, name, ""};
  return begun(createAt(replacement, temporaryName, mode), replacement);
}

bool completeReplacement(int descriptor, Replacement* replacement, Durability durability) {
  const bool synced = durability != Durability::kSynced || fsync(descriptor) == 0;
  const bool named =
      synced && (!replacement->temporaryName.empty() || nameUnnamedFile(descriptor, replacement));
  // A file that did not close whole is not put in place: an interrupted close too may
  // have lost what a network file system had still to write.
  const bool closed = close(descriptor) == 0;
  const bool placed = named && closed &&
                      renameat(replacement->directory, replacement->temporaryName.c_str(),
                               replacement->directory, replacement->name.c_str()) == 0;
  const int error = errno;
  if (!placed) dropTemporaryName(replacement);
  // The rename itself lasts only once the directory is on disk.
  if (placed && durability == Durability::kSynced) fsync(replacement->directory);
  finish(replacement);
  errno = error;
  return placed;
}

void abandonReplacement(int descriptor, Replacement* replacement) {
  if (descriptor >= 0) close(descriptor);
  dropTemporaryName(replacement);
  finish(replacement);
}

}  // namespace platform
}  // namespace kestrel
