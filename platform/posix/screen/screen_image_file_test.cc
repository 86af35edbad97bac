/*
 * Checks screen images first as bytes in memory, then as files on disk. The in-memory tests feed
 * hand-built bytes or serialized images to the parser and compare fields, so they pin down the
 * layout without touching the file system. The file tests save and load inside a temporary
 * directory made for each test and removed afterwards. They also count directory entries, since a
 * save works through a second file that must not stay behind.
 */
#include "platform/posix/screen/screen_image_file.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/own_devices.h"
#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace platform {
namespace {

using Bytes = std::vector<uint8_t>;

// The cursor arguments follow the byte order of the header, column before row. `cellBytes` is
// independent of the dimensions, so that a test can ask for too few. Cell n holds character 2n and
// attribute 2n + 1 until the values wrap at 256.
Bytes headerAndCells(uint8_t rows, uint8_t columns, uint8_t cursorColumn, uint8_t cursorRow,
                     size_t cellBytes) {
  Bytes bytes{rows, columns, cursorColumn, cursorRow};
  for (size_t i = 0; i < cellBytes; ++i) bytes.push_back(static_cast<uint8_t>(i));
  return bytes;
}

void expectSameImage(const ScreenImage& actual, const ScreenImage& expected) {
  EXPECT_EQ(actual.rows, expected.rows);
  EXPECT_EQ(actual.columns, expected.columns);
  EXPECT_EQ(actual.cursorRow, expected.cursorRow);
  EXPECT_EQ(actual.cursorColumn, expected.cursorColumn);
  // Fatal, because the loop indexes both vectors by the size of one. It leaves only this helper;
  // the calling test goes on.
  ASSERT_EQ(actual.cells.size(), expected.cells.size());
  for (size_t i = 0; i < actual.cells.size(); ++i) {
    EXPECT_EQ(actual.cells[i].character, expected.cells[i].character) << "cell " << i;
    EXPECT_EQ(actual.cells[i].attribute, expected.cells[i].attribute) << "cell " << i;
  }
}

// Rows differ from columns and cursor row from cursor column, so swapping either pair shows up.
// The changed cells are the first and the last, and one holds character 0.
ScreenImage sampleImage() {
  ScreenImage image = blankScreenImage(3, 4);
  image.at(0, 0) = ScreenCell{0xC9, 0x1F};
  image.at(2, 3) = ScreenCell{0x00, 0x70};
  image.cursorRow = 2;
  image.cursorColumn = 1;
  return image;
}

TEST(ScreenImageTest, StandardScreenIs4004BytesOfBlanks) {
  const Bytes bytes = serializeScreenImage(blankScreenImage(25, 80));
  ASSERT_EQ(bytes.size(), 4004u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{25, 80, 0, 0}));
  for (size_t i = 4; i < bytes.size(); i += 2) {
    ASSERT_EQ(bytes[i], 0x20) << "byte " << i;
    ASSERT_EQ(bytes[i + 1], 0x07) << "byte " << i + 1;
  }
}

TEST(ScreenImageTest, ReadsTheVcsaLayout) {
  // 2 rows of 3; cursor column 2 comes before cursor row 1.
  const std::optional<ScreenImage> image = parseScreenImage(headerAndCells(2, 3, 2, 1, 12));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->rows, 2);
  EXPECT_EQ(image->columns, 3);
  EXPECT_EQ(image->cursorRow, 1);
  EXPECT_EQ(image->cursorColumn, 2);
  // Row 1, column 1 is cell 4: bytes 8 and 9 after the header.
  EXPECT_EQ(image->at(1, 1).character, 8);
  EXPECT_EQ(image->at(1, 1).attribute, 9);
}

TEST(ScreenImageTest, RowsByteZeroMeans25) {
  // Row 24 is valid only once the 0 has become 25, so the cursor must be checked against the
  // translated count.
  const std::optional<ScreenImage> image = parseScreenImage(headerAndCells(0, 80, 0, 24, 4000));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->rows, 25);
  EXPECT_EQ(image->cursorRow, 24);
}

