// A whole backup run in a real terminal: the batch file is typed at a shell prompt
// inside tmux, bkstart reads the echo back from the pane and bkreport draws into it.

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temporary_directory.h"

#include "tests/support/program_run.h"

namespace kestrel {
namespace e2e {
namespace {

struct Cell {
  std::string glyph = " ";
  int foreground = -1;  // -1: the terminal's default
  int background = -1;
};

using Row = std::vector<Cell>;

// Applies one SGR parameter list to the pen.
void applySgr(const std::string& parameters, Cell& pen) {
  std::stringstream list(parameters.empty() ? "0" : parameters);
  std::string item;
  while (std::getline(list, item, ';')) {
    int code = item.empty() ? 0 : std::stoi(item);
    if (code == 0) {
      pen.foreground = pen.background = -1;
    } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) {
      pen.foreground = code;
    } else if (code == 39) {
      pen.foreground = -1;
    } else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) {
      pen.background = code;
    } else if (code == 49) {
      pen.background = -1;
    }
  }
}

// The rows of `capture-pane -p -e`: glyphs with the colours they were drawn in.
std::vector<Row> parseCapture(const std::string& capture) {
  std::vector<Row> rows(1);
  Cell pen;
  for (size_t i = 0; i < capture.size();) {
    unsigned char byte = static_cast<unsigned char>(capture[i]);
    if (byte == '\n') {
      rows.emplace_back();
      ++i;
    } else if (byte == 0x1B && i + 1 < capture.size() && capture[i + 1] == '[') {
      size_t end = capture.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') applySgr(capture.substr(i + 2, end - i - 2), pen);
      i = end + 1;
    } else {
      size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
      Cell cell = pen;
      cell.glyph = capture.substr(i, length);
      rows.back().push_back(cell);
      i += length;
    }
  }
  return rows;
}

std::string textOf(const Row& row) {
  std::string text;
  for (const Cell& cell : row) text += cell.glyph;
  return text;
}

std::string runCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  pclose(pipe);
  return output;
}

class TerminalRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    directory_ = support::makeTemporaryDirectory("kestrel_terminal");
    ASSERT_FALSE(directory_.empty());
    server_ = "kestrel-e2e-" + std::to_string(getpid());
  }

  void TearDown() override {
    if (directory_.empty()) return;
    tmux("kill-server 2>/dev/null");
    EXPECT_EQ(system(("rm -rf '" + directory_ + "'").c_str()), 0);
  }

  std::string tmux(const std::string& arguments) {
    return runCommand("tmux -L " + server_ + " -f /dev/null " + arguments);
  }

  void put(const std::string& name, const std::string& bytes, bool executable = false) {
    std::ofstream(directory_ + "/" + name, std::ios::binary) << bytes;
    if (executable) {
      ASSERT_EQ(chmod((directory_ + "/" + name).c_str(), 0755), 0);
    }
  }

  std::string contents(const std::string& name) {
    std::ifstream in(directory_ + "/" + name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  // A shell with the prompt "C:\>" in a 25 x 80 pane, the built programs on its path.
  void startShell() {
    put("shell-profile", "PS1='C:\\>'\n");
    std::string path = support::programDirectory() + ":" + directory_ + ":/usr/bin:/bin";
    std::string command = "new-session -d -x 80 -y 25 -c '" + directory_ +
                          "' \"env -u KESTREL_SCREEN PATH=" + path + " LANG=C.UTF-8 HOME=" +
                          directory_ + " ENV=" + directory_ + "/shell-profile sh -i\"";
    tmux(command);
    ASSERT_TRUE(waitFor([&] { return capture(false).find("C:\\>") != std::string::npos; }));
  }

  std::string capture(bool withColours) {
    return tmux(std::string("capture-pane -p -N") + (withColours ? " -e" : "") + " -t 0");
  }

  template <typename Condition>
  bool waitFor(Condition done) {
    for (int i = 0; i < 200; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::string directory_;
  std::string server_;
};

TEST_F(TerminalRunTest, ABatchFileTypedAtThePromptGetsItsReport) {
  put("nightly.bat",
      "bkstart\n"
      "printf 'Cannot read /srv\\r\\n' > NIGHTLY.DLG\n"
      ": > NIGHTLY.CLG\n"
      "echo backup done > /dev/null /b=\"NIGHTLY.CLG\"\n"
      "echo /b=\"NIGHTLY.DLG\" > /dev/null\n"
      "bkreport\n"
      "touch BATCH-ENDED\n");
  put("nightly", "#!/bin/sh\nexec sh nightly.bat\n", true);
  startShell();
  tmux("send-keys -t 0 nightly Enter");
  ASSERT_TRUE(waitFor([&] { return access((directory_ + "/BATCH-ENDED").c_str(), F_OK) == 0; }));
  ASSERT_TRUE(waitFor([&] {
    std::string shown = capture(false);
    return shown.rfind("C:\\>") > shown.find("KESTREL Report");
  }));

  EXPECT_EQ(contents("ERRLIST.TMP"), "nightly.BAT\r\nNIGHTLY.CLG\r\nNIGHTLY.DLG\r\n");

  std::vector<Row> rows = parseCapture(capture(true));
  ASSERT_GE(rows.size(), 25u);
  EXPECT_EQ(textOf(rows[19]).rfind("╔═══KESTREL Report for: NIGHTLY.BAT═══", 0), 0u)
      << textOf(rows[19]);
  EXPECT_EQ(textOf(rows[20]).rfind("║    *WARNING*  1 error log file contains a message.", 0), 0u)
      << textOf(rows[20]);
  EXPECT_EQ(textOf(rows[21]).rfind(
                "║    Error files are of the form: NIGHTLY.?LG where ? is the drive letter.", 0),
            0u)
      << textOf(rows[21]);
  EXPECT_NE(textOf(rows[22]).find("═Total backup time:  0 Hours  0 Minutes═"), std::string::npos)
      << textOf(rows[22]);
  for (int row = 19; row <= 21; ++row) {
    ASSERT_EQ(rows[row].size(), 80u) << row;
    for (const Cell& cell : rows[row]) {
      EXPECT_EQ(cell.background, 41) << "row " << row + 1;
      EXPECT_EQ(cell.foreground, 97) << "row " << row + 1;
    }
  }
  // The shell's next prompt stands where the report left the cursor, in its own colours.
  ASSERT_GE(rows[22].size(), 5u);
  EXPECT_EQ(textOf(Row(rows[22].begin(), rows[22].begin() + 4)), "C:\\>");
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(rows[22][column].foreground, -1);
    EXPECT_EQ(rows[22][column].background, -1);
  }
  EXPECT_EQ(rows[22][4].background, 41) << "the rest of the border keeps its colours";
  EXPECT_EQ(textOf(rows[23]).find_first_not_of(' '), std::string::npos);
}

}  // namespace
}  // namespace e2e
}  // namespace kestrel
