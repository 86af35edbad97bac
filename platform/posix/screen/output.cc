#include "platform/posix/screen/output.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <optional>
#include <string>
#include <utility>

#include "common/platform.h"
#include "platform/hosted/text/cp437.h"
#include "platform/posix/screen/terminal_device.h"

namespace kestrel {
namespace platform {

// ---- Image file output ----------------------------------------------------------
namespace {

class ImageFileOutput : public DisplayOutput {
 public:
  explicit ImageFileOutput(std::string path) : path_(std::move(path)) {}

  // A file that cannot be written leaves nothing to be done: the program ends alike.
  void finish(const ScreenImage& screen) override { saveScreenImage(screen, path_); }

 private:
  std::string path_;
};

}  // namespace

std::unique_ptr<DisplayOutput> imageFileOutput(std::string path) {
  return std::make_unique<ImageFileOutput>(std::move(path));
}

// ---- Transcript output ----------------------------------------------------------

std::unique_ptr<DisplayOutput> transcriptOutput(int fd) {
  return plainRowsOutput([fd](const std::string& rows) { writeAllTo(fd, rows); });
}

// ---- Terminal output ------------------------------------------------------------

namespace {

// What is pending goes out once it grows this large, so that a long text with no cursor
// placed inside it still reaches the terminal piece by piece.
constexpr size_t kLargestBatch = 16 * 1024;

class TerminalOutput : public DisplayOutput {
 public:
  TerminalOutput(int fd, TerminalRenderer renderer, ToneSounder tone)
      : fd_(fd), renderer_(std::move(renderer)), tone_(tone) {}

  void cellStored(const ScreenImage& screen, uint8_t row, uint8_t column) override {
    renderer_.drawCell(row, column, screen.at(row, column), &pending_);
    if (pending_.size() >= kLargestBatch) flush();
  }

  void scrolledUp(const ScreenImage& /*screen*/, uint8_t fillAttribute) override {
    renderer_.scrollUp(fillAttribute, &pending_);
  }

  void cursorPlaced(const ScreenImage& screen) override {
    renderer_.placeCursor(screen.cursorRow, screen.cursorColumn, &pending_);
    flush();
  }

  void cursorHidden() override { renderer_.hideCursor(&pending_); }
  void cursorShown() override { renderer_.showCursor(&pending_); }

  // What was drawn before the beep is on the screen while it sounds.
  bool toneQueued(const ScreenImage& /*screen*/) override {
    flush();
    if (tone_ != nullptr && tone_(fd_)) return true;
    renderer_.ringBell(&pending_);
    flush();
    return true;
  }

  void finish(const ScreenImage& screen) override {
    renderer_.finish(screen.cursorRow, screen.cursorColumn, &pending_);
    flush();
  }

  // The rest of the row is cleared, so that nothing scrolled there earlier reads as part
  // of the line.
  void lineUnderScreen(const ScreenImage& screen, const std::string& line) override {
    pending_ = (screen.cursorColumn == 0 ? "" : "\r\n") + line + "\x1b[K\r\n";
    flush();
  }

 private:
  // A terminal that went away takes nothing more; the program goes on without it.
  void flush() {
    writeAllTo(fd_, pending_);
    pending_.clear();
  }

  int fd_;
  TerminalRenderer renderer_;
  ToneSounder tone_;
  std::string pending_;
};

}  // namespace

std::unique_ptr<DisplayOutput> terminalOutput(int fd, TerminalRenderer renderer, ToneSounder tone) {
  return std::make_unique<TerminalOutput>(fd, std::move(renderer), tone);
}

// ---- Virtual console output -----------------------------------------------------

namespace {

// The console's tone takes the timer divisor low and the length in milliseconds high.
constexpr unsigned long kToneArgument =
    (static_cast<unsigned long>(kToneMilliseconds) << 16) | kToneDivisor;

}  // namespace

bool soundConsoleTone(int fd) { return ioctl(fd, KDMKTONE, kToneArgument) == 0; }

std::unique_ptr<DisplayOutput> virtualConsoleOutput(int fd, TerminalRenderer renderer) {
  return terminalOutput(fd, std::move(renderer), soundConsoleTone);
}

}  // namespace platform
}  // namespace kestrel
