#include "platform/posix/screen/open.h"

#include <unistd.h>

#include <optional>
#include <utility>

#include "platform/posix/screen/choice.h"
#include "platform/posix/screen/image_file_output.h"
#include "platform/posix/screen/terminal_output.h"
#include "platform/posix/screen/transcript_output.h"
#include "platform/posix/screen/virtual_console_output.h"
#include "platform/posix/screen/terminal_cursor_report.h"
#include "platform/posix/screen/terminal_device.h"
#include "platform/posix/screen/terminal_glyphs.h"
#include "platform/posix/screen/terminal_window.h"

namespace kestrel {
namespace platform {
namespace {

constexpr TerminalSize kUsualTerminalSize{24, 80};

// A terminal that does not answer is taken to have its cursor where a shell's prompt
// usually is: at the start of the bottom row.
ScreenImage blankWindowAtReportedCursor(const TerminalWindow& window, int fd) {
  ScreenImage screen = blankScreenImage(window.rows, window.columns);
  WindowCell cursor{static_cast<uint8_t>(window.rows - 1), 0};
  if (const std::optional<TerminalPosition> reported =
          askCursorPosition(fd, kCursorReportTimeout)) {
    cursor = windowCellAt(window, reported->row - 1, reported->column - 1);
  }
  screen.cursorRow = cursor.row;
  screen.cursorColumn = cursor.column;
  return screen;
}

// `readBack` is what screen readback found the terminal showing, if anything.
OpenedDisplay onTerminal(const Environment& environment, const ScreenImage* readBack) {
  bool opened;
  const int fd = openDrawingTerminal(&opened);
  if (fd < 0) return OpenedDisplay{unreadableScreen(), transcriptOutput(STDOUT_FILENO)};
  const TerminalSize fallbackSize =
      readBack ? TerminalSize{readBack->rows, readBack->columns} : kUsualTerminalSize;
  const TerminalSize size = terminalSizeOf(fd).value_or(fallbackSize);
  const TerminalWindow window = windowOnTerminal(size.rows, size.columns);
  ScreenImage screen =
      readBack ? windowOf(window, *readBack) : blankWindowAtReportedCursor(window, fd);
  TerminalRenderer renderer(window, glyphSetOfLocale(environment.variables));
  return OpenedDisplay{std::move(screen), terminalOutput(fd, opened, std::move(renderer))};
}

}  // namespace

OpenedDisplay openDisplay(const Environment& environment, ScreenUse use) {
  DisplayChoice choice = chooseDisplay(environment);
  if (use == ScreenUse::kReadOnly) {
    return OpenedDisplay{std::move(choice.image), std::make_unique<DisplayOutput>(),
                         choice.source != DisplaySource::kNone};
  }
  switch (choice.source) {
    case DisplaySource::kScreenImageFile:
      return OpenedDisplay{std::move(choice.image),
                           imageFileOutput(variableOf(environment.variables, "KESTREL_SCREEN"))};
    case DisplaySource::kVirtualConsole:
      if (std::unique_ptr<DisplayOutput> console = virtualConsoleOutput(environment.terminals)) {
        return OpenedDisplay{std::move(choice.image), std::move(console)};
      }
      return onTerminal(environment, &choice.image);
    case DisplaySource::kTmux:
      return onTerminal(environment, &choice.image);
    case DisplaySource::kNone:
      break;
  }
  OpenedDisplay unread = onTerminal(environment, nullptr);
  unread.readBack = false;
  return unread;
}

}  // namespace platform
}  // namespace kestrel
