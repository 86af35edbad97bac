// A whole backup run in a real terminal: the batch file is typed at a shell prompt
// inside tmux, bkstart reads the echo back from the pane and bkreport draws into it,
// on panes of every size.

// In this file:
//   Reading a capture: a pane's rows, glyphs and colours as tmux prints them.
//   The shell in tmux: the fixture that types a batch file at a prompt.
//   A run at the prompt: the night's report, and the morning's.
//   Panes of every size: where the box stands, and what is under it.
//   Everyday prompts: bash's own prompts, and every way of starting the batch file.

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/program_run.h"
#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace e2e {
namespace {

// ---- Reading a capture ----------------------------------------------------------

struct Cell {
  std::string glyph = " ";
  int foreground = -1;  // -1: the terminal's default
  int background = -1;
};

using Row = std::vector<Cell>;

// Applies one SGR parameter list to the pen.
void applySgr(const std::string& parameters, Cell& pen) {
  // An empty list, as in ESC [ m, means a reset, the same as "0".
  std::stringstream list(parameters.empty() ? "0" : parameters);
  std::string item;
  while (std::getline(list, item, ';')) {
    // An empty item also counts as 0. Codes that are not colours pass without effect: "1;97;41"
    // sets foreground 97 and background 41.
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
  // Each newline opens another row, so a capture that ends in a newline yields one empty row more
  // than the pane has.
  std::vector<Row> rows(1);
  // The pen lives across rows: a colour holds after a newline until another sequence changes it.
  Cell pen;
  for (size_t i = 0; i < capture.size();) {
    unsigned char byte = static_cast<unsigned char>(capture[i]);
    if (byte == '\n') {
      rows.emplace_back();
      ++i;
    } else if (byte == 0x1B && i + 1 < capture.size() && capture[i + 1] == '[') {
      // The first of these letters ends the sequence. Only 'm' changes the pen; the others are
      // stepped over.
      size_t end = capture.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') applySgr(capture.substr(i + 2, end - i - 2), pen);
      i = end + 1;
    } else {
      // The lead byte gives the glyph's length: "═" starts with 0xE2, so its three bytes fill one
      // cell. This keeps cell indexes equal to pane columns for glyphs one column wide.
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

// Takes the glyph as a string because a box character is several bytes long.
std::string repeated(int count, const std::string& glyph) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glyph;
  return text;
}

// Returns what the command wrote to standard output, or an empty string if it could not be
// started; its exit status is dropped.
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

// ---- The shell in tmux ----------------------------------------------------------

class TerminalRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    directory_ = support::makeTemporaryDirectory("kestrel_terminal");
    ASSERT_FALSE(directory_.empty());
    put("tmux.conf", "");  // no settings but the test's own
    server_ = "kestrel-e2e-" + std::to_string(getpid());
  }

  void TearDown() override {
    if (directory_.empty()) return;
    // The server goes first, because its shell works in the directory that is removed next.
    tmux("kill-server 2>/dev/null");
    EXPECT_EQ(system(("rm -rf '" + directory_ + "'").c_str()), 0);
  }

  std::string tmux(const std::string& arguments) {
    return runCommand("tmux -L " + server_ + " -f '" + directory_ + "/tmux.conf' " + arguments);
  }

  // The temporary stream closes at the end of its statement, so the bytes are written before the
  // mode changes.
  void put(const std::string& name, const std::string& bytes, bool executable = false) {
    std::ofstream(directory_ + "/" + name, std::ios::binary) << bytes;
    if (executable) {
      ASSERT_EQ(chmod((directory_ + "/" + name).c_str(), 0755), 0);
    }
  }

  std::string contents(const std::string& name) { return textOfFile(directory_ + "/" + name); }

  static std::string textOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  // A shell with the prompt "C:\>" in a pane of that size, the built programs on its
  // path.
  void startShell(int rows = 25, int columns = 80) {
    // An interactive sh reads the file that ENV names, which is how this prompt gets set.
    put("shell-profile", "PS1='C:\\>'\n");
    std::string path = support::programDirectory() + ":" + directory_ + ":/usr/bin:/bin";
    std::string command =
        "new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " -c '" +
        directory_ + "' \"env -u KESTREL_SCREEN PATH=" + path + " LANG=C.UTF-8 HOME=" + directory_ +
        " ENV=" + directory_ + "/shell-profile sh -i\"";
    tmux(command);
    tmux("set -g monitor-bell on");
    // Keys are sent only once the prompt is drawn.
    ASSERT_TRUE(waitFor([&] { return capture(false).find("C:\\>") != std::string::npos; }));
  }

  // The batch file that a run types at the prompt: one of its two logs holds a message.
  void putNightlyBatch() {
    put("nightly.bat",
        "bkstart\n"
        "printf 'Cannot read /srv\\r\\n' > NIGHTLY.DLG\n"
        ": > NIGHTLY.CLG\n"
        "echo backup done > backup.out /b=\"NIGHTLY.CLG\"\n"
        "echo /b=\"NIGHTLY.DLG\" > backup.out\n"
        "bkreport\n"
        "touch BATCH-ENDED\n");
    put("nightly", "#!/bin/sh\nexec sh nightly.bat\n", true);
  }

  // Types the batch name and waits for the shell to take commands again after the report.
  void runNightly() {
    tmux("send-keys -t 0 nightly Enter");
    ASSERT_TRUE(awaitEndOfBatch());
    // The shell's next prompt stands alone on a row of its own.
    const std::string plain = capture(false);
    const std::vector<std::string> rows = rowsOf(plain);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "C:\\>"), rows.end()) << plain;
  }

