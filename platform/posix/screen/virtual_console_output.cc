#include "platform/posix/screen/virtual_console_output.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "platform/posix/screen/virtual_console.h"

namespace kestrel {
namespace platform {
namespace {

// The console's tone takes the timer divisor low and the length in milliseconds high.
constexpr unsigned long kToneDivisor = 1492;  // 799.7 Hz of the 1193180 Hz clock
constexpr unsigned long kToneMilliseconds = 247;
constexpr unsigned long kToneArgument = (kToneMilliseconds << 16) | kToneDivisor;

bool writeAllAt(int fd, const uint8_t* bytes, size_t count, off_t offset) {
  while (count > 0) {
    const ssize_t written = pwrite(fd, bytes, count, offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<size_t>(written);
    offset += written;
  }
  return true;
}

// A write that fails leaves the console as it was; the program goes on as on DOS,
// where display memory does not refuse a write.
class VirtualConsoleOutput : public DisplayOutput {
 public:
  VirtualConsoleOutput(int screenFd, std::string consoleTerminal)
      : screenFd_(screenFd), consoleTerminal_(std::move(consoleTerminal)) {}
  ~VirtualConsoleOutput() override { close(screenFd_); }

  void cellStored(const ScreenImage& screen, uint8_t row, uint8_t column) override {
    const ScreenCell& cell = screen.at(row, column);
    const uint8_t bytes[] = {cell.character, cell.attribute};
    writeAllAt(screenFd_, bytes, sizeof bytes,
               virtualConsoleCellOffset(screen.columns, row, column));
  }

  // The whole image, header and all: its cursor bytes are the display's cursor.
  void scrolledUp(const ScreenImage& screen, uint8_t /*fillAttribute*/) override {
    const std::vector<uint8_t> bytes = serializeScreenImage(screen);
    writeAllAt(screenFd_, bytes.data(), bytes.size(), 0);
  }

  void cursorPlaced(const ScreenImage& screen) override {
    const uint8_t bytes[] = {screen.cursorColumn, screen.cursorRow};
    writeAllAt(screenFd_, bytes, sizeof bytes, kVirtualConsoleCursorOffset);
  }

  void toneQueued() override {
    const int fd = open(consoleTerminal_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    ioctl(fd, KDMKTONE, kToneArgument);
    close(fd);
  }

 private:
  int screenFd_;
  std::string consoleTerminal_;
};

}  // namespace

off_t virtualConsoleCellOffset(uint8_t columns, uint8_t row, uint8_t column) {
  return static_cast<off_t>(kScreenImageHeaderBytes) + 2 * (off_t{row} * columns + column);
}

std::optional<std::string> numberedConsoleFor(TerminalDevice terminal) {
  if (!screenDeviceFor(terminal) || terminal.minor == 0) return std::nullopt;
  return "/dev/tty" + std::to_string(terminal.minor);
}

std::unique_ptr<DisplayOutput> virtualConsoleOutput(const std::vector<TerminalDevice>& terminals) {
  for (const TerminalDevice& terminal : terminals) {
    const std::optional<std::string> screenDevice = screenDeviceFor(terminal);
    if (!screenDevice) continue;
    const std::optional<std::string> console = numberedConsoleFor(terminal);
    if (!console) return nullptr;
    const int fd = open(screenDevice->c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<VirtualConsoleOutput>(fd, *console);
  }
  return nullptr;
}

}  // namespace platform
}  // namespace kestrel
