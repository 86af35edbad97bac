#include "platform/posix/screen/choice.h"

#include <optional>
#include <string>

#include "platform/posix/screen/tmux_screen.h"
#include "platform/posix/screen/virtual_console.h"

namespace kestrel {
namespace platform {

DisplayChoice chooseDisplay(const Environment& environment) {
  const std::string imagePath = variableOf(environment.variables, "KESTREL_SCREEN");
  if (!imagePath.empty()) {
    return DisplayChoice{DisplaySource::kScreenImageFile,
                         loadScreenImage(imagePath).value_or(
                             blankScreenImage(kPcScreenRows, kPcScreenColumns))};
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
