#include "platform/windows/console/console_screen.h"

#include <algorithm>
#include <vector>

#include "platform/hosted/cp437.h"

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

}  // namespace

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
  if (character == 0) return kBlankCharacter;
  return unicodeToCp437(static_cast<char32_t>(character)).value_or(kUnknownCode);
}

ScreenImage readStandIn(const ConsoleScreen& console) {
  const ConsoleWindow& window = console.window;
  // Only the rows and columns the stand-in covers are read.
  const unsigned rows = std::min<unsigned>(window.rows, kPcScreenRows);
  const unsigned columns = std::min<unsigned>(window.columns, kPcScreenColumns);
  std::vector<CHAR_INFO> cells(rows * columns);
  const int firstRow = window.top + static_cast<int>(window.rows - rows);
  SMALL_RECT region{static_cast<SHORT>(window.left), static_cast<SHORT>(firstRow),
                    static_cast<SHORT>(window.left + columns - 1),
                    static_cast<SHORT>(firstRow + rows - 1)};
  ScreenImage whole = blankScreenImage(static_cast<uint8_t>(rows), static_cast<uint8_t>(columns));
  if (ReadConsoleOutputW(console.handle, cells.data(),
                         COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)}, COORD{0, 0},
                         &region)) {
    for (unsigned at = 0; at < cells.size(); ++at) {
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
  if (window.cursorRow == 0) return row;
  const unsigned columns = std::min<unsigned>(window.columns, kPcScreenColumns);
  std::vector<CHAR_INFO> cells(columns);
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

void writeCell(const ConsoleScreen& console, uint8_t row, uint8_t column, ScreenCell cell) {
  const std::optional<BufferCell> shown = bufferCellOf(console.window, row, column);
  if (!shown) return;
  const CHAR_INFO info = charInfoOf(cell);
  const COORD at = coordOf(*shown);
  SMALL_RECT region{at.X, at.Y, at.X, at.Y};
  WriteConsoleOutputW(console.handle, &info, COORD{1, 1}, COORD{0, 0}, &region);
}

void scrollUp(const ConsoleScreen& console, uint8_t fillAttribute) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(console.handle, &info)) return;
  const SHORT bottom = static_cast<SHORT>(console.window.top + console.window.rows - 1);
  // Everything below the buffer's top row moves to the row above; the top row is lost,
  // as a terminal's top row goes into its history.
  SMALL_RECT moved{0, 1, static_cast<SHORT>(info.dwSize.X - 1), bottom};
  CHAR_INFO fill;
  fill.Char.UnicodeChar = L' ';
  fill.Attributes = console.attributes;
  ScrollConsoleScreenBufferW(console.handle, &moved, nullptr, COORD{0, 0}, &fill);
  const uint8_t lastRow = kPcScreenRows - 1;
  for (uint8_t column = 0; column < kPcScreenColumns; ++column) {
    writeCell(console, lastRow, column, ScreenCell{kBlankCharacter, fillAttribute});
  }
}

void placeCursor(const ConsoleScreen& console, uint8_t row, uint8_t column) {
  SetConsoleCursorPosition(console.handle,
                           coordOf(nearestBufferCellOf(console.window, row, column)));
}

void setCursorVisible(const ConsoleScreen& console, bool visible) {
  CONSOLE_CURSOR_INFO cursor;
  if (!GetConsoleCursorInfo(console.handle, &cursor)) return;
  cursor.bVisible = visible ? TRUE : FALSE;
  SetConsoleCursorInfo(console.handle, &cursor);
}

}  // namespace platform
}  // namespace kestrel
