/*
 * Exercises the heap over a small arena that each test sizes for itself, so that block sizes can
 * be worked out by hand: the request rounded up to 4, plus a 4-byte header. Byte patterns written
 * into the payloads show whether blocks overlap or lose their contents. Several tests expect an
 * exact address, which ties them to the first-fit order and to resizing in place.
 */
#include "platform/dos/com_program/heap.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

constexpr size_t kHeader = 4;

class HeapTest : public ::testing::Test {
 protected:
  void makeHeap(size_t bytes) {
    // Whole 32-bit words keep the start 4-byte aligned, and the extra one gives even an empty heap
    // a real address.
    arena_.assign(bytes / 4 + 1, 0);
    initHeap(heap_, arena_.data(), reinterpret_cast<uint8_t*>(arena_.data()) + bytes);
  }

  bool insideArena(void* block, size_t bytes) const {
    auto* first = reinterpret_cast<const uint8_t*>(arena_.data());
    auto* at = static_cast<const uint8_t*>(block);
    // The lowest payload lies one header behind the start of the arena.
    return at >= first + kHeader && at + bytes <= heap_.end;
  }

  static void fill(void* block, size_t bytes, uint8_t seed) {
    auto* at = static_cast<uint8_t*>(block);
    // The bytes count up from the seed, so a block shifted or overwritten by another is noticed.
    for (size_t i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(seed + i);
  }

  static bool holds(const void* block, size_t bytes, uint8_t seed) {
    auto* at = static_cast<const uint8_t*>(block);
    for (size_t i = 0; i < bytes; ++i) {
      if (at[i] != static_cast<uint8_t>(seed + i)) return false;
    }
    return true;
  }

  std::vector<uint32_t> arena_;
  Heap heap_;
};

TEST_F(HeapTest, BlocksLieInsideTheArenaAlignedAndApart) {
  makeHeap(1024);
  const size_t sizes[] = {1, 3, 4, 5, 17, 128, 0, 300};
  std::vector<void*> blocks;
  for (size_t i = 0; i < std::size(sizes); ++i) {
    void* block = heapAllocate(heap_, sizes[i]);
    ASSERT_NE(block, nullptr) << sizes[i];
    EXPECT_TRUE(insideArena(block, sizes[i])) << sizes[i];
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 4, 0u) << sizes[i];
    fill(block, sizes[i], static_cast<uint8_t>(i * 40));
    blocks.push_back(block);
  }
  // Checked only after all blocks are filled, so that a later fill spilling into an earlier block
  // shows.
  for (size_t i = 0; i < std::size(sizes); ++i) {
    EXPECT_TRUE(holds(blocks[i], sizes[i], static_cast<uint8_t>(i * 40))) << sizes[i];
  }
}

TEST_F(HeapTest, NullWhenTheBytesDoNotFit) {
  makeHeap(256);
  // 253 bytes round up to 256, and the header makes that 260, more than the heap.
  EXPECT_EQ(heapAllocate(heap_, 253), nullptr);
  EXPECT_EQ(heapAllocate(heap_, 70000), nullptr);
  void* whole = heapAllocate(heap_, 256 - kHeader);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(heapAllocate(heap_, 1), nullptr);
  heapRelease(heap_, whole);
  EXPECT_NE(heapAllocate(heap_, 1), nullptr);
}

TEST_F(HeapTest, AStretchTooSmallForOneBlockHoldsNothing) {
  // 7 bytes are trimmed to 4, still below the 8 that the smallest block takes.
  for (size_t bytes : {0, 4, 7}) {
    makeHeap(bytes);
    EXPECT_EQ(heapAllocate(heap_, 1), nullptr) << bytes;
  }
}