  // The batch file's end, and then the shell's: back in front on its terminal, nothing
  // of its own running, blocked reading its next command, and the pane still. Whatever
  // the programs drew, this comes, so a wrong screen fails on what it shows.
  bool awaitEndOfBatch() {
    if (!waitFor([&] { return access((directory_ + "/BATCH-ENDED").c_str(), F_OK) == 0; }) ||
        !waitFor([&] { return shellAwaitsCommand(); })) {
      ADD_FAILURE() << "the batch file or its shell never ended:\n" << capture(false);
      return false;
    }
    for (std::string last = capture(false), now;; last = now) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if ((now = capture(false)) == last) return true;
    }
  }

  bool shellAwaitsCommand() {
    const std::string shell = tmux("display -p -t 0 '#{pane_pid}'");
    const std::string process = "/proc/" + shell.substr(0, shell.find('\n'));
    std::istringstream status(textOfFile(process + "/stat"));
    std::string skipped, group, inFront;
    std::getline(status, skipped, ')');  // the name may hold blanks
    status >> skipped >> skipped >> group >> skipped >> skipped >> inFront;
    std::istringstream call(textOfFile(process + "/syscall"));
    long number = -1, descriptor = -1;
    call >> number >> std::hex >> descriptor;
    const bool reading = (number == SYS_read && descriptor == 0) || number == SYS_pselect6;
    return !group.empty() && group == inFront && reading &&
           textOfFile(process + "/task/" + process.substr(6) + "/children").empty();
  }

  // The pane's rows as text, trailing blanks left off.
  static std::vector<std::string> rowsOf(const std::string& plain) {
    std::vector<std::string> rows;
    for (size_t at = 0; at < plain.size();) {
      const size_t end = plain.find('\n', at);
      std::string row = plain.substr(at, end - at);
      // On a row of blanks find_last_not_of() gives npos, and npos + 1 is 0, so the whole row is
      // erased and an empty string is stored.
      rows.push_back(row.erase(row.find_last_not_of(' ') + 1));
      at = end == std::string::npos ? plain.size() : end + 1;
    }
    return rows;
  }

  bool bellRang() { return tmux("display -p -t 0 '#{window_bell_flag}'") == "1\n"; }

  // -N keeps trailing blanks, which rowsOf() cuts off again; -e adds the colour sequences that
  // parseCapture() reads.
  std::string capture(bool withColours) {
    return tmux(std::string("capture-pane -p -N") + (withColours ? " -e" : "") + " -t 0");
  }

  // Tries 200 times, 50 ms apart: about 10 s plus the time `done` itself takes. A true result ends
  // the wait at once.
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

