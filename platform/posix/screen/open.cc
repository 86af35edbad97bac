#include "platform/posix/screen/open.h"

#include <unistd.h>

#include <optional>
#include <utility>

#include "platform/hosted/run/variable_names.h"
#include "platform/hosted/screen/terminal_window.h"
#include "platform/posix/screen/choice.h"
#include "platform/posix/screen/linux_console.h"
#include "platform/posix/screen/output.h"
#include "platform/posix/screen/terminal_cursor_report.h"
#include "platform/posix/screen/terminal_device.h"
#include "platform/posix/screen/terminal_renderer.h"

namespace kestrel {
namespace platform {
namespace {

// Used only when the terminal tells no size and readback found no screen to take one from.
constexpr TerminalSize kUsualTerminalSize{24, 80};

// A terminal that does not answer is taken to have its cursor where a shell's prompt
// usually is: at the start of the bottom row.
ScreenImage blankWindowAtReportedCursor(const TerminalWindow& window, int fd) {
  ScreenImage screen = blankScreenImage(kPcScreenRows, kPcScreenColumns);
  WindowCell cursor{kPcScreenRows - 1, 0};
  if (const std::optional<TerminalPosition> reported =
          askCursorPosition(fd, kCursorReportTimeout)) {
    // The terminal counts from 1 and the window from 0, so a report of 1, 1 is looked up as 0, 0.
    cursor = windowCellAt(window, reported->row - 1, reported->column - 1);
  }
  screen.cursorRow = cursor.row;
  screen.cursorColumn = cursor.column;
  return screen;
}

// Printed at the end, from a blank screen: the rows the program wrote.
OpenedDisplay asTranscript() {
  return OpenedDisplay{unreadableScreen(), transcriptOutput(STDOUT_FILENO)};
}

struct TerminalView {
  TerminalWindow window;
  ScreenImage screen;  // the stand-in as the terminal shows it
};

// `readBack` is what screen readback found the terminal showing, if anything.
TerminalView viewOfTerminal(int fd, const ScreenImage* readBack) {
  // The terminal's own size goes first; the size of the screen read back stands in when there is
  // none.
  const TerminalSize fallbackSize =
      readBack ? TerminalSize{readBack->rows, readBack->columns} : kUsualTerminalSize;
  const TerminalSize size = terminalSizeOf(fd).value_or(fallbackSize);
  const TerminalWindow window = windowOnTerminal(size.rows, size.columns);
  ScreenImage screen =
      readBack ? windowOf(window, *readBack) : blankWindowAtReportedCursor(window, fd);
  return TerminalView{window, std::move(screen)};
}

OpenedDisplay onTerminal(int fd, const Environment& environment, const ScreenImage* readBack) {
  TerminalView view = viewOfTerminal(fd, readBack);
  TerminalRenderer renderer(view.window, glyphSetOfLocale(environment.variables));
  OpenedDisplay opened{std::move(view.screen), terminalOutput(fd, std::move(renderer))};
  opened.shellPromptFollows = true;
  return opened;
}

// Unlike onTerminal, this needs a screen read back, takes its glyph set from the console and beeps
// through virtualConsoleOutput.
OpenedDisplay onConsole(int fd, const Environment& environment, const ScreenImage& readBack) {
  TerminalView view = viewOfTerminal(fd, &readBack);
  TerminalRenderer renderer(view.window, glyphSetOfConsole(environment));
  OpenedDisplay opened{std::move(view.screen), virtualConsoleOutput(fd, std::move(renderer))};
  opened.shellPromptFollows = true;
  return opened;
}

OpenedDisplay openChosen(DisplayChoice choice, const Environment& environment, ScreenUse use) {
  if (use == ScreenUse::kReadOnly) {
    return OpenedDisplay{std::move(choice.image), std::make_unique<DisplayOutput>()};
  }
  if (choice.source == DisplaySource::kScreenImageFile) {
    return OpenedDisplay{std::move(choice.image),
                         imageFileOutput(variableOf(environment.variables, kScreenImageVariable))};
  }
  const int fd = drawingTerminal(environment.variables);
  if (fd < 0) return asTranscript();
  switch (choice.source) {
    case DisplaySource::kVirtualConsole:
      return onConsole(fd, environment, choice.image);
    case DisplaySource::kTmux:
      return onTerminal(fd, environment, &choice.image);
    case DisplaySource::kScreenImageFile:
    case DisplaySource::kNone:
      break;
  }
  return onTerminal(fd, environment, nullptr);
}

}  // namespace

// The display calls of platform.h are platform/hosted's; the displays are Linux's own.
OpenedDisplay openHostDisplay(ScreenUse use) { return openDisplay(currentEnvironment(), use); }

OpenedDisplay openDisplay(const Environment& environment, ScreenUse use) {
  DisplayChoice choice = chooseDisplay(environment);
  const bool standsForPc = choice.source == DisplaySource::kScreenImageFile;
  OpenedDisplay opened = openChosen(std::move(choice), environment, use);
  opened.standsForPc = standsForPc;
  return opened;
}

}  // namespace platform
}  // namespace kestrel
