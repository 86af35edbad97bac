#include "platform/posix/screen/output.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/platform.h"
#include "platform/hosted/display.h"
#include "platform/hosted/screen/terminal_window.h"
#include "platform/posix/screen/screen_image_file.h"
#include "platform/posix/testing/test_hooks.h"
#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace platform {

// ---- Image file output ----------------------------------------------------------
namespace {

// The display on KESTREL_SCREEN, chosen afresh in this process for each test.
class ImageFileDisplayTest : public ::testing::Test {
 protected:
  // The variable must be set before the display is chosen again. The file does not exist yet; a
  // test that wants one writes it before its first display call.
  void SetUp() override {
    directory_ = support::makeTemporaryDirectory("image_display_test");
    ASSERT_FALSE(directory_.empty());
    path_ = directory_ + "/screen.img";
    setenv("KESTREL_SCREEN", path_.c_str(), 1);
    chooseDisplayAgainForTesting();
  }
  // Unset first, then chosen again, so that a later test in this process does not open a file in
  // the removed directory.
  void TearDown() override {
    unsetenv("KESTREL_SCREEN");
    chooseDisplayAgainForTesting();
    std::filesystem::remove_all(directory_);
  }

  // A missing file gives an empty vector, the same as an empty file.
  std::vector<uint8_t> fileBytes() const {
    std::ifstream file(path_, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
  }

  std::string directory_;
  std::string path_;
};

// The cursor at 2, 3 needs at least 3 rows and 4 columns.
ScreenImage lettered(uint8_t rows, uint8_t columns) {
  ScreenImage image = blankScreenImage(rows, columns);
  for (uint8_t row = 0; row < rows; ++row) image.at(row, 0).character = 'a' + row;
  image.cursorRow = 2;
  image.cursorColumn = 3;
  return image;
}

TEST_F(ImageFileDisplayTest, SavesTheFinalCellsAndCursorAtTheEnd) {
  // SetUp has already called for a new choice, yet this image is the one found: the file is looked
  // at on the first display call, not before.
  ASSERT_TRUE(saveScreenImage(lettered(3, 5), path_));
  displayWriteCell(2, 4, 0x1B, 0x4F);
  // Moves the cell just written from 2, 4 to 1, 4 and leaves a bottom row of blanks in 0x1E, on
  // which the 'z' is then written.
  displayScrollUp(0x1E);
  displayWriteCell(2, 0, 'z', 0x0F);
  displayPlaceCursor(2, 1);
  const std::vector<uint8_t> before = fileBytes();
  finishDisplay();
  EXPECT_EQ(loadScreenImage(path_).has_value(), true);
  const std::optional<ScreenImage> saved = loadScreenImage(path_);
  ASSERT_TRUE(saved);
  EXPECT_NE(fileBytes(), before);
  EXPECT_EQ(saved->rows, 3);
  EXPECT_EQ(saved->columns, 5);
  EXPECT_EQ(saved->at(0, 0).character, 'b');
  EXPECT_EQ(saved->at(1, 0).character, 'c');
  EXPECT_EQ(saved->at(1, 4).character, 0x1B);
  EXPECT_EQ(saved->at(1, 4).attribute, 0x4F);
  EXPECT_EQ(saved->at(2, 0).character, 'z');
  EXPECT_EQ(saved->at(2, 0).attribute, 0x0F);
  EXPECT_EQ(saved->at(2, 4).character, ' ');
  EXPECT_EQ(saved->at(2, 4).attribute, 0x1E);
  EXPECT_EQ(saved->cursorRow, 2);
  EXPECT_EQ(saved->cursorColumn, 1);
}

TEST_F(ImageFileDisplayTest, MakesTheFileFromABlankScreenWhenItIsMissingOrDamaged) {
  // The empty string stands for the missing file: nothing is written after the remove.
  for (const char* content : {"", "not an image"}) {
    std::filesystem::remove(path_);
    if (*content) std::ofstream(path_) << content;
    // The previous turn used and finished the display, so the file must be looked at afresh.
    chooseDisplayAgainForTesting();
    EXPECT_EQ(displayStart(ScreenUse::kReadAndWrite).rows, 25);
    displayWriteCell(0, 0, 'R', 0x4F);
    finishDisplay();
    const std::optional<ScreenImage> saved = loadScreenImage(path_);
    ASSERT_TRUE(saved) << content;
    EXPECT_EQ(saved->rows, 25);
    EXPECT_EQ(saved->columns, 80);
    EXPECT_EQ(saved->at(0, 0).character, 'R');
    EXPECT_EQ(saved->at(0, 0).attribute, 0x4F);
    EXPECT_EQ(saved->at(24, 79).character, ' ');
    // Writing a cell does not move the cursor, so it is saved where the blank screen had it.
    EXPECT_EQ(saved->cursorRow, 0);
    EXPECT_EQ(saved->cursorColumn, 0);
  }
}

TEST_F(ImageFileDisplayTest, LeavesTheFileAloneWhenTheProgramOnlyRead) {
  std::vector<uint8_t> bytes = serializeScreenImage(lettered(3, 5));
  bytes.push_back(0xAA);  // past the cells: a save would drop it
  std::ofstream(path_, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(displayCharAt(1, 0), 'b');
  // Starting for reading and writing is not yet a change: with no cell written, finishDisplay must
  // not save. The extra byte at the end would betray even a save of identical cells.
  EXPECT_EQ(displayStart(ScreenUse::kReadAndWrite).cursorRow, 2);
  finishDisplay();
  EXPECT_EQ(fileBytes(), bytes);
}

TEST_F(ImageFileDisplayTest, LeavesNoFileWhenTheDisplayWasNeverUsed) {
  finishDisplay();
  EXPECT_FALSE(std::filesystem::exists(path_));
}

}  // namespace

// ---- Virtual console output -----------------------------------------------------

namespace {

// What the output sends down a pipe standing in for the console's tty.
class ConsoleOutputTest : public ::testing::Test {
 protected:
  // Without O_NONBLOCK the last read in sent() would wait forever, since the write end stays open
  // in this same process.
  void SetUp() override { ASSERT_EQ(pipe2(pipe_, O_CLOEXEC | O_NONBLOCK), 0); }
  void TearDown() override {
    close(pipe_[0]);
    close(pipe_[1]);
  }

