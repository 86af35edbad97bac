#include "platform/hosted/display.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/platform.h"
#include "platform/hosted/screen/screen_image.h"
#include "platform/windows/console/console_changes.h"
#include "platform/windows/console/console_screen.h"
#include "platform/windows/host.h"
#include "platform/windows/outcome/standard_output.h"
#include "platform/windows/text/utf16.h"

namespace kestrel {
namespace platform {
namespace {

// The console's window as the PC screen. What the program changes goes to the console
// only where it must be seen: before the tone and at the end.
class ConsoleOutput : public DisplayOutput {
 public:
  explicit ConsoleOutput(ConsoleScreen console) : console_(console) {}

  void cellStored(const ScreenImage& /*screen*/, uint8_t row, uint8_t column) override {
    noteCellChanged(&changes_, row, column);
  }
  void scrolledUp(const ScreenImage& /*screen*/, uint8_t /*fillAttribute*/) override {
    noteScrolledUp(&changes_);
  }
  void cursorPlaced(const ScreenImage& /*screen*/) override { changes_.cursorMoved = true; }
  void cursorHidden() override { cursorWanted_ = false; }
  void cursorShown() override { cursorWanted_ = true; }

  bool toneQueued(const ScreenImage& screen) override {
    show(screen);
    return true;
  }

  void finish(const ScreenImage& screen) override {
    cursorWanted_ = true;
    show(screen);
  }

  // In the console's own colours, as the prompt after it.
  void lineUnderScreen(const ScreenImage& screen, const std::string& line) override {
    std::wstring text(screen.cursorColumn == 0 ? L"" : L"\r\n");
    text += wideOfUtf8(line) + L"\r\n";
    SetConsoleTextAttribute(console_.handle, console_.attributes);
    DWORD written = 0;
    WriteConsoleW(console_.handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }

 private:
  void show(const ScreenImage& screen) {
    showChanges(console_, screen, &changes_);
    if (cursorWanted_ != cursorShownNow_) {
      setCursorVisible(console_, cursorWanted_);
      cursorShownNow_ = cursorWanted_;
    }
  }

  ConsoleScreen console_;
  ConsoleChanges changes_;  // on the stand-in, not yet on the console
  bool cursorWanted_ = true;
  bool cursorShownNow_ = true;
};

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

// In the window itself, as the program found it: it may lie above the stand-in.
std::string& rowAboveCursorFound() {
  static std::string row;
  return row;
}

}  // namespace

OpenedDisplay openHostDisplay(ScreenUse use) {
  const std::optional<ConsoleScreen> console = consoleFor(use);
  if (!console) {
    OpenedDisplay plain{unreadableScreen(), nullptr};
    if (use == ScreenUse::kReadAndWrite) plain.output = plainRowsOutput(writeToStandardOutput);
    return plain;
  }
  rowAboveCursorFound() = readRowAboveCursor(*console);
  OpenedDisplay opened{readStandIn(*console), std::make_unique<ConsoleOutput>(*console)};
  opened.shellPromptFollows = true;
  return opened;
}

std::string rowAboveCursor() {
  (void)displayStart(ScreenUse::kReadOnly);
  std::string row = rowAboveCursorFound();
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

}  // namespace platform
}  // namespace kestrel
