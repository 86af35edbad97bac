/*
 * Drives chooseDisplay to its screen image and to its blank fallbacks, with image files written to
 * a temporary directory that lasts for one test. Each environment is built by hand, so the
 * variables of the shell that runs the tests do not matter.
 */
#include "platform/posix/screen/choice.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace platform {
namespace {

class DisplayChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = support::makeTemporaryDirectory("display_choice_test");
    // A fatal failure here skips the test body, which would otherwise write its files at the root,
    // as "/screen.img".
    ASSERT_FALSE(directory_.empty());
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string path(const char* name) const { return directory_ + "/" + name; }

  std::string directory_;
};

// The cursor row tells the two blank screens apart: 0 for an unusable image, 24, the last of 25
// rows, for no source.
void expectBlankStandardScreen(const ScreenImage& image, uint8_t cursorRow) {
  EXPECT_EQ(image.rows, 25);
  EXPECT_EQ(image.columns, 80);
  EXPECT_EQ(image.cursorRow, cursorRow);
  EXPECT_EQ(image.cursorColumn, 0);
  ASSERT_EQ(image.cells.size(), 25u * 80);
  for (const ScreenCell& cell : image.cells) {
    // ASSERT leaves at the first wrong cell instead of reporting up to 2000 of them.
    ASSERT_EQ(cell.character, kBlankCharacter);
    ASSERT_EQ(cell.attribute, kNormalAttribute);
  }
}

TEST_F(DisplayChoiceTest, ScreenImageComesFirst) {
  // 30 by 90 differs from the 25 by 80 fallback both ways, so a file that failed to load cannot
  // pass for this one.
  ScreenImage written = blankScreenImage(30, 90);
  written.at(11, 0).character = '>';
  written.cursorRow = 12;
  written.cursorColumn = 3;
  ASSERT_TRUE(saveScreenImage(written, path("screen.img")));
  // A tmux that is not there must not be asked.
  const Environment environment{
      {{"KESTREL_SCREEN", path("screen.img")}, {"TMUX", "/nonexistent,1,0"}}, {{4, 1}}};
  const DisplayChoice choice = chooseDisplay(environment);
  EXPECT_EQ(choice.source, DisplaySource::kScreenImageFile);
  EXPECT_EQ(choice.image.rows, 30);
  EXPECT_EQ(choice.image.columns, 90);
  EXPECT_EQ(choice.image.cursorRow, 12);
  EXPECT_EQ(choice.image.cursorColumn, 3);
  EXPECT_EQ(choice.image.at(11, 0).character, '>');
}

TEST_F(DisplayChoiceTest, UnusableScreenImageIsBlankWithTheCursorAtTheTop) {
  // Streaming a literal stops at its first zero byte, so this file holds just 0x19 and 0x50.
  std::ofstream(path("short.img")) << "\x19\x50\x00";
  // The explicit length of 4 keeps the final zero byte in the file.
  std::ofstream(path("cursor-off.img")) << std::string("\x02\x02\x05\x00", 4) << "abcdefgh";
  for (const char* name : {"absent.img", "short.img", "cursor-off.img"}) {
    SCOPED_TRACE(name);
    const DisplayChoice choice = chooseDisplay(Environment{{{"KESTREL_SCREEN", path(name)}}, {}});
    EXPECT_EQ(choice.source, DisplaySource::kScreenImageFile);
    expectBlankStandardScreen(choice.image, 0);
  }
}

TEST_F(DisplayChoiceTest, NoSourceIsBlankWithTheCursorAtTheBottom) {
  // No variables, variables that are set but empty, and a TMUX with no server behind it, where the
  // failed read falls through to kNone.
  const Environment cases[] = {
      {},
      {{{"KESTREL_SCREEN", ""}, {"TMUX", ""}}, {}},
      {{{"TMUX", path("no-server") + ",1,0"}, {"TMUX_PANE", "%0"}}, {{136, 2}}},
  };
  for (const Environment& environment : cases) {
    const DisplayChoice choice = chooseDisplay(environment);
    EXPECT_EQ(choice.source, DisplaySource::kNone);
    expectBlankStandardScreen(choice.image, 24);
  }
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
