#include "platform/windows/display.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/platform.h"
#include "platform/hosted/plain_rows.h"
#include "platform/hosted/screen_image.h"
#include "platform/windows/console/console_changes.h"
#include "platform/windows/console/console_screen.h"
#include "platform/windows/outcome/standard_output.h"

namespace kestrel {
namespace platform {
namespace {

struct Display {
  ScreenUse use = ScreenUse::kReadOnly;
  std::optional<ConsoleScreen> console;  // none: plain rows on standard output
  ScreenImage screen;                    // the stand-in, as the program sees it
  std::string rowAboveCursor;            // in the window, as the program found it
  ConsoleChanges changes;                // on the stand-in, not yet on the console
  bool cursorShown = true;               // as the program has it
  bool consoleCursorShown = true;        // as the console shows it
  bool changed = false;
};

std::unique_ptr<Display>& displayInUse() {
  static std::unique_ptr<Display> display;
  return display;
}

// Reading needs a console, whatever standard output is; a program that writes draws on
// the console only when its standard output is that console, as on Linux.
std::optional<ConsoleScreen> consoleFor(ScreenUse use) {
  std::optional<ConsoleScreen> console = consoleScreenOf(GetStdHandle(STD_OUTPUT_HANDLE));
  if (console || use == ScreenUse::kReadAndWrite) return console;
  const HANDLE output =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  console = consoleScreenOf(output);
  if (!console && output != INVALID_HANDLE_VALUE) CloseHandle(output);
  return console;
}

std::unique_ptr<Display> openDisplay(ScreenUse use) {
  auto display = std::make_unique<Display>();
  display->use = use;
  display->console = consoleFor(use);
  display->screen = display->console ? readStandIn(*display->console) : unreadableScreen();
  if (display->console) display->rowAboveCursor = readRowAboveCursor(*display->console);
  return display;
}

// Chosen at the first call; only a program that goes on to write after reading has it
// chosen again, for writing.
Display& chosenDisplay(ScreenUse use = ScreenUse::kReadOnly) {
  std::unique_ptr<Display>& display = displayInUse();
  const bool writesToReadOnly =
      display && use == ScreenUse::kReadAndWrite && display->use == ScreenUse::kReadOnly;
  if (!display || writesToReadOnly) display = openDisplay(use);
  return *display;
}

Display& displayToChange() {
  Display& chosen = chosenDisplay(ScreenUse::kReadAndWrite);
  chosen.changed = true;
  return chosen;
}

}  // namespace

DisplayStart displayStart(ScreenUse use) { return displayStartOf(chosenDisplay(use).screen); }

uint8_t displayCharAt(uint8_t row, uint8_t column) {
  return characterAt(chosenDisplay().screen, row, column);
}

void displayWriteCell(uint8_t row, uint8_t column, uint8_t character, uint8_t attribute) {
  Display& shown = displayToChange();
  const ScreenCell cell{character, attribute};
  if (storeCell(&shown.screen, row, column, cell)) noteCellChanged(&shown.changes, row, column);
}

void displayScrollUp(uint8_t fillAttribute) {
  Display& shown = displayToChange();
  scrollCellsUp(&shown.screen, fillAttribute);
  noteScrolledUp(&shown.changes);
}

void displayPlaceCursor(uint8_t row, uint8_t column) {
  Display& shown = displayToChange();
  if (moveCursor(&shown.screen, row, column)) shown.changes.cursorMoved = true;
}

bool displayHideCursor() {
  Display& shown = displayToChange();
  if (!shown.cursorShown) return false;
  shown.cursorShown = false;
  return true;
}

void displayShowCursor() {
  Display& shown = displayToChange();
  if (shown.cursorShown) return;
  shown.cursorShown = true;
}

bool displayPrintsPlainRows() {
  const Display* shown = displayInUse().get();
  return shown != nullptr && shown->changed && !shown->console;
}

bool displaySoundsTone() { return chosenDisplay(ScreenUse::kReadAndWrite).console.has_value(); }

std::string rowAboveCursor() {
  std::string row = chosenDisplay().rowAboveCursor;
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

void showDisplay() {
  Display* shown = displayInUse().get();
  if (shown == nullptr || !shown->console) return;
  showChanges(*shown->console, shown->screen, &shown->changes);
  if (shown->cursorShown != shown->consoleCursorShown) {
    setCursorVisible(*shown->console, shown->cursorShown);
    shown->consoleCursorShown = shown->cursorShown;
  }
}

void writeLineUnderDisplay(const std::string& line) {
  Display* shown = displayInUse().get();
  if (shown == nullptr || !shown->console) return;
  std::wstring text(shown->screen.cursorColumn == 0 ? L"" : L"\r\n");
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), wide.data(), size);
  text += wide + L"\r\n";
  // In the console's own colours, as the prompt after it.
  SetConsoleTextAttribute(shown->console->handle, shown->console->attributes);
  DWORD written = 0;
  WriteConsoleW(shown->console->handle, text.data(), static_cast<DWORD>(text.size()), &written,
                nullptr);
}

void finishDisplay() {
  Display* shown = displayInUse().get();
  if (shown == nullptr || !shown->changed) return;
  shown->changed = false;
  if (!shown->console) {
    writeToStandardOutput(transcriptOf(shown->screen));
    return;
  }
  if (shown->screen.cursorRow < kRowUnderReportBox) {
    moveCursor(&shown->screen, kRowUnderReportBox, 0);
    shown->changes.cursorMoved = true;
  }
  shown->cursorShown = true;
  showDisplay();
}

}  // namespace platform
}  // namespace kestrel
