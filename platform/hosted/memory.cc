/*
 * Passes the memory calls to the C library, asking for one byte in place of zero because malloc(0)
 * may return null and realloc to zero may free the block.
 */
#include <stdlib.h>

#include "common/platform.h"

namespace kestrel {
namespace platform {

void* allocateMemory(size_t bytes) { return malloc(bytes == 0 ? 1 : bytes); }

void* resizeMemory(void* block, size_t bytes) { return realloc(block, bytes == 0 ? 1 : bytes); }

void releaseMemory(void* block) { free(block); }

}  // namespace platform
}  // namespace kestrel
