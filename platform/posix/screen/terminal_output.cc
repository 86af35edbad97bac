#include "platform/posix/screen/terminal_output.h"

#include <string>
#include <utility>

#include "platform/posix/screen/terminal_device.h"

namespace kestrel {
namespace platform {
namespace {

// A long text placed no cursor in between still reaches the terminal in pieces.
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
  bool toneQueued() override {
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

}  // namespace platform
}  // namespace kestrel
