/*
 * Prints the final screen as plain UTF-8 text. transcriptOutput hands out a DisplayOutput whose
 * finish builds the text with transcriptOf and writes it in one go; transcriptOf in turn takes
 * each row from screenRowText, whose empty result marks a blank row.
 */
#include "platform/posix/screen/transcript_output.h"

#include <optional>

#include "platform/posix/screen/cp437.h"
#include "platform/posix/screen/terminal_device.h"

namespace kestrel {
namespace platform {
namespace {

class TranscriptOutput : public DisplayOutput {
 public:
  explicit TranscriptOutput(int fd) : fd_(fd) {}

  bool toneQueued() override { return false; }

  // A reader that went away costs the transcript, not the program's end.
  void finish(const ScreenImage& screen) override { writeAllTo(fd_, transcriptOf(screen)); }
  bool printsPlainRows() const override { return true; }

 private:
  // Stays the caller's: this class does not close it.
  int fd_;
};

}  // namespace

std::string screenRowText(const ScreenImage& screen, uint8_t row) {
  std::string line;
  for (uint8_t column = 0; column < screen.columns; ++column) {
    line += cp437ToUtf8(screen.at(row, column).character);
  }
  // In a row of blanks nothing is found, and npos + 1 wraps to 0, so the whole line is erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::string transcriptOf(const ScreenImage& screen) {
  std::optional<uint8_t> first;
  uint8_t last = 0;
  for (uint8_t row = 0; row < screen.rows; ++row) {
    if (screenRowText(screen, row).empty()) continue;
    if (!first) first = row;
    last = row;
  }
  std::string transcript;
  // With no row to start from, the loop below must not run.
  if (!first) return transcript;
  for (unsigned row = *first; row <= last; ++row) {
    transcript += screenRowText(screen, static_cast<uint8_t>(row)) + "\n";
  }
  return transcript;
}

std::unique_ptr<DisplayOutput> transcriptOutput(int fd) {
  return std::make_unique<TranscriptOutput>(fd);
}

}  // namespace platform
}  // namespace kestrel
