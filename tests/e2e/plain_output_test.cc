// bkreport on a pseudo-terminal that is its controlling terminal, where the report must
// come as plain rows: on a terminal that takes no escape sequences, and when standard
// output goes to a file.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/program_run.h"
#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace e2e {
namespace {

using support::programPath;
using support::Variables;

constexpr int kTimeLimitMilliseconds = 10000;

[[noreturn]] void becomeProgramOn(const std::string& terminal,
                                  const std::vector<std::string>& command,
                                  const std::string& directory, const Variables& variables,
                                  const std::string& outputFile) {
  setsid();
  const int streams = open(terminal.c_str(), O_RDWR);
  if (streams < 0 || ioctl(streams, TIOCSCTTY, 0) != 0) _exit(126);
  for (int fd = 0; fd <= 2; ++fd) dup2(streams, fd);
  if (chdir(directory.c_str()) != 0) _exit(126);
  if (!outputFile.empty()) {
    const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (output < 0) _exit(126);
    dup2(output, 1);
  }
  support::replaceProcess(command, variables);
}

struct TerminalRun {
  bool exited = false;
  std::string shown;  // every byte the terminal received
};

// Runs `program` with a 24 x 80 pseudo-terminal as its controlling terminal and its
// standard streams; standard output goes to `outputFile` instead when one is named.
// The terminal answers nothing.
TerminalRun runOnTerminal(const std::vector<std::string>& command, const std::string& directory,
                          const Variables& variables, const std::string& outputFile = "") {
  TerminalRun run;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
  const winsize size{24, 80, 0, 0};
  ioctl(master, TIOCSWINSZ, &size);
  const std::string terminal = ptsname(master);
  const pid_t child = fork();
  if (child == 0) becomeProgramOn(terminal, command, directory, variables, outputFile);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeLimitMilliseconds);
  // Until the program's end closes the terminal's far end.
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd wanted{master, POLLIN, 0};
    if (poll(&wanted, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    run.shown.append(buffer, static_cast<size_t>(got));
  }
  int status = 0;
  if (waitpid(child, &status, WNOHANG) == 0) kill(child, SIGKILL);
  waitpid(child, &status, 0);
  close(master);
  run.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

class PlainOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = support::makeTemporaryDirectory("kestrel_plain_output");
    ASSERT_FALSE(directory_.empty());
    put("BATSTART", " 0 \r\n");
    put("ERRLIST.TMP", "nightly.BAT\r\nNIGHTLY.CLG\r\n");
    put("NIGHTLY.CLG", "Cannot read /srv\r\n");
  }
  void TearDown() override {
    if (!directory_.empty()) std::filesystem::remove_all(directory_);
  }

  void put(const std::string& name, const std::string& bytes) {
    std::ofstream(directory_ + "/" + name, std::ios::binary) << bytes;
  }
  std::string contents(const std::string& name) {
    std::ifstream in(directory_ + "/" + name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  Variables variables(const std::string& terminalType) {
    Variables all{{"PATH", "/usr/bin:/bin"}, {"LANG", "C.UTF-8"}, {"KESTREL_DRIVE_C", directory_}};
    if (!terminalType.empty()) all["TERM"] = terminalType;
    return all;
  }

  std::string directory_;
};

// The transcript's rows: the box, first to last, trailing blanks left off, then the
// log that holds a message.
void expectTheReportsRows(const std::string& text, const std::string& lineEnd,
                          const std::string& folder) {
  std::vector<std::string> rows;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find(lineEnd, at);
    ASSERT_NE(end, std::string::npos) << "an unended row in: " << text;
    rows.push_back(text.substr(at, end - at));
    at = end + lineEnd.size();
  }
  ASSERT_EQ(rows.size(), 5u) << text;
  EXPECT_EQ(rows[0].rfind("╔═══KESTREL Report for: NIGHTLY.BAT═══", 0), 0u) << rows[0];
  EXPECT_EQ(rows[1].rfind("║    *WARNING*  1 error log file contains a message.   ", 0), 0u)
      << rows[1];
  EXPECT_EQ(rows[2].rfind("║    Error files are of the form: NIGHTLY.?LG where ? is", 0), 0u)
      << rows[2];
  EXPECT_NE(rows[3].find("═Total backup time: "), std::string::npos) << rows[3];
  EXPECT_EQ(rows[4], "NIGHTLY.CLG (" + folder + "/NIGHTLY.CLG): 18 bytes");
}

TEST_F(PlainOutputTest, ADumbTerminalGetsTheReportWithoutAnEscapeByte) {
  for (const char* type : {"dumb", ""}) {
    SCOPED_TRACE(std::string("TERM=") + type);
    const TerminalRun run = runOnTerminal({programPath("bkreport")}, directory_, variables(type));
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.shown.find('\x1b'), std::string::npos) << run.shown;
    EXPECT_EQ(run.shown.find('\a'), std::string::npos) << "a bell";
    // The terminal's line discipline ends each line with CR LF.
    expectTheReportsRows(run.shown, "\r\n", directory_);
  }
}

TEST_F(PlainOutputTest, OutputToAFileGetsTheReportAndTheTerminalNothing) {
  const std::string file = directory_ + "/report.txt";
  const TerminalRun run =
      runOnTerminal({programPath("bkreport")}, directory_, variables("xterm-256color"), file);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.shown, "");
  expectTheReportsRows(contents("report.txt"), "\n", directory_);
}

// The beep's wait lets a heard tone end before the program goes on; where none is heard
// (the plain rows of a cron mail) there is nothing to wait for. Seen in the sleeps the
// program asks the kernel for.
TEST_F(PlainOutputTest, TheBeepIsWaitedForOnlyWhereItIsHeard) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  const std::string trace = directory_ + "/sleeps";
  const std::vector<std::string> traced = {
      "/usr/bin/strace",      "-f", "-qq", "-e", "trace=clock_nanosleep,nanosleep", "-o", trace,
      programPath("bkreport")};
  const struct {
    const char* terminalType;
    const char* outputFile;  // empty: the terminal
    bool waits;
  } cases[] = {
      {"xterm-256color", "", true},
      {"dumb", "", false},
      {"xterm-256color", "report.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("TERM=") + c.terminalType + " " + c.outputFile);
    const std::string file = *c.outputFile ? directory_ + "/" + c.outputFile : "";
    ASSERT_TRUE(runOnTerminal(traced, directory_, variables(c.terminalType), file).exited);
    const std::string sleeps = contents("sleeps");
    EXPECT_EQ(sleeps.find("tv_nsec=439") != std::string::npos, c.waits) << sleeps;
  }
}

}  // namespace
}  // namespace e2e
}  // namespace kestrel