// ---- A run at the prompt --------------------------------------------------------

TEST_F(TerminalRunTest, ABatchFileTypedAtThePromptGetsItsReport) {
  putNightlyBatch();
  startShell();
  runNightly();

  // The whole file is compared, so an extra or missing entry fails too. The typed word "nightly"
  // appears with .BAT added.
  EXPECT_EQ(contents("ERRLIST.TMP"), "nightly.BAT\r\nNIGHTLY.CLG\r\nNIGHTLY.DLG\r\n");

  std::vector<Row> rows = parseCapture(capture(true));
  // At least 25 and not exactly, because parseCapture() adds an empty row after a final newline.
  ASSERT_GE(rows.size(), 25u);
  // Indexes count from 0: the box fills 19 to 22 of 25 rows, the prompt stands on 23, and 24 stays
  // blank.
  EXPECT_EQ(textOf(rows[19]).rfind("╔═══KESTREL Report for: NIGHTLY.BAT═══", 0), 0u)
      << textOf(rows[19]);
  EXPECT_EQ(textOf(rows[20]).rfind("║    *WARNING*  1 error log file contains a message.", 0), 0u)
      << textOf(rows[20]);
  EXPECT_EQ(textOf(rows[21]).rfind(
                "║    Error files are of the form: NIGHTLY.?LG where ? is the drive letter.", 0),
            0u)
      << textOf(rows[21]);
  // One corner, 25 bars, 38 characters of text, 15 bars and a corner make the 80 columns.
  EXPECT_EQ(textOf(rows[22]), "╚" + repeated(25, "═") + "Total backup time:  0 Hours  0 Minutes" +
                                  repeated(15, "═") + "╝");
  for (int row = 19; row <= 22; ++row) {
    // Asserted before the cells are walked, so that a short row cannot pass on the few cells it
    // has.
    ASSERT_EQ(rows[row].size(), 80u) << row;
    for (const Cell& cell : rows[row]) {
      EXPECT_EQ(cell.background, 41) << "row " << row + 1;
      EXPECT_EQ(cell.foreground, 97) << "row " << row + 1;
    }
  }
  // The shell's next prompt stands on the row under the box, in its own colours.
  ASSERT_GE(rows[23].size(), 4u);
  // Cut to four cells, since the capture may keep blanks after the prompt.
  EXPECT_EQ(textOf(Row(rows[23].begin(), rows[23].begin() + 4)), "C:\\>");
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(rows[23][column].foreground, -1);
    EXPECT_EQ(rows[23][column].background, -1);
  }
  EXPECT_EQ(textOf(rows[24]).find_first_not_of(' '), std::string::npos);
}

// The next morning the operator types bkreport at the prompt: an interactive shell runs
// no batch file, so last night's files are taken, however old, and give last night's
// report.
TEST_F(TerminalRunTest, BkreportTypedAtThePromptShowsLastNightsReport) {
  putNightlyBatch();
  startShell();
  runNightly();
  const timeval lastNight[2] = {{time(nullptr) - 86400 / 2, 0}, {time(nullptr) - 86400 / 2, 0}};
  for (const char* name : {"ERRLIST.TMP", "BATSTART"}) {
    ASSERT_EQ(utimes((directory_ + "/" + name).c_str(), lastNight), 0) << name;
  }
  tmux("send-keys -t 0 'clear; bkreport; touch MORNING' Enter");
  ASSERT_TRUE(waitFor([&] { return access((directory_ + "/MORNING").c_str(), F_OK) == 0; }));
  const std::string plain = capture(false);
  EXPECT_NE(plain.find("KESTREL Report for: NIGHTLY.BAT"), std::string::npos) << plain;
  EXPECT_NE(plain.find("*WARNING*  1 error log file contains a message."), std::string::npos)
      << plain;
}