TEST(ScreenImageTest, RefusesMalformedImages) {
  // A 2 by 2 image needs 8 cell bytes and allows cursor positions 0 and 1. Rows 0 with 2 columns
  // means 25 rows, or 100 bytes, of which 4 are there.
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"short header", {2, 2, 0}},
      {"no cells", {2, 2, 0, 0}},
      {"one byte short", headerAndCells(2, 2, 0, 0, 7)},
      {"rows 0 with cells for 1 row", headerAndCells(0, 2, 0, 0, 4)},
      {"columns 0", headerAndCells(2, 0, 0, 0, 8)},
      {"cursor column past the edge", headerAndCells(2, 2, 2, 0, 8)},
      {"cursor row past the bottom", headerAndCells(2, 2, 0, 2, 8)},
  };
  for (const auto& c : cases) EXPECT_FALSE(parseScreenImage(c.bytes)) << c.name;
}

TEST(ScreenImageTest, IgnoresBytesAfterTheCells) {
  Bytes bytes = serializeScreenImage(sampleImage());
  bytes.insert(bytes.end(), {0xDE, 0xAD, 0xBE});
  const std::optional<ScreenImage> image = parseScreenImage(bytes);
  ASSERT_TRUE(image);
  expectSameImage(*image, sampleImage());
}

TEST(ScreenImageTest, SurvivesSerializeAndParse) {
  const std::optional<ScreenImage> image = parseScreenImage(serializeScreenImage(sampleImage()));
  ASSERT_TRUE(image);
  expectSameImage(*image, sampleImage());
}

class ScreenImageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = support::makeTemporaryDirectory("screen_image_test");
    // Fatal, so the test body does not run: with an empty directory its paths would be relative to
    // the working directory.
    ASSERT_FALSE(directory_.empty());
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::filesystem::path directory_;
};

TEST_F(ScreenImageFileTest, SavesAndLoadsLeavingNothingElse) {
  const std::string path = directory_ / "screen.img";
  {
    // The inner scope closes the stream, so the old text is on disk before the save.
    std::ofstream old(path);
    old << "an older, longer file that the image replaces entirely";
  }
  ASSERT_TRUE(saveScreenImage(sampleImage(), path));
  const std::optional<ScreenImage> image = loadScreenImage(path);
  ASSERT_TRUE(image);
  expectSameImage(*image, sampleImage());
  // The parser ignores trailing bytes, so only the size reveals a leftover tail of the 54-byte old
  // text behind the 28-byte image.
  EXPECT_EQ(std::filesystem::file_size(path), 4u + 2 * 12);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory_),
                          std::filesystem::directory_iterator()),
            1);
}

// The program may run as root: a device or FIFO named as the image stays what it is.
TEST_F(ScreenImageFileTest, NeverReplacesWhatIsNoPlainFile) {
  const std::string fifo = directory_ / "fifo.img";
  const std::string link = directory_ / "link.img";
  const std::string target = directory_ / "target";
  const std::string device = directory_ / "device.img";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::ofstream(target) << "kept";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  ASSERT_NE(support::makeOwnDevice(device, support::Device::kNull), support::OwnDevice::kNone);
  ASSERT_EQ(symlink(device.c_str(), (directory_ / "null.img").c_str()), 0);
  for (const std::string name : {"fifo.img", "link.img", "null.img", "device.img"}) {
    EXPECT_FALSE(saveScreenImage(sampleImage(), directory_ / name)) << name;
    // symlink_status looks at the link itself; following link.img would report its plain target.
    EXPECT_FALSE(
        std::filesystem::is_regular_file(std::filesystem::symlink_status(directory_ / name)))
        << name;
  }
  EXPECT_TRUE(std::filesystem::is_character_file(device));
  // Still the 4 bytes of "kept": nothing was written through the link.
  EXPECT_EQ(std::filesystem::file_size(target), 4u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory_),
                          std::filesystem::directory_iterator()),
            5);
}

TEST_F(ScreenImageFileTest, ReportsWhatCannotBeDone) {
  EXPECT_FALSE(saveScreenImage(sampleImage(), directory_ / "missing" / "screen.img"));
  EXPECT_FALSE(loadScreenImage(directory_ / "absent.img"));
}

// Reading stops at the largest image, so an endless device ends too.
TEST_F(ScreenImageFileTest, AnEndlessDeviceIsReadNoFurtherThanTheLargestImage) {
  const std::string zeros = directory_ / "zero";
  if (support::makeOwnDevice(zeros, support::Device::kZero) != support::OwnDevice::kNode) {
    GTEST_SKIP() << "needs a zero device of its own, which only root may make";
  }
  // Zeros give a column count of 0, which is refused however many bytes follow. That the call
  // returns at all shows the read is bounded.
  EXPECT_FALSE(loadScreenImage(zeros));
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
