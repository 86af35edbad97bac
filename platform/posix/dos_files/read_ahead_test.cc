#include "platform/posix/dos_files/read_ahead.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

// A file the host holds, and what it was asked for.
std::string hostFile;
std::vector<size_t> hostReads;

ssize_t fakePread(int, void* buffer, size_t count, off_t at) {
  hostReads.push_back(count);
  if (at >= static_cast<off_t>(hostFile.size())) return 0;
  const size_t got = std::min(count, hostFile.size() - static_cast<size_t>(at));
  memcpy(buffer, hostFile.data() + at, got);
  return static_cast<ssize_t>(got);
}

class ReadAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hostFile.clear();
    hostReads.clear();
  }

  // The next 128-byte block, as the file service asks for it.
  std::string block() {
    char bytes[128];
    ssize_t got = readAt(0, position_, bytes, sizeof bytes, &ahead_, fakePread);
    EXPECT_GE(got, 0);
    position_ += got;
    return std::string(bytes, static_cast<size_t>(std::max<ssize_t>(got, 0)));
  }

  off_t position_ = 0;
  ReadAhead ahead_;
};

TEST_F(ReadAheadTest, FirstBlockAsksForItAloneAndLongFilesInGrowingReads) {
  for (int i = 0; i < 4096; ++i) hostFile += static_cast<char>('A' + i % 26);
  EXPECT_EQ(block(), hostFile.substr(0, 128));
  EXPECT_EQ(hostReads, std::vector<size_t>{128});
  std::string read = hostFile.substr(0, 128);
  for (std::string next = block(); !next.empty(); next = block()) read += next;
  EXPECT_EQ(read, hostFile);
  // Each read asks for twice the last; the one that comes back empty finds the end.
  EXPECT_EQ(hostReads, (std::vector<size_t>{128, 256, 512, 1024, 2048, 4096, 8192}));
}

TEST_F(ReadAheadTest, FileThatGrowsAfterAShortReadIsReadOnToItsNewEnd) {
  hostFile = std::string(300, 'a');
  EXPECT_EQ(block().size(), 128u);
  EXPECT_EQ(block().size(), 128u);
  hostFile += std::string(100, 'b');  // beyond what was read ahead
  EXPECT_EQ(block(), std::string(44, 'a') + std::string(84, 'b'));
  EXPECT_EQ(block(), std::string(16, 'b'));
  EXPECT_EQ(block(), "");
  hostFile += "c";
  EXPECT_EQ(block(), "c");
}

TEST_F(ReadAheadTest, WriteOfThisProcessLetsNothingReadBeforeItStand) {
  hostFile = std::string(1000, 'a');
  block();
  block();  // 256 bytes ahead of the first block: the second block and the third
  hostFile.replace(256, 128, std::string(128, 'w'));
  noteWrite();
  EXPECT_EQ(block(), std::string(128, 'w'));
}

// A list written a line for each block read: every read starts over at one block,
// rather than fetching the largest read again for each.
TEST_F(ReadAheadTest, WriteAfterEveryBlockKeepsEachHostReadToOneBlock) {
  hostFile = std::string(128 * 40, 'a');
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(block().size(), 128u);
    noteWrite();
  }
  EXPECT_EQ(hostReads, std::vector<size_t>(40, 128));
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
