/*
 * Tests the tmux reader at two levels. The TmuxScreenTest cases give screenFromTmux literal
 * answers and look at the image it makes, so they need no tmux. The RealTmuxTest cases start a
 * server in a temporary directory, build the variables a process in its pane would have, and go
 * through chooseDisplay; they are skipped when tmux does not run.
 */
#include "platform/posix/screen/tmux_screen.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/posix/screen/child_process.h"
#include "platform/posix/screen/choice.h"
#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace platform {
namespace {

using std::chrono::milliseconds;

// The row as raw code page 437 bytes, one a cell, so expectations outside ASCII are written as hex
// escapes.
std::string rowText(const ScreenImage& image, uint8_t row) {
  std::string text;
  for (uint8_t column = 0; column < image.columns; ++column) {
    text += static_cast<char>(image.at(row, column).character);
  }
  return text;
}

TEST(TmuxScreenTest, PadsTheCapturedRowsToThePane) {
  // capture-pane stops each line after its last written cell and prints empty rows.
  const std::optional<ScreenImage> image = screenFromTmux("3 5 2 1\n", "ab\n╔═╗\n\n");
  // The geometry reads height 3, width 5, cursor column 2, cursor row 1: the column comes before
  // the row.
  ASSERT_TRUE(image);
  EXPECT_EQ(image->rows, 3);
  EXPECT_EQ(image->columns, 5);
  EXPECT_EQ(image->cursorRow, 1);
  EXPECT_EQ(image->cursorColumn, 2);
  EXPECT_EQ(rowText(*image, 0), "ab   ");
  EXPECT_EQ(rowText(*image, 1), "\xC9\xCD\xBB  ");
  EXPECT_EQ(rowText(*image, 2), "     ");
  for (const ScreenCell& cell : image->cells) EXPECT_EQ(cell.attribute, kNormalAttribute);
}

TEST(TmuxScreenTest, FitsWhatTmuxPrintsToThePane) {
  const struct {
    const char* name;
    const char* capture;
    std::vector<std::string> rows;
  } cases[] = {
      {"fewer lines than rows", "x\n", {"x  ", "   "}},
      {"more lines than rows", "a\nb\nc\n", {"a  ", "b  "}},
      {"no final newline", "a\nb", {"a  ", "b  "}},
      {"long line cut", "abcdef\n", {"abc", "   "}},
      {"wide characters", "中\n", {"?? ", "   "}},
      {"kept trailing blanks", "a  \n  b\n", {"a  ", "  b"}},
  };
  for (const auto& c : cases) {
    // The pane is 2 rows of 3 columns in every case, so each expected row is padded or cut to 3
    // characters. The wide character fills two cells, each a '?'.
    const std::optional<ScreenImage> image = screenFromTmux("2 3 0 0", c.capture);
    ASSERT_TRUE(image) << c.name;
    for (uint8_t row = 0; row < 2; ++row) EXPECT_EQ(rowText(*image, row), c.rows[row]) << c.name;
  }
}

// With 300 rows, 300 - 255 = 45 are cut off above: cursor row 299 becomes 254, row 46 becomes 1,
// and rows 45 and 10 both give 0. Column 80 of 80 becomes 79.
TEST(TmuxScreenTest, KeepsTheCursorOnTheScreen) {
  const struct {
    const char* geometry;
    uint8_t row;
    uint8_t column;
  } cases[] = {
      {"25 80 80 2", 2, 79},                                  // after writing the last column
      {"300 300 280 299", 254, 254}, {"300 300 0 10", 0, 0},  // its row was cut off above
      {"300 300 0 45", 0, 0},        {"300 300 0 46", 1, 0},
  };
  for (const auto& c : cases) {
    const std::optional<ScreenImage> image = screenFromTmux(c.geometry, "");
    ASSERT_TRUE(image) << c.geometry;
    EXPECT_EQ(image->cursorRow, c.row) << c.geometry;
    EXPECT_EQ(image->cursorColumn, c.column) << c.geometry;
  }
}

TEST(TmuxScreenTest, KeepsTheBottomRowsAndLeftColumnsOfAHugePane) {
  std::ostringstream capture;
  // Each line is at least 300 characters long, so the columns are cut as well as the rows, and the
  // number at its start tells which line landed where.
  for (int row = 0; row < 300; ++row) capture << "row" << row << std::string(296, 'x') << "\n";
  const std::optional<ScreenImage> image = screenFromTmux("300 300 0 299", capture.str());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->rows, 255);
  EXPECT_EQ(image->columns, 255);
  EXPECT_EQ(rowText(*image, 0).substr(0, 6), "row45x");
  EXPECT_EQ(rowText(*image, 254).substr(0, 7), "row299x");
}

