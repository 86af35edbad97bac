#ifndef KESTREL_PLATFORM_POSIX_SCREEN_TMUX_SCREEN_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_TMUX_SCREEN_H_

#include <optional>
#include <string_view>

#include "platform/posix/screen/environment.h"
#include "platform/posix/screen/screen_image_file.h"

namespace kestrel {
namespace platform {

// What readTmuxPane asks tmux to print about the pane.
constexpr const char* kTmuxGeometryFormat = "#{pane_height} #{pane_width} #{cursor_x} #{cursor_y}";

// The screen of a pane from tmux's answers: `geometry` as printed for
// kTmuxGeometryFormat, `capture` as `capture-pane -p -N` prints it (one line a row,
// cut after the last written cell). A pane past 255 rows or columns keeps its bottom
// rows and left columns, as many as the screen's 8-bit counts hold.
std::optional<ScreenImage> screenFromTmux(std::string_view geometry, std::string_view capture);

// The pane TMUX_PANE of the server TMUX names; nothing when tmux fails or takes more
// than a moment.
std::optional<ScreenImage> readTmuxPane(const EnvironmentVariables& variables);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_TMUX_SCREEN_H_
