#ifndef KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_CURSOR_REPORT_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_CURSOR_REPORT_H_

// Where a terminal's cursor stands, asked with a device status report (ESC [ 6 n),
// which it answers with ESC [ row ; column R on its input.

#include <chrono>
#include <optional>
#include <string_view>

namespace kestrel {
namespace platform {

struct TerminalPosition {
  unsigned row;     // from 1
  unsigned column;  // from 1
};

constexpr std::chrono::milliseconds kCursorReportTimeout{300};

// The first complete report in `input`; keys typed ahead of it may stand before it.
std::optional<TerminalPosition> parseCursorReport(std::string_view input);

// Asks the terminal that `outputFd` writes to; nothing when no descriptor can read
// that terminal's answer or it does not come within `timeout`. Whatever was typed
// meanwhile is lost.
std::optional<TerminalPosition> askCursorPosition(int outputFd, std::chrono::milliseconds timeout);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_CURSOR_REPORT_H_