// Three blocks fill the arena; released in any order they make it whole again.
TEST_F(HeapTest, ReleasedNeighboursMergeWhicheverGoesFirst) {
  std::vector<int> order = {0, 1, 2};
  do {
    makeHeap(300);
    // Each block takes 96 + 4 = 100 bytes, so three fill the 300 exactly.
    void* blocks[3] = {heapAllocate(heap_, 96), heapAllocate(heap_, 96), heapAllocate(heap_, 96)};
    for (void* block : blocks) ASSERT_NE(block, nullptr);
    ASSERT_EQ(heapAllocate(heap_, 1), nullptr);
    for (int index : order) heapRelease(heap_, blocks[index]);
    // Only a single merged block of 300 bytes can meet this request.
    EXPECT_NE(heapAllocate(heap_, 300 - kHeader), nullptr) << order[0] << order[1] << order[2];
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(HeapTest, FirstFitTakesTheLowestHoleBigEnough) {
  makeHeap(512);
  void* small = heapAllocate(heap_, 16);
  void* keep1 = heapAllocate(heap_, 16);
  void* large = heapAllocate(heap_, 64);
  void* keep2 = heapAllocate(heap_, 16);
  ASSERT_TRUE(small && keep1 && large && keep2);
  heapRelease(heap_, small);
  heapRelease(heap_, large);
  // The lower hole has 20 bytes and 44 are needed, so the search goes on to the 68-byte one.
  EXPECT_EQ(heapAllocate(heap_, 40), large);
  // This needs 16 bytes, which the lower hole can give.
  EXPECT_EQ(heapAllocate(heap_, 12), small);
}

TEST_F(HeapTest, ResizeGrowsInPlaceIntoAFreeNextBlockOrTheFreeEnd) {
  makeHeap(512);
  void* block = heapAllocate(heap_, 20);
  void* next = heapAllocate(heap_, 40);
  void* last = heapAllocate(heap_, 8);
  fill(block, 20, 1);
  fill(last, 8, 9);
  heapRelease(heap_, next);
  // The blocks of 24 and 44 bytes together make exactly the 68 needed.
  EXPECT_EQ(heapResize(heap_, block, 64), block);
  EXPECT_TRUE(holds(block, 20, 1));
  // The last block grows from 12 bytes to 304 out of the free end behind it.
  EXPECT_EQ(heapResize(heap_, last, 300), last);
  EXPECT_TRUE(holds(last, 8, 9));
}

TEST_F(HeapTest, ResizeMovesWhenTheNextBlockIsTakenAndFreesTheOldPlace) {
  makeHeap(512);
  void* block = heapAllocate(heap_, 20);
  void* next = heapAllocate(heap_, 20);
  fill(block, 20, 3);
  fill(next, 20, 7);
  void* moved = heapResize(heap_, block, 100);
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(moved, block);
  EXPECT_TRUE(holds(moved, 20, 3));
  EXPECT_TRUE(holds(next, 20, 7));
  // The old place is the lowest free block again, so first fit returns it.
  EXPECT_EQ(heapAllocate(heap_, 20), block);
}

TEST_F(HeapTest, AFailedResizeKeepsTheBlockAsItWas) {
  makeHeap(128);
  void* block = heapAllocate(heap_, 40);
  void* next = heapAllocate(heap_, 40);
  fill(block, 40, 5);
  // 84 bytes are needed, but the next block is in use and only 40 are free at the end.
  EXPECT_EQ(heapResize(heap_, block, 80), nullptr);
  EXPECT_TRUE(holds(block, 40, 5));
  heapRelease(heap_, next);
  // The released 44 bytes have merged with the free 40, so the block can now grow where it lies.
  EXPECT_EQ(heapResize(heap_, block, 80), block);
  EXPECT_TRUE(holds(block, 40, 5));
}

TEST_F(HeapTest, ShrinkingInPlaceHandsTheTailBack) {
  makeHeap(256);
  void* block = heapAllocate(heap_, 200);
  fill(block, 8, 2);
  ASSERT_EQ(heapAllocate(heap_, 100), nullptr);
  EXPECT_EQ(heapResize(heap_, block, 8), block);
  EXPECT_TRUE(holds(block, 8, 2));
  // Shrinking from 204 to 12 frees 192 bytes. The 204 needed here are there only because those
  // merged with the 52 free behind them.
  EXPECT_NE(heapAllocate(heap_, 200), nullptr);
}

TEST_F(HeapTest, NullBlocksAllocateOnResizeAndAreIgnoredOnRelease) {
  makeHeap(64);
  heapRelease(heap_, nullptr);
  // 60 bytes and the header take the whole heap, so the next request must fail.
  void* block = heapResize(heap_, nullptr, 60);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(heapAllocate(heap_, 1), nullptr);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
