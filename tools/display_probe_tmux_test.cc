// The display on a real terminal: the probe runs in a tmux pane of 30 x 100 cells, and
// the pane is read back with its colours.

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix/screen/child_process.h"
#include "platform/posix/screen/environment.h"
#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace {

using platform::EnvironmentVariables;

constexpr std::chrono::seconds kTmuxTimeLimit{10};
constexpr int kPaneRows = 30;
constexpr int kPaneColumns = 100;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The colours in force at `end` of a line captured with -e. tmux sends a change of
// colours only, so those of the lines above carry on into it.
struct Rendition {
  int foreground = 39;  // 39 and 49 are the terminal's own
  int background = 49;
  bool blink = false;
};

void applyRenditions(const std::string& line, size_t end, Rendition* rendition) {
  for (size_t at = line.find("\x1b["); at < end; at = line.find("\x1b[", at + 1)) {
    const size_t finish = line.find('m', at);
    if (finish == std::string::npos || finish > end) break;
    std::istringstream parameters(line.substr(at + 2, finish - at - 2));
    for (std::string item; std::getline(parameters, item, ';');) {
      const int value = item.empty() ? 0 : std::stoi(item);
      if (value == 0) *rendition = Rendition{};
      if (value == 5) rendition->blink = true;
      if ((value >= 30 && value <= 39) || (value >= 90 && value <= 97))
        rendition->foreground = value;
      if ((value >= 40 && value <= 49) || (value >= 100 && value <= 107))
        rendition->background = value;
    }
  }
}

Rendition renditionAt(const std::vector<std::string>& lines, size_t row, size_t end) {
  Rendition rendition;
  for (size_t above = 0; above < row; ++above) {
    applyRenditions(lines[above], lines[above].size(), &rendition);
  }
  applyRenditions(lines[row], end, &rendition);
  return rendition;
}

// Removes the SGR sequences of a captured line, leaving its text.
std::string textOf(const std::string& line) {
  std::string text;
  for (size_t at = 0; at < line.size(); ++at) {
    if (line[at] == '\x1b') {
      at = line.find('m', at);
      if (at == std::string::npos) break;
      continue;
    }
    text += line[at];
  }
  return text;
}

class TmuxProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!runTmux({"-V"})) GTEST_SKIP() << "tmux is not installed";
    directory_ = support::makeTemporaryDirectory("display_probe_tmux");
    ASSERT_FALSE(directory_.empty());
    // A socket of its own, gone with the directory.
    server_ = directory_ + "/tmux.socket";
    const std::string noSettings = directory_ + "/tmux.conf";
    std::ofstream(noSettings).close();
    ASSERT_TRUE(runTmux({"-S", server_, "-f", noSettings, "new-session", "-d", "-x",
                         std::to_string(kPaneColumns), "-y", std::to_string(kPaneRows),
                         "env 'PS1=PROMPT> ' LANG=C.UTF-8 /bin/sh"}));
    ASSERT_TRUE(runTmux({"-S", server_, "set", "-g", "monitor-bell", "on"}));
    started_ = true;
    // A dozen rows down, so that the probe starts inside the bottom 25 rows.
    typeLine("clear; printf '\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n'");
    ASSERT_TRUE(waitForPrompt());
  }

  void TearDown() override {
    if (started_) runTmux({"-S", server_, "kill-server"});
    if (!directory_.empty()) std::filesystem::remove_all(directory_);
  }

  // Runs the probe in the pane from a script, then `echo AFTER`, and waits for the
  // prompt after it.
  void runInPane(const std::string& probeCommand) {
    const std::string script = directory_ + "/run.sh";
    std::ofstream(script) << probeCommand << "\necho AFTER\ntmux -S " << server_
                          << " wait-for -S probe-done\n";
    typeLine("sh " + script);
    ASSERT_TRUE(runTmux({"-S", server_, "wait-for", "probe-done"}));
    ASSERT_TRUE(waitForPrompt());
  }

  std::string capture(bool withColours) {
    std::vector<std::string> arguments{"-S", server_, "capture-pane", "-p"};
    if (withColours) arguments.push_back("-e");
    return runTmux(arguments).value_or("");
  }

  int cursorRow() {
    const std::string row = runTmux({"-S", server_, "display", "-p", "#{cursor_y}"}).value_or("");
    return row.empty() ? -1 : std::stoi(row);
  }

  bool bellRang() {
    return runTmux({"-S", server_, "display", "-p", "#{window_bell_flag}"}).value_or("") == "1\n";
  }

 private:
  std::optional<std::string> runTmux(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "tmux");
    EnvironmentVariables variables{{"PATH", "/usr/bin:/bin"}, {"TERM", "xterm"}};
    return platform::runCapturingOutput(arguments, variables, kTmuxTimeLimit);
  }

  void typeLine(const std::string& line) {
    ASSERT_TRUE(runTmux({"-S", server_, "send-keys", "-l", line}));
    ASSERT_TRUE(runTmux({"-S", server_, "send-keys", "Enter"}));
  }

  // The shell waits at its prompt: the cursor stands right after it (the capture drops
  // trailing blanks).
  bool waitForPrompt() {
    for (int attempt = 0; attempt < 300; ++attempt) {
      const std::vector<std::string> lines = linesOf(capture(false));
      const std::string at =
          runTmux({"-S", server_, "display", "-p", "#{cursor_y} #{cursor_x}"}).value_or("");
      std::istringstream fields(at);
      size_t row = 0, column = 0;
      if (fields >> row >> column && row < lines.size() && lines[row] == "PROMPT>" && column == 8) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::string directory_;
  std::string server_;
  bool started_ = false;
};

// The scene: S at the start cursor, coloured text with a bell and an escape cell near
// the top of the window, a text that fills the bottom row's end, then a line end on a
// pending wrap, which scrolls twice in green.
const char* kScene =
    " write S move 2 1 colors 15 4 write 'TOP\\x07\\x1b' move 25 75 colors 14 1 write BOTTOM"
    " colors 15 2 line colors 7 0";

void expectTheSceneInTheBottomWindow(const std::string& plain, const std::string& coloured,
                                     int startRow) {
  const std::vector<std::string> text = linesOf(plain);
  const std::vector<std::string> colours = linesOf(coloured);
  ASSERT_EQ(colours.size(), static_cast<size_t>(kPaneRows)) << coloured;
  // Two scrolls of the probe's and one of the shell's since: rows 6..30 of the pane
  // held the window, so its row 2 is now pane row 4.
  EXPECT_EQ(text[3], "TOP•←");
  const Rendition top = renditionAt(colours, 3, colours[3].find("TOP"));
  EXPECT_EQ(top.foreground, 97);
  EXPECT_EQ(top.background, 41);
  EXPECT_EQ(text[26], std::string(74, ' ') + "BOTTOM");  // nothing right of column 80
  const Rendition bottom = renditionAt(colours, 26, colours[26].find("BOTTOM"));
  EXPECT_EQ(bottom.foreground, 93);
  EXPECT_EQ(bottom.background, 44);
  // The row the pending wrap scrolled in took the colours in force then.
  EXPECT_EQ(text[27], "");
  EXPECT_EQ(renditionAt(colours, 27, colours[27].size()).background, 42) << colours[27];
  EXPECT_EQ(text[startRow - 3], "S");
  // The shell's own output after the program keeps the terminal's colours.
  EXPECT_EQ(text[28], "AFTER");
  const Rendition after = renditionAt(colours, 28, colours[28].find("AFTER"));
  EXPECT_EQ(after.foreground, 39);
  EXPECT_EQ(after.background, 49);
  EXPECT_FALSE(after.blink);
  EXPECT_EQ(textOf(colours[29]), "PROMPT>");
  EXPECT_EQ(renditionAt(colours, 29, colours[29].find("PROMPT>")).background, 49);
}

TEST_F(TmuxProbeTest, DrawsOnThePaneItReadsBack) {
  const int startRow = cursorRow() + 1;
  runInPane(std::string(DISPLAY_PROBE_PATH) + kScene);
  expectTheSceneInTheBottomWindow(capture(false), capture(true), startRow);
  EXPECT_FALSE(bellRang());
}

TEST_F(TmuxProbeTest, AsksAnyOtherTerminalWhereItsCursorIs) {
  const int startRow = cursorRow() + 1;
  runInPane(std::string("env -u TMUX -u TMUX_PANE ") + DISPLAY_PROBE_PATH + kScene);
  expectTheSceneInTheBottomWindow(capture(false), capture(true), startRow);
}

TEST_F(TmuxProbeTest, RingsTheTerminalsBell) {
  runInPane(std::string(DISPLAY_PROBE_PATH) + " beep");
  EXPECT_TRUE(bellRang());
}

}  // namespace
}  // namespace kestrel