TEST(TmuxScreenTest, RefusesAnswersThatAreNotAGeometry) {
  for (const char* geometry : {"", "25 80", "0 80 0 0", "25 0 0 0", "a b c d"}) {
    EXPECT_FALSE(screenFromTmux(geometry, "")) << "'" << geometry << "'";
  }
}

// A tmux server of the test's own, on a private socket, whose only pane shows a file.
class RealTmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = support::makeTemporaryDirectory("kestrel-tmux");
    ASSERT_FALSE(directory_.empty());
    const char* path = getenv("PATH");
    serverVariables_ = {{"PATH", path != nullptr ? path : "/usr/bin:/bin"},
                        {"TMUX_TMPDIR", directory_}};
    // Asking for the version starts no server. TearDown runs after a skip too, and started_ is
    // still false then, so it only removes the directory.
    if (!tmux({"-V"})) GTEST_SKIP() << "tmux is not installed";
  }

  void TearDown() override {
    // The server goes before its directory, as its socket lies in there.
    if (started_) tmux({"-L", "kestrel", "kill-server"});
    std::filesystem::remove_all(directory_);
  }

  std::optional<std::string> tmux(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "tmux");
    return runCapturingOutput(arguments, serverVariables_, milliseconds(5000));
  }

  // The pane cats `shown` and then waits on its terminal.
  void startServerShowing(const std::string& shown) {
    const std::string file = directory_ + "/shown";
    std::ofstream(file) << shown;
    const std::string noSettings = directory_ + "/tmux.conf";
    std::ofstream(noSettings).close();
    // The empty settings file given with `-f` keeps the user's own tmux settings out of the test.
    // The `-` makes cat read the terminal after the file, so it does not exit and close the pane.
    ASSERT_TRUE(tmux({"-L", "kestrel", "-f", noSettings, "new-session", "-d", "-x", "80", "-y",
                      "25", "cat", file, "-"}));
    started_ = true;
  }

  // TMUX and TMUX_PANE as a process inside the pane would have them.
  EnvironmentVariables insidePane() {
    const std::optional<std::string> answer =
        tmux({"-L", "kestrel", "display-message", "-p",
              "#{socket_path},#{pid},#{session_id} #{pane_id}"});
    // Not an ASSERT, which returns without a value and so cannot stand in a function that returns
    // one.
    EXPECT_TRUE(answer);
    std::istringstream fields(answer.value_or(""));
    std::string server, pane;
    fields >> server >> pane;
    // tmux prints a session id with a `$` before the number, but TMUX holds the number alone. The
    // search is from the end, as the socket path could hold a `$` too.
    server.erase(server.rfind('$'), 1);
    return {{"PATH", serverVariables_["PATH"]}, {"TMUX", server}, {"TMUX_PANE", pane}};
  }

  std::string directory_;
  EnvironmentVariables serverVariables_;
  bool started_ = false;
};

TEST_F(RealTmuxTest, ReadsThePaneCellsAndCursor) {
  // Escape sequences count from 1 and the image from 0: the prompt at row 12 is image row 11, and
  // the last move to 13;5 leaves the cursor at row 12, column 4.
  startServerShowing("\033[1;1H╔═╗ café\033[12;1HC:\\>NIGHTLY\033[13;5H");
  const Environment environment{insidePane(), {}};
  // cat has been started, not necessarily run: wait for the cursor to get there.
  DisplayChoice choice{DisplaySource::kNone, {}};
  for (int attempt = 0; attempt < 100; ++attempt) {
    choice = chooseDisplay(environment);
    // The move to that row comes last in the file, so once the cursor is there the text before it
    // has been drawn. The sleeps add up to 5 seconds at most.
    if (choice.source == DisplaySource::kTmux && choice.image.cursorRow == 12) break;
    std::this_thread::sleep_for(milliseconds(50));
  }
  ASSERT_EQ(choice.source, DisplaySource::kTmux);
  const ScreenImage& image = choice.image;
  EXPECT_EQ(image.rows, 25);
  EXPECT_EQ(image.columns, 80);
  EXPECT_EQ(image.cursorRow, 12);
  EXPECT_EQ(image.cursorColumn, 4);
  EXPECT_EQ(rowText(image, 0), "\xC9\xCD\xBB caf\x82" + std::string(72, ' '));
  EXPECT_EQ(rowText(image, 11), "C:\\>NIGHTLY" + std::string(69, ' '));
  EXPECT_EQ(rowText(image, 24), std::string(80, ' '));
}

TEST_F(RealTmuxTest, AServerThatIsGoneIsNoScreen) {
  startServerShowing("x");
  // insidePane asks the running server, so it must come before the kill; the variables then name a
  // server that no longer answers.
  const Environment environment{insidePane(), {}};
  ASSERT_TRUE(tmux({"-L", "kestrel", "kill-server"}));
  started_ = false;
  EXPECT_EQ(chooseDisplay(environment).source, DisplaySource::kNone);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
