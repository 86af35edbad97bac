#include "platform/windows/console/console_screen.h"

#include <algorithm>
#include <vector>

#include "platform/hosted/text/cp437.h"

namespace kestrel {
namespace platform {
namespace {

constexpr uint8_t kUnknownCode = '?';

COORD coordOf(const BufferCell& cell) {
  return COORD{static_cast<SHORT>(cell.column), static_cast<SHORT>(cell.row)};
}

CHAR_INFO charInfoOf(ScreenCell cell) {
  CHAR_INFO info;
  info.Char.UnicodeChar = static_cast<WCHAR>(cp437ToUnicode(cell.character));
  info.Attributes = cell.attribute;
  return info;
}

// Cells `run` of the stand-in, as `screen` holds them, in one call: the part of the row
// the window shows, which is cut only at its right edge.
void writeRun(const ConsoleScreen& console, const ScreenImage& screen, CellRun run) {
  // A run whose first cell lies outside the window is dropped whole.
  const std::optional<BufferCell> first = bufferCellOf(console.window, run.row, run.column);
  if (!first) return;
  std::vector<CHAR_INFO> cells;
  for (uint8_t column = run.column; column < run.column + run.length; ++column) {
    if (!bufferCellOf(console.window, run.row, column)) break;
    cells.push_back(charInfoOf(screen.at(run.row, column)));
  }
  const COORD at = coordOf(*first);
  // The rectangle's edges are inclusive, hence the 1 taken off: 5 cells from column 10 end at
  // column 14.
  SMALL_RECT region{at.X, at.Y, static_cast<SHORT>(at.X + cells.size() - 1), at.Y};
  WriteConsoleOutputW(console.handle, cells.data(), COORD{static_cast<SHORT>(cells.size()), 1},
                      COORD{0, 0}, &region);
}

// Everything from the buffer's top row to the window's bottom row moves up `rows`; what
// leaves the top is lost, as a terminal's top rows go into its history, and what comes
// in at the bottom is blank in the console's own attribute.
void scrollBufferUp(const ConsoleScreen& console, unsigned rows) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(console.handle, &info)) return;
  // The last buffer row the window shows; rows below it are left alone. A window of 25 rows with
  // its top at 100 gives 124.
  const SHORT bottom = static_cast<SHORT>(console.window.top + console.window.rows - 1);
  const SHORT right = static_cast<SHORT>(info.dwSize.X - 1);
  CHAR_INFO fill;
  fill.Char.UnicodeChar = L' ';
  fill.Attributes = console.attributes;
  // With `bottom` 124 and 3 rows to scroll, rows 3 to 124 move to the top and rows 122 to 124 are
  // filled. At 125 or more no row would remain to be moved.
  if (rows <= static_cast<unsigned>(bottom)) {
    SMALL_RECT moved{0, static_cast<SHORT>(rows), right, bottom};
    ScrollConsoleScreenBufferW(console.handle, &moved, nullptr, COORD{0, 0}, &fill);
    return;
  }
  // Nothing is left to move: every row up to the window's bottom is blank.
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(bottom + 1);
  // The calls require a place for the count, which is not used. Both fills run on from row to row,
  // so one count covers the whole block.
  DWORD done = 0;
  FillConsoleOutputCharacterW(console.handle, L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(console.handle, console.attributes, cells, COORD{0, 0}, &done);
}

}  // namespace

// The window is recorded as it stands at this call; a later resize or scroll of the window is not
// seen through the returned value.
std::optional<ConsoleScreen> consoleScreenOf(HANDLE handle) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
      !GetConsoleScreenBufferInfo(handle, &info)) {
    return std::nullopt;
  }
  const ConsoleBufferInfo buffer{
      info.dwSize.X,        info.srWindow.Left,      info.srWindow.Top,       info.srWindow.Right,
      info.srWindow.Bottom, info.dwCursorPosition.X, info.dwCursorPosition.Y, info.wAttributes};
  return ConsoleScreen{handle, consoleWindowOf(buffer), info.wAttributes};
}

uint8_t cp437CodeOf(wchar_t character) {
  // A cell holding no character reads as a blank, not as the unknown mark.
  if (character == 0) return kBlankCharacter;
  return unicodeToCp437(static_cast<char32_t>(character)).value_or(kUnknownCode);
}