// The screen names "nightly", which opens a nightly.bat in the current folder: a draft
// beside the real one, or one in the folder the batch file changed into. Only the very
// file the shell reads is the batch file: the list is the real one's, under its name.
TEST_F(TerminalRunTest, TheScreensNameIsTakenOnlyForTheFileTheShellReads) {
  const struct {
    const char* what;
    std::string command;  // what `nightly` runs
    std::string real;     // where the real batch file is, its folder made
    std::string prelude;  // the real batch file's first lines
    std::string draft;    // where the other nightly.bat is
  } cases[] = {
      {"a draft in the current folder", "exec sh real/nightly.bat", "real", "", "nightly.bat"},
      {"a folder the batch file changes into", "exec sh nightly.bat", ".", "cd sub\n",
       "sub/nightly.bat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* folder : {"real", "sub"}) mkdir((directory_ + "/" + folder).c_str(), 0755);
    put(c.real + "/nightly.bat",
        c.prelude + "bkstart\n: > " + directory_ + "/REAL.CLG\n: backup /b=\"" + directory_ +
            "/REAL.CLG\"\nbkreport\ntouch " + directory_ + "/BATCH-ENDED\n");
    put(c.draft, "bkstart\n: backup /b=\"DRAFT.CLG\"\n");
    put("nightly", "#!/bin/sh\n" + c.command + "\n", true);
    unlink((directory_ + "/BATCH-ENDED").c_str());
    startShell();
    tmux("send-keys -t 0 nightly Enter");
    ASSERT_TRUE(awaitEndOfBatch());
    const std::string list = contents(c.real == "." ? "sub/ERRLIST.TMP" : "ERRLIST.TMP");
    EXPECT_EQ(list, "nightly.bat\r\n" + directory_ + "/REAL.CLG\r\n");
    tmux("kill-server 2>/dev/null");
  }
}

// A report without a verdict says why on the row under the box, and the shell's next
// prompt comes under that, on the bottom row.
TEST_F(TerminalRunTest, NoVerdictSaysWhyUnderTheBox) {
  put("nightly.bat", "bkstart\n: backup /b=\"Q:\\NIGHTLY.QLG\"\nbkreport\ntouch BATCH-ENDED\n");
  put("nightly", "#!/bin/sh\nexec sh nightly.bat\n", true);
  startShell();
  runNightly();
  const std::vector<std::string> rows = rowsOf(capture(false));
  ASSERT_GE(rows.size(), 25u);
  EXPECT_EQ(rows[19].rfind("╔═══KESTREL Report for: NIGHTLY.BAT", 0), 0u) << rows[19];
  EXPECT_EQ(rows[22].rfind("╚", 0), 0u) << rows[22];
  EXPECT_EQ(rows[23], "No verdict: Q:\\NIGHTLY.QLG: drive Q: is not mapped (set KESTREL_DRIVE_Q).");
  EXPECT_EQ(rows[24], "C:\\>");
}

// ---- Panes of every size --------------------------------------------------------

struct PaneSize {
  int rows;
  int columns;
  bool afterOutput;  // the pane full of earlier output, scrolled
};

// GoogleTest finds this overload by the argument's type and uses it to describe the parameter in
// its messages.
void PrintTo(const PaneSize& pane, std::ostream* out) {
  *out << pane.columns << " x " << pane.rows << (pane.afterOutput ? ", after output" : ", empty");
}

// Test names may hold only letters, digits and underscores, so this gives "80x24Empty" where
// PrintTo() gives "80 x 24, empty".
std::string nameOf(const ::testing::TestParamInfo<PaneSize>& info) {
  return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows) +
         (info.param.afterOutput ? "AfterOutput" : "Empty");
}

// The first `count` glyphs of a row, trailing blanks left off, as a capture shows them.
std::string shownPart(const std::string& row, int count) {
  // Counts glyphs, not bytes: cutting the top border to 60 bytes would leave far fewer than 60
  // columns and could split a character.
  std::string part;
  int glyphs = 0;
  for (size_t at = 0; at < row.size() && glyphs < count; ++glyphs) {
    const unsigned char byte = static_cast<unsigned char>(row[at]);
    const size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    part += row.substr(at, length);
    at += length;
  }
  return part.erase(part.find_last_not_of(' ') + 1);
}

