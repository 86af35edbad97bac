#include "platform/posix/screen/choice.h"

#include <optional>
#include <string>

#include "platform/posix/screen/tmux_screen.h"
#include "platform/posix/screen/virtual_console.h"

namespace kestrel {
namespace platform {
namespace {

constexpr uint8_t kStandardRows = 25;
constexpr uint8_t kStandardColumns = 80;

// With the cursor on the bottom row, a reader of the row above it finds a blank row
// instead of no row at all.
ScreenImage unreadableScreen() {
  ScreenImage image = blankScreenImage(kStandardRows, kStandardColumns);
  image.cursorRow = kStandardRows - 1;
  return image;
}

}  // namespace

DisplayChoice chooseDisplay(const Environment& environment) {
  const std::string imagePath = variableOf(environment.variables, "KESTREL_SCREEN");
  if (!imagePath.empty()) {
    return DisplayChoice{DisplaySource::kScreenImageFile,
                         loadScreenImage(imagePath).value_or(
                             blankScreenImage(kStandardRows, kStandardColumns))};
  }
  if (std::optional<ScreenImage> console = readVirtualConsole(environment.terminals)) {
    return DisplayChoice{DisplaySource::kVirtualConsole, std::move(*console)};
  }
  if (!variableOf(environment.variables, "TMUX").empty()) {
    if (std::optional<ScreenImage> pane = readTmuxPane(environment.variables)) {
      return DisplayChoice{DisplaySource::kTmux, std::move(*pane)};
    }
  }
  return DisplayChoice{DisplaySource::kNone, unreadableScreen()};
}

}  // namespace platform
}  // namespace kestrel