ScreenImage readStandIn(const ConsoleScreen& console) {
  const ConsoleWindow& window = console.window;
  // Only the rows and columns the stand-in covers are read.
  const unsigned rows = std::min<unsigned>(window.rows, kPcScreenRows);
  const unsigned columns = std::min<unsigned>(window.columns, kPcScreenColumns);
  std::vector<CHAR_INFO> cells(rows * columns);
  // The bottom rows are the ones wanted: a window of 30 rows with its top at 100 is read from row
  // 105.
  const int firstRow = window.top + static_cast<int>(window.rows - rows);
  SMALL_RECT region{static_cast<SHORT>(window.left), static_cast<SHORT>(firstRow),
                    static_cast<SHORT>(window.left + columns - 1),
                    static_cast<SHORT>(firstRow + rows - 1)};
  ScreenImage whole = blankScreenImage(static_cast<uint8_t>(rows), static_cast<uint8_t>(columns));
  // If the read fails, `whole` stays the blank image made above, and the cursor is still filled in
  // below.
  if (ReadConsoleOutputW(console.handle, cells.data(),
                         COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)}, COORD{0, 0},
                         &region)) {
    for (unsigned at = 0; at < cells.size(); ++at) {
      // A console attribute has 16 bits; the low byte holds the colours, and the flags above it
      // are dropped.
      whole.cells[at] = ScreenCell{cp437CodeOf(cells[at].Char.UnicodeChar),
                                   static_cast<uint8_t>(cells[at].Attributes & 0xFF)};
    }
  }
  ScreenImage standIn = windowOf(standInWindowOf(window), whole);
  const WindowCell cursor = standInCursorOf(window);
  standIn.cursorRow = cursor.row;
  standIn.cursorColumn = cursor.column;
  return standIn;
}

std::string readRowAboveCursor(const ConsoleScreen& console) {
  const ConsoleWindow& window = console.window;
  std::string row;
  // With the cursor on the window's top row there is no row above it to read; the result is empty,
  // as it is when the read fails.
  if (window.cursorRow == 0) return row;
  const unsigned columns = std::min<unsigned>(window.columns, kPcScreenColumns);
  std::vector<CHAR_INFO> cells(columns);
  // cursorRow counts from the window's top, so the top is added to reach the buffer row: top 100
  // and cursor row 4 give 103.
  const SHORT at = static_cast<SHORT>(window.top + window.cursorRow - 1);
  SMALL_RECT region{static_cast<SHORT>(window.left), at,
                    static_cast<SHORT>(window.left + columns - 1), at};
  if (!ReadConsoleOutputW(console.handle, cells.data(), COORD{static_cast<SHORT>(columns), 1},
                          COORD{0, 0}, &region)) {
    return row;
  }
  for (const CHAR_INFO& cell : cells) row += static_cast<char>(cp437CodeOf(cell.Char.UnicodeChar));
  return row;
}

void showChanges(const ConsoleScreen& console, const ScreenImage& screen, ConsoleChanges* changes) {
  // Scrolling must come first: the noted cells are already at their places after the scrolls, so
  // cells drawn earlier would be moved up a second time.
  if (changes->scrolls > 0) scrollBufferUp(console, changes->scrolls);
  for (const CellRun& run : changedRuns(*changes)) writeRun(console, screen, run);
  // Last, so that the cursor's place is worked out for the screen in its final state.
  if (changes->cursorMoved) placeCursor(console, screen.cursorRow, screen.cursorColumn);
  *changes = ConsoleChanges{};
}

void placeCursor(const ConsoleScreen& console, uint8_t row, uint8_t column) {
  // Unlike a cell outside the window, which is left undrawn, the cursor has to stand somewhere, so
  // the nearest buffer cell is used.
  SetConsoleCursorPosition(console.handle,
                           coordOf(nearestBufferCellOf(console.window, row, column)));
}

void setCursorVisible(const ConsoleScreen& console, bool visible) {
  CONSOLE_CURSOR_INFO cursor;
  // The set call takes the cursor's size along with its visibility, so the present values are read
  // first and the size is handed back unchanged.
  if (!GetConsoleCursorInfo(console.handle, &cursor)) return;
  cursor.bVisible = visible ? TRUE : FALSE;
  SetConsoleCursorInfo(console.handle, &cursor);
}

}  // namespace platform
}  // namespace kestrel
