#include "platform/posix/screen/terminal_cursor_report.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

TEST(CursorReportTest, ParsesTheFirstCompleteReport) {
  // The arrow key's ESC [ A fails as a report, and the search goes on at the next ESC. Of two
  // reports the first wins, and a column may exceed 255.
  const struct {
    const char* input;
    unsigned row, column;  // 0: no report
  } kCases[] = {
      {"\x1b[12;40R", 12, 40},
      {"\x1b[1;1R", 1, 1},
      {"typed\x1b[3;7R", 3, 7},
      {"\x1b[A\x1b[2;3R", 2, 3},
      {"\x1b[5;6R\x1b[7;8R", 5, 6},
      {"\x1b[255;300Rmore", 255, 300},
      {"", 0, 0},
      {"\x1b[12;4", 0, 0},
      {"\x1b[12R", 0, 0},
      {"\x1b[;5R", 0, 0},
      {"\x1b[0;5R", 0, 0},
      {"\x1b[5;0R", 0, 0},
      {"[5;6R", 0, 0},
      {"\x1b[5;6H", 0, 0},
      {"\x1b[5x;6R", 0, 0},
  };
  for (const auto& each : kCases) {
    const std::optional<TerminalPosition> position = parseCursorReport(each.input);
    SCOPED_TRACE(::testing::PrintToString(std::string(each.input)));
    // 0 is free to mean "no report" because the parser refuses a row or column of 0.
    if (each.row == 0) {
      EXPECT_FALSE(position);
      continue;
    }
    ASSERT_TRUE(position);
    EXPECT_EQ(position->row, each.row);
    EXPECT_EQ(position->column, each.column);
  }
}

// A pseudo-terminal made the controlling terminal of a child, which asks it; the test
// plays the terminal on the master side.
class CursorQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = ptsname(master_);
  }
  void TearDown() override { close(master_); }

  // In a child of a session of its own, with the terminal as its controlling terminal
  // and `fd` writing to it: `ask(fd)` gives the child's exit status.
  template <typename Asking>
  pid_t startChild(int accessMode, Asking ask) {
    const pid_t child = fork();
    if (child != 0) return child;
    setsid();
    const int fd = open(slave_.c_str(), accessMode);
    if (fd < 0 || ioctl(fd, TIOCSCTTY, 0) != 0) _exit(10);
    _exit(ask(fd));
  }

  // The child exits 0 when it found `row`,`column` (0,0: no answer) after `least`
  // seconds or more, and the terminal back in canonical mode with echo.
  pid_t startAsking(unsigned row, unsigned column, std::chrono::milliseconds timeout,
                    double least) {
    return startChild(O_WRONLY, [=](int fd) {
      const auto start = std::chrono::steady_clock::now();
      const std::optional<TerminalPosition> position = askCursorPosition(fd, timeout);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      termios modes;
      const int input = open(slave_.c_str(), O_RDONLY | O_NOCTTY);
      if (input < 0 || tcgetattr(input, &modes) != 0) return 11;
      if ((modes.c_lflag & (ICANON | ECHO)) != (ICANON | ECHO)) return 12;
      if (took.count() < least) return 13;
      const bool found = position ? position->row == row && position->column == column : row == 0;
      return found ? 0 : 14;
    });
  }

  // What the child sends until `text` has come, or two seconds without a byte.
  std::string readUntil(const std::string& text) {
    std::string sent;
    while (sent.find(text) == std::string::npos) {
      pollfd wanted{master_, POLLIN, 0};
      if (poll(&wanted, 1, 2000) <= 0) break;
      char buffer[16];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      sent.append(buffer, static_cast<size_t>(got));
    }
    return sent;
  }
  std::string readQuery() { return readUntil("\x1b[6n"); }

  void answer(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // The child's wait status. One still running after kPatience is killed: a query
  // waits 0.3 s, or 30 s where the answer must end the wait.
  int waitForChild(pid_t child) {
    int status = 0;
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > giveUp) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "still asking after " << kPatience.count() << " s";
        break;
      }
      usleep(1000);
    }
    return status;
  }
  int exitOf(pid_t child) {
    const int status = waitForChild(child);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static constexpr std::chrono::seconds kPatience{15};
  int master_ = -1;
  std::string slave_;
};

// The answer ends the wait: the child is done long before its 30 s run out.
TEST_F(CursorQueryTest, ReadsTheTerminalsAnswer) {
  const pid_t child = startAsking(7, 9, std::chrono::seconds(30), 0);
  EXPECT_EQ(readQuery(), "\x1b[6n");
  answer("\x1b[7;9R");
  EXPECT_EQ(exitOf(child), 0);
}

TEST_F(CursorQueryTest, GivesUpOnATerminalThatDoesNotAnswer) {
  const pid_t child = startAsking(0, 0, kCursorReportTimeout, 0.29);
  EXPECT_EQ(readQuery(), "\x1b[6n");
  answer("xy\x1b[7;");
  EXPECT_EQ(exitOf(child), 0);
}

volatile sig_atomic_t signalsCaught = 0;  // a bit for each signal, by its number
void noteSignal(int signalNumber) { signalsCaught = signalsCaught | (1 << signalNumber); }

// A program's own handlers (bkreport's for Ctrl-C) are still in place after the query:
// Ctrl-C typed on the terminal then is the program's, and does not end it.
TEST_F(CursorQueryTest, KeepsTheHandlersTheCallerSet) {
  constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  const pid_t child = startChild(O_RDWR, [&](int fd) {
    struct sigaction caller {};
    caller.sa_handler = noteSignal;
    sigemptyset(&caller.sa_mask);
    for (int signalNumber : kSignals) sigaction(signalNumber, &caller, nullptr);
    if (!askCursorPosition(fd, std::chrono::seconds(30))) return 11;
    if (write(fd, "asked", 5) != 5) return 12;
    for (int waited = 0; waited < 1000 && !(signalsCaught & (1 << SIGINT)); ++waited) {
      usleep(10000);
    }
    for (int signalNumber : kSignals) {
      if (signalNumber != SIGINT) raise(signalNumber);
    }
    int expected = 0;
    for (int signalNumber : kSignals) expected |= 1 << signalNumber;
    return signalsCaught == expected ? 0 : 13;
  });
  EXPECT_EQ(readQuery(), "\x1b[6n");
  answer("\x1b[3;4R");
  EXPECT_NE(readUntil("asked").find("asked"), std::string::npos);
  answer("\x03");  // Ctrl-C
  const int status = waitForChild(child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "killed by SIG" << sigabbrev_np(WTERMSIG(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the caller's handlers did not all run";
}

TEST(CursorQueryWithoutTerminalTest, DoesNotAskWhatCannotAnswer) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  // The pipe's end is write-only and has no session, so no descriptor for an answer is found and
  // nothing is written.
  EXPECT_FALSE(askCursorPosition(pipeFds[1], kCursorReportTimeout));
  close(pipeFds[0]);
  close(pipeFds[1]);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
