#ifndef KESTREL_PLATFORM_DOS_COM_PROGRAM_HEAP_H_
#define KESTREL_PLATFORM_DOS_COM_PROGRAM_HEAP_H_

// A first-fit heap over one stretch of memory of at most 64 KB, as a .COM program has
// between its data and its stack. Blocks lie end to end, each behind a 4-byte header;
// a released block merges with free neighbours at once, so no two free blocks touch.

#include <stddef.h>
#include <stdint.h>

namespace kestrel {
namespace platform {

struct Heap {
  uint8_t* begin;
  uint8_t* end;
};

// The stretch is trimmed to whole 4-byte units and to 65532 bytes.
void initHeap(Heap& heap, void* begin, void* end);

// Each returns null when the bytes do not fit; a failed resize keeps the block as it
// was. Payloads are 4-byte aligned when `begin` is.
void* heapAllocate(Heap& heap, size_t bytes);
void* heapResize(Heap& heap, void* block, size_t bytes);
void heapRelease(Heap& heap, void* block);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_DOS_COM_PROGRAM_HEAP_H_
