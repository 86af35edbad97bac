/*
 * Turns terminal device numbers into the path of a console's screen device, and loads the screen
 * of the first terminal in a list that has one.
 */
#include "platform/posix/screen/virtual_console.h"

namespace kestrel {
namespace platform {
namespace {

constexpr unsigned kConsoleMajor = 4;
constexpr unsigned kLastConsoleMinor = 63;  // minors above are serial ports

}  // namespace

std::optional<std::string> screenDeviceFor(TerminalDevice terminal) {
  if (terminal.major != kConsoleMajor || terminal.minor > kLastConsoleMinor) return std::nullopt;
  if (terminal.minor == 0) return std::string("/dev/vcsa");
  return "/dev/vcsa" + std::to_string(terminal.minor);
}

std::optional<ScreenImage> readVirtualConsole(const std::vector<TerminalDevice>& terminals) {
  for (const TerminalDevice& terminal : terminals) {
    const std::optional<std::string> device = screenDeviceFor(terminal);
    // The first console decides: when its screen cannot be loaded, later ones are not tried.
    if (device) return loadScreenImage(*device);
  }
  return std::nullopt;
}

}  // namespace platform
}  // namespace kestrel
