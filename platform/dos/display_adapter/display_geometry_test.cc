/*
 * Checks the geometry arithmetic against tables of worked values, from the row count to the offset
 * of a single cell.
 */
#include "platform/dos/display_adapter/display_geometry.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

TEST(DisplayGeometryTest, RowsFromTheBiosRecordOfTheLastRow) {
  const uint8_t cases[][2] = {{0, 25}, {24, 25}, {42, 43}, {49, 50}};
  // The int cast makes a failure print a number, since a uint8_t would be streamed as a character.
  for (const auto& c : cases) EXPECT_EQ(rowsFromLastRow(c[0]), c[1]) << int(c[0]);
}

TEST(DisplayGeometryTest, SegmentAndPageStartFollowTheMode) {
  const struct {
    uint8_t mode, page;
    uint16_t segment, pageStart;
  } cases[] = {
      {3, 0, 0xB800, 0},    {3, 1, 0xB800, 4096},  {2, 3, 0xB800, 12288},
      {1, 2, 0xB800, 4096}, {0, 7, 0xB800, 14336}, {7, 0, 0xB000, 0},
  };
  for (const auto& c : cases) {
    // Rows and columns have no part in the segment or the page start, so 25 by 80 serves the
    // 40-column modes too.
    DisplayGeometry geometry = displayGeometry(c.mode, c.page, 25, 80);
    EXPECT_EQ(geometry.segment, c.segment) << int(c.mode) << "/" << int(c.page);
    EXPECT_EQ(geometry.pageStart, c.pageStart) << int(c.mode) << "/" << int(c.page);
  }
}

TEST(DisplayGeometryTest, CellsLieRowByRowFromThePageStart) {
  const struct {
    uint8_t mode, page, columns, row, column;
    uint16_t offset;
  } cases[] = {
      {3, 0, 80, 0, 0, 0},      {3, 0, 80, 0, 1, 2},      {3, 0, 80, 1, 0, 160},
      {3, 0, 80, 24, 79, 3998}, {3, 1, 80, 24, 79, 8094}, {1, 1, 40, 1, 0, 2128},
      {7, 0, 80, 19, 4, 3048},
  };
  for (const auto& c : cases) {
    // In mode 1, page 1 starts at 2048 and row 1 lies 40 cells of 2 bytes further, at 2128. In
    // mode 3 the last cell of page 1 is at 4096 + 3998 = 8094.
    DisplayGeometry geometry = displayGeometry(c.mode, c.page, 25, c.columns);
    EXPECT_EQ(cellOffset(geometry, c.row, c.column), c.offset)
        << int(c.mode) << " " << int(c.row) << "," << int(c.column);
  }
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
