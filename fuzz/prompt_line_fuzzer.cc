// The prompt-line rule on arbitrary screens, against a plain std::string model: the
// row above the cursor, its first 78 columns less the spaces at their end, the text
// behind the first ">" (all of it when there is none), then ".BAT".
// Input: rows, columns, cursor row, cursor column, then the characters of that row.

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "bkstart/start_recorder.h"
#include "common/console.h"
#include "fuzz/fuzz_input.h"
#include "platform/posix/screen/screen_image_file.h"
#include "platform/posix/testing/test_hooks.h"

namespace kestrel {
namespace fuzz {
namespace {

constexpr uint8_t kPromptColumns = 78;
// Every other cell holds a prompt end, so that reading any other row shows.
constexpr uint8_t kElsewhere = '>';

platform::ScreenImage screenOf(FuzzInput& input) {
  const uint8_t rows = static_cast<uint8_t>(1 + input.takeByte() % 255);
  const uint8_t columns = static_cast<uint8_t>(1 + input.takeByte() % 255);
  platform::ScreenImage image = platform::blankScreenImage(rows, columns);
  image.cursorRow = static_cast<uint8_t>(input.takeByte() % rows);
  image.cursorColumn = static_cast<uint8_t>(input.takeByte() % columns);
  for (platform::ScreenCell& cell : image.cells) cell.character = kElsewhere;
  if (image.cursorRow > 0) {
    const size_t start = static_cast<size_t>(image.cursorRow - 1) * columns;
    for (size_t column = 0; column < columns; ++column) {
      image.cells[start + column].character = input.empty() ? ' ' : input.takeByte();
    }
  }
  return image;
}

std::string expectedName(const platform::ScreenImage& image) {
  std::string line;
  const size_t start = static_cast<size_t>(image.cursorRow - 1) * image.columns;
  for (size_t column = 0; column < kPromptColumns; ++column) {
    line.push_back(static_cast<char>(image.cells[start + column].character));
  }
  const size_t kept = line.find_last_not_of(' ');
  line.resize(kept == std::string::npos ? 0 : kept + 1);
  const size_t promptEnd = line.find('>');
  return (promptEnd == std::string::npos ? line : line.substr(promptEnd + 1)) + ".BAT";
}

}  // namespace

int fuzzOneInput(const uint8_t* data, size_t size) {
  FuzzInput input{data, size};
  const platform::ScreenImage image = screenOf(input);
  platform::useScreenImageDisplayForTesting(image);
  const TextScreen screen = takeOverScreen(platform::ScreenUse::kReadOnly);
  check(screen.rows == image.rows && screen.columns == image.columns, "the screen's size");
  check(cursorRow(screen) == image.cursorRow + 1, "the cursor's row counts from 1");
  Result<Text> name = findBatchFileName(screen);
  if (image.cursorRow == 0 || image.columns < kPromptColumns) {
    check(name.error == FileError::kArgumentOutOfRange,
          "a prompt row off the screen, or narrower than 78 columns, fails with 5");
    return 0;
  }
  check(name.ok(), "a prompt row on the screen gives a name");
  check(asString(name.value.view()) == expectedName(image), "the name behind the prompt");
  return 0;
}

}  // namespace fuzz
}  // namespace kestrel
