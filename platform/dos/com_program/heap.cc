/*
 * Manages one stretch of memory as a chain of blocks in which a header's size leads to the next
 * header, so searching is a walk from the start and there is no separate free list. Allocation
 * cuts a free block to size, release merges it with its neighbours, and resize tries to stay in
 * place before it moves. The sizes must add up exactly to the end of the heap, or the walks go
 * astray.
 */
#include "platform/dos/com_program/heap.h"

namespace kestrel {
namespace platform {
namespace {

struct BlockHeader {
  uint16_t size;  // the whole block, header included: a multiple of kUnit
  uint16_t inUse;
};

constexpr size_t kUnit = 4;
constexpr size_t kHeaderSize = sizeof(BlockHeader);
constexpr size_t kSmallestBlock = kHeaderSize + kUnit;
// The largest multiple of kUnit that the 16-bit size field can hold.
constexpr size_t kLargestBlock = 0xFFFC;

BlockHeader* firstBlock(const Heap& heap) { return reinterpret_cast<BlockHeader*>(heap.begin); }

BlockHeader* nextBlock(BlockHeader* block) {
  return reinterpret_cast<BlockHeader*>(reinterpret_cast<uint8_t*>(block) + block->size);
}

bool isPastEnd(const Heap& heap, BlockHeader* block) {
  return reinterpret_cast<uint8_t*>(block) >= heap.end;
}

BlockHeader* headerOf(void* payload) {
  return reinterpret_cast<BlockHeader*>(static_cast<uint8_t*>(payload) - kHeaderSize);
}

void* payloadOf(BlockHeader* block) { return reinterpret_cast<uint8_t*>(block) + kHeaderSize; }

// 0 when no block can hold that many bytes.
size_t blockSizeFor(size_t bytes) {
  // A request for no bytes still gets a block with a payload of its own.
  if (bytes == 0) bytes = 1;
  // Checked before the rounding, so that the sum below cannot overflow a 16-bit size_t. For 5
  // bytes the result is 4 + 8 = 12.
  if (bytes > kLargestBlock - kHeaderSize) return 0;
  return kHeaderSize + (bytes + kUnit - 1) / kUnit * kUnit;
}

bool isFree(const Heap& heap, BlockHeader* block) {
  return !isPastEnd(heap, block) && !block->inUse;
}

void mergeWithFollowingFree(const Heap& heap, BlockHeader* block) {
  while (isFree(heap, nextBlock(block))) {
    // The sum fits 16 bits because the whole heap is no larger than kLargestBlock.
    block->size = static_cast<uint16_t>(block->size + nextBlock(block)->size);
  }
}

// Cuts `block` to `size` bytes when the rest makes a block of its own, which is free.
void splitOff(const Heap& heap, BlockHeader* block, size_t size) {
  // The size must not exceed the block's, or the subtraction wraps. Cutting 20 bytes to 16 would
  // leave 4, too few for a block, so they stay with this one.
  if (block->size - size < kSmallestBlock) return;
  BlockHeader* rest = reinterpret_cast<BlockHeader*>(reinterpret_cast<uint8_t*>(block) + size);
  rest->size = static_cast<uint16_t>(block->size - size);
  rest->inUse = 0;
  block->size = static_cast<uint16_t>(size);
  // When a used block shrinks, the block behind the rest may be free already.
  mergeWithFollowingFree(heap, rest);
}

BlockHeader* blockBefore(const Heap& heap, BlockHeader* block) {
  BlockHeader* previous = nullptr;
  // Headers hold no link backwards, hence the walk; it ends only if the block is a header in the
  // chain.
  for (BlockHeader* at = firstBlock(heap); at != block; at = nextBlock(at)) previous = at;
  return previous;
}

void copyBytes(void* to, const void* from, size_t count) {
  uint8_t* target = static_cast<uint8_t*>(to);
  const uint8_t* source = static_cast<const uint8_t*>(from);
  for (size_t i = 0; i < count; ++i) target[i] = source[i];
}

}  // namespace

void initHeap(Heap& heap, void* begin, void* end) {
  uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + kUnit - 1) / kUnit * kUnit;
  uintptr_t last = reinterpret_cast<uintptr_t>(end);
  size_t size = last > first ? (last - first) / kUnit * kUnit : 0;
  if (size > kLargestBlock) size = kLargestBlock;
  if (size < kSmallestBlock) size = 0;
  heap.begin = reinterpret_cast<uint8_t*>(first);
  // With size 0 the end equals the beginning, so later walks stop before reading a header.
  heap.end = heap.begin + size;
  if (size == 0) return;
  BlockHeader* whole = firstBlock(heap);
  whole->size = static_cast<uint16_t>(size);
  whole->inUse = 0;
}

void* heapAllocate(Heap& heap, size_t bytes) {
  size_t size = blockSizeFor(bytes);
  if (size == 0) return nullptr;
  for (BlockHeader* block = firstBlock(heap); !isPastEnd(heap, block); block = nextBlock(block)) {
    if (block->inUse || block->size < size) continue;
    splitOff(heap, block, size);
    block->inUse = 1;
    return payloadOf(block);
  }
  return nullptr;
}

void* heapResize(Heap& heap, void* payload, size_t bytes) {
  if (payload == nullptr) return heapAllocate(heap, bytes);
  size_t size = blockSizeFor(bytes);
  if (size == 0) return nullptr;
  BlockHeader* block = headerOf(payload);
  if (size <= block->size) {
    splitOff(heap, block, size);
    return payload;
  }
  BlockHeader* next = nextBlock(block);
  // Neither block alone has to be big enough; what the two have beyond the new size is split off
  // again.
  if (isFree(heap, next) && block->size + next->size >= size) {
    block->size = static_cast<uint16_t>(block->size + next->size);
    splitOff(heap, block, size);
    return payload;
  }
  // The old block is still in use here, so it cannot be handed out and a failure leaves it
  // untouched.
  void* moved = heapAllocate(heap, bytes);
  if (moved == nullptr) return nullptr;
  // Copies the whole old payload, rounding included; the new block is larger, so it fits.
  copyBytes(moved, payload, block->size - kHeaderSize);
  heapRelease(heap, payload);
  return moved;
}

void heapRelease(Heap& heap, void* payload) {
  if (payload == nullptr) return;
  BlockHeader* block = headerOf(payload);
  block->inUse = 0;
  mergeWithFollowingFree(heap, block);
  BlockHeader* previous = blockBefore(heap, block);
  if (previous != nullptr && !previous->inUse) {
    // One step is enough, since the blocks behind were merged above and a free block has no free
    // one before it.
    previous->size = static_cast<uint16_t>(previous->size + block->size);
  }
}

}  // namespace platform
}  // namespace kestrel
