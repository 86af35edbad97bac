/*
 * Writes and scrolls directly in display memory, and works the cursor through the BIOS. Each
 * function offered to callers goes through chosenDisplay(), whose first call settles the page, the
 * geometry, the retrace waits and the cursor shape in the shared `display`. Later calls reuse that
 * answer, so a change of mode or page after the first call goes unnoticed here.
 */
#include "common/platform.h"
#include "platform/dos/calls/video_bios.h"
#include "platform/dos/com_program/environment_block.h"
#include "platform/dos/display_adapter/display_geometry.h"
#include "platform/dos/display_adapter/display_memory.h"
#include "platform/dos/display_adapter/snow_check.h"
#include "platform/dos/host.h"
#include "platform/dos/machine/bios_data.h"
#include "platform/dos/machine/far_memory.h"

namespace kestrel {
namespace platform {
namespace {

constexpr uint16_t kEnvironmentSegmentInPsp = 0x2C;
constexpr uint8_t kBlank = 0x20;

struct Display {
  bool chosen;
  uint8_t page;
  DisplayGeometry geometry;
  bool waitsForRetrace;
  uint16_t visibleCursorShape;  // to show the cursor again with
};

Display display;

SnowCheckSetting snowCheckFromEnvironment() {
  uint16_t segment = peekWord(programSegment(), kEnvironmentSegmentInPsp);
  // No environment block counts as no variable, which leaves the choice to the adapter.
  if (segment == 0) return snowCheckSetting(nullptr);
  // snowCheckSetting() looks at the first character alone, so one letter and a terminator are room
  // enough.
  char value[2];
  bool found =
      findEnvironmentValue([segment](uint16_t offset) { return peekByte(segment, offset); },
                           "CGASNOWCHK", value, sizeof value);
  return snowCheckSetting(found ? value : nullptr);
}

// The adapter is asked only when the setting leaves the choice to it.
bool chooseRetraceWaits(uint8_t mode) {
  SnowCheckSetting setting = snowCheckFromEnvironment();
  // With kOn or kOff, false here only means not asked; waitsForRetrace() ignores it for those
  // settings.
  bool enhanced = setting == SnowCheckSetting::kByAdapter && hasEnhancedAdapter();
  return waitsForRetrace(setting, mode, enhanced);
}

const Display& chosenDisplay() {
  if (display.chosen) return display;
  VideoMode video = currentVideoMode();
  uint8_t rows = rowsFromLastRow(peekByte(kBiosDataSegment, kLastDisplayRow));
  display.page = video.page;
  display.geometry = displayGeometry(video.mode, video.page, rows, video.columns);
  display.waitsForRetrace = chooseRetraceWaits(video.mode);
  display.visibleCursorShape = cursorState(video.page).shape;
  display.chosen = true;
  return display;
}

}  // namespace

// The DOS screen is the same for reading and writing.
DisplayStart displayStart(ScreenUse /*use*/) {
  const Display& chosen = chosenDisplay();
  CursorState cursor = cursorState(chosen.page);
  return DisplayStart{chosen.geometry.rows, chosen.geometry.columns, chosen.page, cursor.row,
                      cursor.column};
}

// Through the BIOS, so the answer is what the adapter really shows.
uint8_t displayCharAt(uint8_t row, uint8_t column) {
  const Display& chosen = chosenDisplay();
  // The BIOS reads the character under the cursor, so the cursor has to travel to the cell and
  // back, hidden on the way. One that was hidden before gives false here and is not turned on
  // afterwards.
  bool wasVisible = displayHideCursor();
  CursorState noted = cursorState(chosen.page);
  setCursorPosition(chosen.page, row, column);
  uint8_t character = characterAtCursor(chosen.page);
  setCursorPosition(chosen.page, noted.row, noted.column);
  if (wasVisible) displayShowCursor();
  return character;
}

uint16_t displayCellAt(uint8_t row, uint8_t column) {
  const Display& chosen = chosenDisplay();
  return loadCell(chosen.geometry.segment, cellOffset(chosen.geometry, row, column));
}

void displayWriteCell(uint8_t row, uint8_t column, uint8_t character, uint8_t attribute) {
  const Display& chosen = chosenDisplay();
  uint16_t offset = cellOffset(chosen.geometry, row, column);
  // Character 41h with attribute 07h makes the word 0741h.
  uint16_t cell = cellWord(character, attribute);
  if (chosen.waitsForRetrace) {
    storeCellInRetrace(chosen.geometry.segment, offset, cell);
  } else {
    storeCell(chosen.geometry.segment, offset, cell);
  }
}

void displayScrollUp(uint8_t fillAttribute) {
  const DisplayGeometry& geometry = chosenDisplay().geometry;
  uint16_t rowCells = geometry.columns;
  // On an 80 by 25 page, 24 * 80 = 1920 cells move from row 1 to the page start, then 80 blanks
  // fill the bottom row.
  uint16_t movedCells = static_cast<uint16_t>((geometry.rows - 1) * rowCells);
  // A block this size does not fit in one retrace as a single cell does, so the picture goes off
  // for the whole move.
  if (display.waitsForRetrace) switchPictureOff();
  moveCellsAndFill(geometry.segment, geometry.pageStart, cellOffset(geometry, 1, 0), movedCells,
                   cellWord(kBlank, fillAttribute), rowCells);
  if (display.waitsForRetrace) switchPictureOn();
}

void displayPlaceCursor(uint8_t row, uint8_t column) {
  setCursorPosition(chosenDisplay().page, row, column);
}

bool displayHideCursor() {
  // chosenDisplay() must run before the shape is stored below, as its first call fills the same
  // field. A hidden shape is never stored here, or displayShowCursor() would have nothing visible
  // to put back.
  uint16_t shape = cursorState(chosenDisplay().page).shape;
  if (shape & kHiddenCursorShape) return false;
  display.visibleCursorShape = shape;
  setCursorShape(kHiddenCursorShape);
  return true;
}

void displayShowCursor() { setCursorShape(chosenDisplay().visibleCursorShape); }

}  // namespace platform
}  // namespace kestrel
