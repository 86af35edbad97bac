#include "platform/posix/screen/virtual_console_output.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/posix/screen/terminal_window.h"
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
  VirtualConsoleOutput(int screenFd, std::string consoleTerminal, ScreenImage console)
      : screenFd_(screenFd),
        consoleTerminal_(std::move(consoleTerminal)),
        console_(std::move(console)),
        window_(windowOnTerminal(console_.rows, console_.columns)) {}
  ~VirtualConsoleOutput() override { close(screenFd_); }

  void cellStored(const ScreenImage& standIn, uint8_t row, uint8_t column) override {
    const std::optional<TerminalCell> shown = shownCellOf(window_, row, column);
    if (!shown) return;
    ScreenCell& cell = consoleCell(*shown);
    cell = standIn.at(row, column);
    const uint8_t bytes[] = {cell.character, cell.attribute};
    writeAllAt(screenFd_, bytes, sizeof bytes,
               virtualConsoleCellOffset(console_.columns, static_cast<uint8_t>(shown->row),
                                        static_cast<uint8_t>(shown->column)));
  }

  // The whole console moves up, as a terminal does; right of the stand-in its new
  // bottom row is blank in the console's usual colours. Then the whole image, header
  // and all: its cursor bytes are the display's cursor.
  void scrolledUp(const ScreenImage& standIn, uint8_t /*fillAttribute*/) override {
    std::vector<ScreenCell>& cells = console_.cells;
    std::move(cells.begin() + console_.columns, cells.end(), cells.begin());
    const uint8_t bottom = kPcScreenRows - 1;
    for (uint8_t column = 0; column < console_.columns; ++column) {
      consoleCell(TerminalCell{console_.rows - 1u, column}) =
          column < kPcScreenColumns ? standIn.at(bottom, column)
                                   : ScreenCell{kBlankCharacter, kNormalAttribute};
    }
    takeCursor(standIn);
    const std::vector<uint8_t> bytes = serializeScreenImage(console_);
    writeAllAt(screenFd_, bytes.data(), bytes.size(), 0);
  }

  void cursorPlaced(const ScreenImage& standIn) override {
    takeCursor(standIn);
    const uint8_t bytes[] = {console_.cursorColumn, console_.cursorRow};
    writeAllAt(screenFd_, bytes, sizeof bytes, kVirtualConsoleCursorOffset);
  }

  bool toneQueued() override {
    const int fd = open(consoleTerminal_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return true;
    ioctl(fd, KDMKTONE, kToneArgument);
    close(fd);
    return true;
  }

 private:
  ScreenCell& consoleCell(TerminalCell cell) {
    return console_.at(static_cast<uint8_t>(cell.row), static_cast<uint8_t>(cell.column));
  }

  void takeCursor(const ScreenImage& standIn) {
    const TerminalCell cursor = nearestCellOf(window_, standIn.cursorRow, standIn.cursorColumn);
    console_.cursorRow = static_cast<uint8_t>(cursor.row);
    console_.cursorColumn = static_cast<uint8_t>(cursor.column);
  }

  int screenFd_;
  std::string consoleTerminal_;
  ScreenImage console_;  // the whole console as this program has left it
  TerminalWindow window_;
};

}  // namespace

off_t virtualConsoleCellOffset(uint8_t columns, uint8_t row, uint8_t column) {
  return static_cast<off_t>(kScreenImageHeaderBytes) + 2 * (off_t{row} * columns + column);
}

std::optional<std::string> numberedConsoleFor(TerminalDevice terminal) {
  if (!screenDeviceFor(terminal) || terminal.minor == 0) return std::nullopt;
  return "/dev/tty" + std::to_string(terminal.minor);
}

std::unique_ptr<DisplayOutput> virtualConsoleOutputOn(int screenFd, std::string consoleTerminal,
                                                      ScreenImage console) {
  return std::make_unique<VirtualConsoleOutput>(screenFd, std::move(consoleTerminal),
                                                std::move(console));
}

std::unique_ptr<DisplayOutput> virtualConsoleOutput(const std::vector<TerminalDevice>& terminals) {
  for (const TerminalDevice& terminal : terminals) {
    const std::optional<std::string> screenDevice = screenDeviceFor(terminal);
    if (!screenDevice) continue;
    const std::optional<std::string> console = numberedConsoleFor(terminal);
    if (!console) return nullptr;
    std::optional<ScreenImage> shown = loadScreenImage(*screenDevice);
    if (!shown) return nullptr;
    const int fd = open(screenDevice->c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return virtualConsoleOutputOn(fd, *console, std::move(*shown));
  }
  return nullptr;
}

}  // namespace platform
}  // namespace kestrel
