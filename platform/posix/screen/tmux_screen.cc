/*
 * Builds a screen image from what two tmux commands print about a pane. readTmuxPane runs them one
 * after the other, the geometry first, and gives up when either yields nothing. screenFromTmux
 * then turns the two texts into an image without running anything, so it can be tested with
 * literal strings. Only characters are taken from the capture; attributes stay as blankScreenImage
 * set them.
 */
#include "platform/posix/screen/tmux_screen.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/hosted/text/cp437.h"
#include "platform/posix/screen/child_process.h"
#include "platform/posix/screen/words.h"

namespace kestrel {
namespace platform {
namespace {

constexpr unsigned long kLargestCount = 255;
constexpr std::chrono::milliseconds kTmuxTimeout{2000};

struct PaneGeometry {
  unsigned long height;
  unsigned long width;
  unsigned long cursorX;
  unsigned long cursorY;
};

// Takes the fields in the order of kTmuxGeometryFormat: height, width, cursor column, cursor row.
// Words after the fourth are ignored. A negative number is refused before the cast, which would
// make it huge, and a zero size because clampTo needs a count of at least 1.
std::optional<PaneGeometry> parseGeometry(std::string_view text) {
  const std::vector<std::string_view> fields = wordsOf(text);
  if (fields.size() < 4) return std::nullopt;
  unsigned long numbers[4];
  for (size_t i = 0; i < 4; ++i) {
    const std::optional<long long> number = wholeNumberOf(fields[i]);
    if (!number || *number < 0) return std::nullopt;
    numbers[i] = static_cast<unsigned long>(*number);
  }
  PaneGeometry geometry{numbers[0], numbers[1], numbers[2], numbers[3]};
  if (geometry.height == 0 || geometry.width == 0) return std::nullopt;
  return geometry;
}

// The lines are views into `text`, which must outlive them. A final newline adds no line, but
// empty lines are kept: "a\n\n" gives "a" and "".
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    lines.push_back(text.substr(0, end));
    // Past the last line without a newline, `end` is already the size, and removing one more than
    // that is undefined.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

void writeRow(std::string_view line, uint8_t row, ScreenImage* image) {
  const std::vector<uint8_t> cells = utf8ToCp437Cells(line);
  const size_t shown = std::min(cells.size(), size_t{image->columns});
  for (size_t column = 0; column < shown; ++column) {
    image->at(row, static_cast<uint8_t>(column)).character = cells[column];
  }
}

// An index into `count` things, the last one at most.
uint8_t clampTo(unsigned long value, uint8_t count) {
  return static_cast<uint8_t>(std::min<unsigned long>(value, count - 1u));
}

std::vector<std::string> tmuxArguments(const char* command, const std::string& pane,
                                       std::initializer_list<const char*> rest) {
  std::vector<std::string> arguments{"tmux", command};
  if (!pane.empty()) arguments.insert(arguments.end(), {"-t", pane});
  arguments.insert(arguments.end(), rest.begin(), rest.end());
  return arguments;
}

}  // namespace

std::optional<ScreenImage> screenFromTmux(std::string_view geometry, std::string_view capture) {
  const std::optional<PaneGeometry> pane = parseGeometry(geometry);
  if (!pane) return std::nullopt;
  const unsigned long rows = std::min(pane->height, kLargestCount);
  const unsigned long firstRow = pane->height - rows;
  ScreenImage image = blankScreenImage(static_cast<uint8_t>(rows),
                                       static_cast<uint8_t>(std::min(pane->width, kLargestCount)));
  const std::vector<std::string_view> lines = splitLines(capture);
  for (unsigned long row = 0; row < rows && firstRow + row < lines.size(); ++row) {
    writeRow(lines[firstRow + row], static_cast<uint8_t>(row), &image);
  }
  // tmux leaves cursor_x at the width after a write to the last column; a cursor on a
  // row cut off above goes to the top row.
  image.cursorRow = clampTo(pane->cursorY < firstRow ? 0 : pane->cursorY - firstRow, image.rows);
  image.cursorColumn = clampTo(pane->cursorX, image.columns);
  return image;
}

std::optional<ScreenImage> readTmuxPane(const EnvironmentVariables& variables) {
  // Without a pane, tmux picks the one it thinks current.
  const std::string pane = variableOf(variables, "TMUX_PANE");
  const std::optional<std::string> geometry = runCapturingOutput(
      tmuxArguments("display-message", pane, {"-p", kTmuxGeometryFormat}), variables, kTmuxTimeout);
  if (!geometry) return std::nullopt;
  // `-N` keeps the trailing spaces of each line.
  const std::optional<std::string> capture = runCapturingOutput(
      tmuxArguments("capture-pane", pane, {"-p", "-N"}), variables, kTmuxTimeout);
  if (!capture) return std::nullopt;
  return screenFromTmux(*geometry, *capture);
}

}  // namespace platform
}  // namespace kestrel