// The pen at the end of each row of a `capture-pane -e`: what its trailing blanks show.
std::vector<Cell> pensAtRowEnds(const std::string& capture) {
  std::vector<Cell> pens;
  // A "|" put before each newline takes on the pen in force there, so the last cell of each row
  // tells its colour even when the row is otherwise empty. The empty row after the final newline
  // gets no mark and is left out, which keeps one pen per pane row.
  std::string withMark;
  for (const char byte : capture)
    withMark += byte == '\n' ? std::string("|\n") : std::string(1, byte);
  for (const Row& row : parseCapture(withMark)) {
    if (!row.empty()) pens.push_back(row.back());
  }
  return pens;
}

class PaneSizeTest : public TerminalRunTest, public ::testing::WithParamInterface<PaneSize> {};

// Checks the same run in panes smaller and larger than the 80-column box, both fresh and already
// scrolled.
TEST_P(PaneSizeTest, TheBoxStandsOnThePanesBottomRowsButTwo) {
  const PaneSize pane = GetParam();
  putNightlyBatch();
  startShell(pane.rows, pane.columns);
  if (pane.afterOutput) {
    tmux("send-keys -t 0 'seq 200' Enter");
    // The prompt must follow the line "200" directly: a prompt alone could be the one that stood
    // there before seq ran.
    ASSERT_TRUE(waitFor([&] { return capture(false).find("200\nC:\\>") != std::string::npos; }));
  }
  runNightly();

  // bkstart read the batch name off the row above the cursor, at any width.
  EXPECT_EQ(contents("ERRLIST.TMP"), "nightly.BAT\r\nNIGHTLY.CLG\r\nNIGHTLY.DLG\r\n");
  const std::string plain = capture(false);
  const std::vector<std::string> rows = rowsOf(plain);
  ASSERT_EQ(rows.size(), static_cast<size_t>(pane.rows)) << plain;
  // Each row is written out at its full 80 columns; shownPart() cuts it for the 60-column panes
  // and leaves it whole in wider ones.
  const std::string box[4] = {
      "╔═══KESTREL Report for: NIGHTLY.BAT" + repeated(44, "═") + "╗",
      "║    *WARNING*  1 error log file contains a message." + std::string(27, ' ') + "║",
      "║    Error files are of the form: NIGHTLY.?LG where ? is the drive letter.     ║",
      "╚" + repeated(25, "═") + "Total backup time:  0 Hours  0 Minutes" + repeated(15, "═") + "╝",
  };
  // Below `top` come four box rows, the prompt and one blank row, six in all. For 24 rows top is
  // 18, so the box covers pane rows 19 to 22, the prompt is on 23 and 24 is blank.
  const int top = pane.rows - 6;
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(rows[top + row], shownPart(box[row], pane.columns)) << "pane row " << top + row + 1;
  }
  // The shell's next prompt on the row under the box.
  EXPECT_EQ(rows[top + 4], "C:\\>");
  EXPECT_EQ(rows[top + 5], "");
  // Only in a full pane does the typed line stand right above the box; in an empty one it stays
  // near the top.
  if (pane.afterOutput) {
    EXPECT_EQ(rows[top - 1], "C:\\>nightly");
  }
  EXPECT_TRUE(bellRang());

  // The rows under the box follow the terminal's own colours, a light theme's too.
  const std::vector<Cell> pens = pensAtRowEnds(capture(true));
  ASSERT_EQ(pens.size(), static_cast<size_t>(pane.rows));
  // Proves that the capture carries colours; without this, a capture with none would pass the -1
  // checks below.
  EXPECT_EQ(pens[top + 2].background, 41);
  for (int row = top + 4; row < pane.rows; ++row) {
    EXPECT_EQ(pens[row].background, -1) << "pane row " << row + 1;
  }
}

