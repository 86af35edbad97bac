/*
 * Checks the screen image header in both directions between its four bytes and the struct, the
 * image size worked out from it, and the cropping of an image to a display. The parsing tests
 * start from raw bytes and so pin the stored order, while the cropping test works on structs
 * alone.
 */
#include "tools/dos/screen_image_header.h"

#include <vector>

#include <gtest/gtest.h>

namespace kestrel {
namespace tools {
namespace {

TEST(ScreenImageHeaderTest, ReadsRowsColumnsAndTheCursorColumnFirst) {
  // The struct holds the cursor row before its column, the reverse of the bytes; 3 and 7 differ so
  // that a swap shows.
  const uint8_t bytes[kScreenImageHeaderBytes] = {25, 80, 3, 7};
  ScreenImageHeader header{};
  ASSERT_TRUE(parseScreenImageHeader(bytes, header));
  EXPECT_EQ(header.rows, 25);
  EXPECT_EQ(header.columns, 80);
  EXPECT_EQ(header.cursorColumn, 3);
  EXPECT_EQ(header.cursorRow, 7);
  // 4 + 25 * 80 * 2 = 4004.
  EXPECT_EQ(screenImageBytes(header), 4004u);

  uint8_t written[kScreenImageHeaderBytes] = {};
  screenImageHeaderBytes(header, written);
  EXPECT_EQ(std::vector<uint8_t>(written, written + 4), std::vector<uint8_t>(bytes, bytes + 4));
}

TEST(ScreenImageHeaderTest, RowsZeroMeansTwentyFiveAndColumnsZeroIsNoImage) {
  ScreenImageHeader header{};
  const uint8_t unsetRows[kScreenImageHeaderBytes] = {0, 40, 0, 0};
  ASSERT_TRUE(parseScreenImageHeader(unsetRows, header));
  EXPECT_EQ(header.rows, 25);
  EXPECT_EQ(screenImageBytes(header), 4u + 25 * 40 * 2);

  const uint8_t noColumns[kScreenImageHeaderBytes] = {25, 0, 0, 0};
  EXPECT_FALSE(parseScreenImageHeader(noColumns, header));
}

TEST(ScreenImageHeaderTest, TheShownPartFitsTheDisplayAndKeepsTheCursorOnIt) {
  // The initializers follow the struct, cursor row before column: in the second case row 40 is
  // below a 25-row display and moves to 24, its last 0-based row.
  const struct {
    ScreenImageHeader image;
    uint8_t displayRows, displayColumns;
    ScreenImageHeader shown;
  } cases[] = {
      {{25, 80, 7, 0}, 25, 80, {25, 80, 7, 0}},
      {{50, 80, 40, 10}, 25, 80, {25, 80, 24, 10}},
      {{25, 80, 3, 79}, 25, 40, {25, 40, 3, 39}},
      {{10, 20, 9, 19}, 25, 80, {10, 20, 9, 19}},
  };
  for (const auto& c : cases) {
    ScreenImageHeader shown = shownPart(c.image, c.displayRows, c.displayColumns);
    EXPECT_EQ(shown.rows, c.shown.rows);
    EXPECT_EQ(shown.columns, c.shown.columns);
    EXPECT_EQ(shown.cursorRow, c.shown.cursorRow);
    EXPECT_EQ(shown.cursorColumn, c.shown.cursorColumn);
  }
}

}  // namespace
}  // namespace tools
}  // namespace kestrel