  // Empties the pipe, so a second call gives only what was sent since the first.
  std::string sent() {
    std::string bytes;
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipe_[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, got);
    return bytes;
  }

  int pipe_[2];
};

TEST_F(ConsoleOutputTest, SendsCharactersForTheConsoleToShowInItsFont) {
  std::unique_ptr<DisplayOutput> output =
      virtualConsoleOutput(pipe_[1], TerminalRenderer(windowOnTerminal(48, 128), GlyphSet::kUtf8));
  ScreenImage standIn = blankScreenImage(kPcScreenRows, kPcScreenColumns);
  // Attribute 0x4F is bright white on red, hence 97 and 41 in the sequence expected below.
  standIn.at(19, 0) = ScreenCell{0xC9, 0x4F};
  output->cellStored(standIn, 19, 0);
  // cellStored only adds to the batch, and this one is far too small to go out by itself; finish
  // sends it.
  output->finish(standIn);
  const std::string bytes = sent();
  // Stand-in row 20 is the console's row 43 (from 1).
  EXPECT_NE(bytes.find("\x1b[43;1H\x1b[0;97;41m╔"), std::string::npos) << bytes;
}

TEST_F(ConsoleOutputTest, WhereTheConsoleToneCannotSoundTheBellRings) {
  EXPECT_FALSE(soundConsoleTone(pipe_[1]));
  std::unique_ptr<DisplayOutput> output =
      virtualConsoleOutput(pipe_[1], TerminalRenderer(windowOnTerminal(25, 80), GlyphSet::kUtf8));
  output->toneQueued(blankScreenImage(1, 1));
  EXPECT_EQ(sent(), "\a");
}

}  // namespace

}  // namespace platform
}  // namespace kestrel