// Each size comes with an empty and a scrolled pane. nameOf() must give every entry its own name,
// so a repeated size and state would clash.
INSTANTIATE_TEST_SUITE_P(Sizes, PaneSizeTest,
                         ::testing::Values(PaneSize{24, 80, false}, PaneSize{24, 80, true},
                                           PaneSize{20, 60, false}, PaneSize{20, 60, true},
                                           PaneSize{12, 80, false}, PaneSize{12, 80, true},
                                           PaneSize{30, 100, false}, PaneSize{30, 100, true},
                                           PaneSize{50, 132, false}, PaneSize{50, 132, true}),
                         nameOf);

// ---- Everyday prompts -----------------------------------------------------------

// However a person starts the batch file from an everyday bash prompt, the report is
// about that batch file and not the one an earlier run left in the folder, and the next
// prompt leaves it whole.
struct EverydayPrompt {
  // Labels the failure messages, and is also compared with "C:\>" in the test to choose the
  // expected list entry. `ps1` goes into the bashrc between single quotes, so it must not contain
  // one.
  const char* name;
  std::string ps1;
};

void PrintTo(const EverydayPrompt& prompt, std::ostream* out) { *out << prompt.name; }

// Goes by position, so the names must keep the order of the Prompts values below, and a further
// prompt needs a further name here. The prompts' own labels hold characters that a test name may
// not.
std::string everydayPromptName(const ::testing::TestParamInfo<EverydayPrompt>& info) {
  const char* names[] = {"BashDefault", "Dollar", "DriveC", "GreaterThan", "DirectoryGreaterThan"};
  return names[info.index];
}

class EverydayStartTest : public TerminalRunTest,
                          public ::testing::WithParamInterface<EverydayPrompt> {
 protected:
  // What bash shows for the prompt, trailing blanks left off.
  std::string shownPrompt() const {
    std::string shown = GetParam().ps1;
    const passwd* user = getpwuid(geteuid());
    char host[256] = {};
    // The last byte stays zero, so the name is terminated even if gethostname() fills the rest.
    gethostname(host, sizeof host - 1);
    // Up to the first dot, as bash does for \h; without a dot the whole name remains.
    const std::string shortHost = std::string(host).substr(0, std::string(host).find('.'));
    const std::pair<std::string, std::string> escapes[] = {
        {"\\u", user != nullptr ? user->pw_name : ""},
        {"\\h", shortHost},
        {"\\w", "~"},
        {"\\$", geteuid() == 0 ? "#" : "$"},
        {"\\\\", "\\"}};
    for (const auto& [escape, meaning] : escapes) {
      // Ends because no replacement brings its own escape back: two backslashes, for one, become a
      // single one.
      for (size_t at; (at = shown.find(escape)) != std::string::npos;) {
        shown.replace(at, escape.size(), meaning);
      }
    }
    return shown.erase(shown.find_last_not_of(' ') + 1);
  }

  // A server of its own for each start: one just killed may still be going away.
  void startBash() {
    server_ = "kestrel-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++starts_);
    std::string path = support::programDirectory() + ":" + directory_ + ":/usr/bin:/bin";
    put("bashrc", "PS1='" + GetParam().ps1 + "'\n");
    // HOME is also the starting directory, which is why \w shows as "~". --noprofile and --rcfile
    // keep the user's own bash files out of it.
    tmux("new-session -d -x 80 -y 25 -c '" + directory_ + "' \"env -u KESTREL_SCREEN PATH=" + path +
         " LANG=C.UTF-8 HOME=" + directory_ + " bash --noprofile --rcfile " + directory_ +
         "/bashrc -i\"");
    ASSERT_TRUE(waitFor([&] { return lastRow() == shownPrompt(); })) << capture(false);
  }

  // The lowest row with text, or an empty string for a blank pane. While a typed command is still
  // on it, it differs from the bare prompt, so comparing the two tells when bash is ready.
  std::string lastRow() {
    const std::vector<std::string> rows = rowsOf(capture(false));
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
      if (!row->empty()) return *row;
    }
    return "";
  }

  void putBatchFiles() {
    const std::string body =
        "bkstart\n"
        "printf 'Cannot read /srv\\r\\n' > NAME.DLG\n"
        ": > NAME.CLG\n"
        "echo backup done > backup.out /b=\"NAME.CLG\"\n"
        "echo /b=\"NAME.DLG\" > backup.out\n"
        "bkreport\n"
        "touch BATCH-ENDED\n";
    auto named = [&](const std::string& stem) {
      std::string text = "#!/bin/sh\n" + body;
      for (size_t at; (at = text.find("NAME")) != std::string::npos;) text.replace(at, 4, stem);
      return text;
    };
    put("nightly.bat", named("NIGHTLY"), true);
    put("weekly", named("WEEKLY"), true);
    put("nightly", "#!/bin/sh\nexec sh nightly.bat\n", true);
    put("OLD.DLG", "");
  }

  int starts_ = 0;
};

