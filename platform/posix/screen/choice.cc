#include "platform/posix/screen/choice.h"

#include <optional>
#include <string>

#include "platform/hosted/run/variable_names.h"
#include "platform/posix/screen/linux_console.h"
#include "platform/posix/screen/tmux_screen.h"

namespace kestrel {
namespace platform {
namespace {

// The prompt rule reads 78 columns: a terminal narrower than 80 reads as 80, blank to
// the right. A screen image keeps its own width, as a 40-column PC screen does.
ScreenImage widenedToPcScreenColumns(ScreenImage shown) {
  if (shown.columns >= kPcScreenColumns) return shown;
  ScreenImage wide = blankScreenImage(shown.rows, kPcScreenColumns);
  for (uint8_t row = 0; row < shown.rows; ++row) {
    for (uint8_t column = 0; column < shown.columns; ++column) {
      wide.at(row, column) = shown.at(row, column);
    }
  }
  wide.cursorRow = shown.cursorRow;
  wide.cursorColumn = shown.cursorColumn;
  return wide;
}

}  // namespace

DisplayChoice chooseDisplay(const Environment& environment) {
  const std::string imagePath = variableOf(environment.variables, kScreenImageVariable);
  if (!imagePath.empty()) {
    return DisplayChoice{
        DisplaySource::kScreenImageFile,
        loadScreenImage(imagePath).value_or(blankScreenImage(kPcScreenRows, kPcScreenColumns))};
  }
  if (std::optional<ScreenImage> console = readVirtualConsole(environment.terminals)) {
    return DisplayChoice{DisplaySource::kVirtualConsole,
                         widenedToPcScreenColumns(std::move(*console))};
  }
  if (!variableOf(environment.variables, "TMUX").empty()) {
    if (std::optional<ScreenImage> pane = readTmuxPane(environment.variables)) {
      return DisplayChoice{DisplaySource::kTmux, widenedToPcScreenColumns(std::move(*pane))};
    }
  }
  return DisplayChoice{DisplaySource::kNone, unreadableScreen()};
}

}  // namespace platform
}  // namespace kestrel
