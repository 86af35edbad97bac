/*
 * Serves the platform's three memory calls from one shared heap, which the first of those calls
 * sets up.
 */
#include "common/platform.h"
#include "platform/dos/com_program/heap.h"
#include "platform/dos/com_program/segment_layout.h"

namespace kestrel {
namespace platform {
namespace {

Heap heap;
bool heapReady = false;

// Everything between the program's data and the stack reserve.
Heap& programHeap() {
  if (!heapReady) {
    // The address of __stack_reserve is used as a byte count: the heap ends that many bytes below
    // the initial stack top.
    uintptr_t stackBottom = initialStackTop - reinterpret_cast<uintptr_t>(__stack_reserve);
    initHeap(heap, __bss_end, reinterpret_cast<void*>(stackBottom));
    heapReady = true;
  }
  return heap;
}

}  // namespace

void* allocateMemory(size_t bytes) { return heapAllocate(programHeap(), bytes); }

void* resizeMemory(void* block, size_t bytes) { return heapResize(programHeap(), block, bytes); }

void releaseMemory(void* block) { heapRelease(programHeap(), block); }

}  // namespace platform
}  // namespace kestrel