TEST_P(EverydayStartTest, TheReportIsAboutTheBatchFileThatRanAndStaysWhole) {
  putBatchFiles();
  const bool screenNameOpens = std::string(GetParam().name) == "C:\\>";
  const struct {
    std::string typed;
    std::string listedName;  // the first line of the list
    std::string stem;        // of the title and the logs
  } starts[] = {
      {"sh nightly.bat", "nightly.bat", "NIGHTLY"},
      {"bash nightly.bat", "nightly.bat", "NIGHTLY"},
      {"./nightly.bat", "nightly.bat", "NIGHTLY"},
      {"sh " + directory_ + "/nightly.bat", "nightly.bat", "NIGHTLY"},
      {"sh weekly", "weekly.BAT", "WEEKLY"},
      {"nightly", screenNameOpens ? "nightly.BAT" : "nightly.bat", "NIGHTLY"},
  };
  for (const auto& start : starts) {
    SCOPED_TRACE(start.typed);
    put("ERRLIST.TMP", "OLD.BAT\r\nOLD.DLG\r\n");
    unlink((directory_ + "/BATCH-ENDED").c_str());
    startBash();
    tmux("send-keys -t 0 '" + start.typed + "' Enter");
    ASSERT_TRUE(awaitEndOfBatch());
    EXPECT_EQ(lastRow(), shownPrompt()) << capture(false);

    EXPECT_EQ(contents("ERRLIST.TMP"),
              start.listedName + "\r\n" + start.stem + ".CLG\r\n" + start.stem + ".DLG\r\n");
    const std::vector<std::string> rows = rowsOf(capture(false));
    ASSERT_EQ(rows.size(), 25u);
    const std::string title = "╔═══KESTREL Report for: " + start.stem + ".BAT";
    EXPECT_EQ(rows[19].rfind(title, 0), 0u) << rows[19];
    EXPECT_EQ(rows[20].rfind("║    *WARNING*  1 error log file contains a message.", 0), 0u)
        << rows[20];
    EXPECT_EQ(rows[21].rfind("║    Error files are of the form: " + start.stem +
                                 ".?LG where ? is the drive letter.",
                             0),
              0u)
        << rows[21];
    EXPECT_EQ(rows[22], "╚" + repeated(25, "═") + "Total backup time:  0 Hours  0 Minutes" +
                            repeated(15, "═") + "╝");
    EXPECT_EQ(rows[23], shownPrompt());
    tmux("kill-server 2>/dev/null");
  }
}

// The C++ literals double each backslash: the third ps1 reaches bash as `C:\\>` and shows as
// `C:\>`.
INSTANTIATE_TEST_SUITE_P(Prompts, EverydayStartTest,
                         ::testing::Values(EverydayPrompt{"bash's default", "\\u@\\h:\\w\\$ "},
                                           EverydayPrompt{"$", "$ "},
                                           EverydayPrompt{"C:\\>", "C:\\\\>"},
                                           EverydayPrompt{">", "> "},
                                           EverydayPrompt{"\\w>", "\\w> "}),
                         everydayPromptName);

}  // namespace
}  // namespace e2e
}  // namespace kestrel
