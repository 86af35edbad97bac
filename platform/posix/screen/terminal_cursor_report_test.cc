/*
 * Tests the parser on plain strings, then the whole query against a pseudo-terminal. A forked
 * child takes the slave side as its controlling terminal and asks, while the test answers on the
 * master side. The test must read the query before it answers: the child sends it only after
 * switching to raw mode. The child's verdict comes back as its exit status.
 */
#include "platform/posix/screen/terminal_cursor_report.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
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
    // O_NOCTTY keeps the test process from acquiring the terminal, which is to belong to the
    // child's session.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
  }
  void TearDown() override { close(master_); }

  // The child exits 0 when it found `row`,`column` (0,0: no answer) after `least` to
  // `most` seconds and the terminal back in canonical mode with echo.
  pid_t startAsking(unsigned row, unsigned column, double least, double most) {
    const std::string slave = ptsname(master_);
    const pid_t child = fork();
    if (child != 0) return child;
    // Only a session leader without a controlling terminal can take one with TIOCSCTTY. That also
    // puts the child's process group in the foreground, which askCursorPosition requires before it
    // asks.
    setsid();
    // Write-only on purpose: the answer cannot be read from this descriptor, so the query has to
    // go through /dev/tty.
    const int fd = open(slave.c_str(), O_WRONLY);
    // Each failure has its own code: 10 setup, 11 modes unreadable, 12 modes not restored, 13
    // timing, 14 wrong position. _exit skips the exit handlers and buffered output inherited from
    // the test process.
    if (fd < 0 || ioctl(fd, TIOCSCTTY, 0) != 0) _exit(10);
    const auto start = std::chrono::steady_clock::now();
    const std::optional<TerminalPosition> position = askCursorPosition(fd, kCursorReportTimeout);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    termios modes;
    const int input = open("/dev/tty", O_RDONLY | O_NOCTTY);
    if (input < 0 || tcgetattr(input, &modes) != 0) _exit(11);
    if ((modes.c_lflag & (ICANON | ECHO)) != (ICANON | ECHO)) _exit(12);
    if (took.count() < least || took.count() > most) _exit(13);
    const bool found = position ? position->row == row && position->column == column : row == 0;
    _exit(found ? 0 : 14);
  }

  // Collects the query's 4 bytes, which may come in pieces. After 2 seconds of silence it returns
  // what it has, so a child that never asks fails the comparison instead of hanging the test.
  std::string readQuery() {
    std::string query;
    while (query.size() < 4) {
      pollfd wanted{master_, POLLIN, 0};
      if (poll(&wanted, 1, 2000) <= 0) break;
      char buffer[16];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      query.append(buffer, static_cast<size_t>(got));
    }
    return query;
  }

  int exitOf(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    // -1 cannot be an exit status, so a child ended by a signal never passes for one that exited.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int master_ = -1;
};

TEST_F(CursorQueryTest, ReadsTheTerminalsAnswer) {
  // The limit of 0.25 s is below the 300 ms timeout, so the child must have returned on the answer
  // itself.
  const pid_t child = startAsking(7, 9, 0, 0.25);
  EXPECT_EQ(readQuery(), "\x1b[6n");
  const char answer[] = "\x1b[7;9R";
  ASSERT_EQ(write(master_, answer, sizeof answer - 1), static_cast<ssize_t>(sizeof answer - 1));
  EXPECT_EQ(exitOf(child), 0);
}

TEST_F(CursorQueryTest, GivesUpOnATerminalThatDoesNotAnswer) {
  // The wait is rounded down to whole milliseconds and may end just short of 300 ms, hence 0.29.
  const pid_t child = startAsking(0, 0, 0.29, 1.0);
  EXPECT_EQ(readQuery(), "\x1b[6n");
  // An unfinished report: the child keeps it and waits for the rest, but its arrival does not
  // extend the deadline.
  const char garbage[] = "xy\x1b[7;";
  ASSERT_EQ(write(master_, garbage, sizeof garbage - 1), static_cast<ssize_t>(sizeof garbage - 1));
  EXPECT_EQ(exitOf(child), 0);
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
