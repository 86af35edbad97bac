// bkreport with no screen image: in a terminal that never answers the cursor query it
// still ends by itself; with no terminal at all it prints the report as plain text,
// whatever control bytes the batch name carries.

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

#include "tests/faults/support/backup_scenarios.h"
#include "tests/faults/support/sandbox.h"
#include "tests/faults/support/spawned_program.h"
#include "tests/support/program_run.h"

namespace kestrel {
namespace faults {
namespace {

// A pseudo-terminal whose far end the test holds open and never answers.
class SilentTerminal {
 public:
  SilentTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const char* name = ptsname(master_);
    if (name != nullptr) slave_ = name;
  }
  ~SilentTerminal() {
    if (master_ >= 0) close(master_);
  }
  const std::string& slave() const { return slave_; }
  int master() const { return master_; }

  // Reads what the program sends until `text` has come, or the time is up.
  bool awaitOutput(const std::string& text, double seconds) const {
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd readable{master_, POLLIN, 0};
      if (poll(&readable, 1, 20) <= 0) continue;
      char buffer[256];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) return false;
      seen.append(buffer, static_cast<size_t>(got));
      if (seen.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // Reads what the programs send until every one of them has closed the far end, or
  // the time is up.
  void drainUntilClosed(double seconds) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd readable{master_, POLLIN, 0};
      if (poll(&readable, 1, 20) <= 0) continue;
      char buffer[256];
      if (read(master_, buffer, sizeof buffer) <= 0) return;
    }
  }

 private:
  int master_ = -1;
  std::string slave_;
};

class HostileTerminalTest : public ::testing::TestWithParam<const char*> {};

TEST_P(HostileTerminalTest, ATerminalThatNeverAnswersDoesNotHoldTheProgram) {
  SilentTerminal terminal;
  if (terminal.slave().empty()) GTEST_SKIP() << "no pseudo-terminal to be had";
  Sandbox box;
  prepareForBkreport(box, demonstrationRun());
  support::Variables variables = box.variables(false);
  variables["TERM"] = "xterm";
  const pid_t child =
      startProgram(support::programPath(GetParam()), box.work(), variables, terminal.slave());
  ASSERT_GT(child, 0);
  bool timedOut = false;
  const int status = awaitProgram(child, 20, &timedOut);
  EXPECT_FALSE(timedOut) << "still waiting for the answer";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, HostileTerminalTest, ::testing::Values("bkstart", "bkreport"));

// Killed while it waits for the terminal's answer, bkreport leaves the terminal's mode as
// it found it: the shell's next prompt still echoes and takes whole lines.
class SignalDuringCursorQueryTest : public ::testing::TestWithParam<int> {};

TEST_P(SignalDuringCursorQueryTest, TheTerminalKeepsItsMode) {
  SilentTerminal terminal;
  if (terminal.slave().empty()) GTEST_SKIP() << "no pseudo-terminal to be had";
  termios before;
  ASSERT_EQ(tcgetattr(terminal.master(), &before), 0);
  ASSERT_TRUE((before.c_lflag & ICANON) && (before.c_lflag & ECHO));
  Sandbox box;
  prepareForBkreport(box, demonstrationRun());
  support::Variables variables = box.variables(false);
  variables["TERM"] = "xterm";
  const pid_t child =
      startProgram(support::programPath("bkreport"), box.work(), variables, terminal.slave());
  ASSERT_GT(child, 0);
  ASSERT_TRUE(terminal.awaitOutput("\x1b[6n", 10)) << "no cursor query";
  ASSERT_EQ(kill(child, GetParam()), 0);
  bool timedOut = false;
  awaitProgram(child, 20, &timedOut);
  EXPECT_FALSE(timedOut);
  termios after;
  ASSERT_EQ(tcgetattr(terminal.master(), &after), 0);
  EXPECT_TRUE(after.c_lflag & ICANON) << strsignal(GetParam());
  EXPECT_TRUE(after.c_lflag & ECHO) << strsignal(GetParam());
}

// Every signal that ends a process as it stands, the ignored SIGPIPE and a real-time one.
INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringCursorQueryTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1,
                                           SIGUSR2, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU,
                                           SIGRTMIN + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           const char* name = sigabbrev_np(info.param);
                           return name != nullptr ? std::string(name)
                                                  : "RT" + std::to_string(info.param);
                         });

// `program &` typed at a shell on the terminal: the program runs in a process group of
// its own, which is not the terminal's foreground group. Touching the terminal's modes
// from there would stop it with SIGTTOU, and it would hang till brought to the front.
constexpr int kStoppedExitBase = 100;  // the stand-in shell's status: this plus the signal

// The stand-in shell: the session leader, in front on its controlling terminal `slave`,
// starts the program in the background and waits up to 20 s for it; exit status 0 when
// the program ended with 0, kStoppedExitBase + the signal when it was stopped.
[[noreturn]] void runInTheBackground(const std::string& program, const std::string& slave,
                                     const std::string& directory,
                                     const support::Variables& variables) {
  setsid();
  const int terminal = open(slave.c_str(), O_RDWR);
  if (terminal < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(90);
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    for (int fd = 0; fd <= 2; ++fd) dup2(terminal, fd);
    // Inherited as ignored, they would hide the stop.
    signal(SIGTTOU, SIG_DFL);
    signal(SIGTTIN, SIG_DFL);
    if (chdir(directory.c_str()) != 0) _exit(126);
    support::replaceProcess({program}, variables);
  }
  setpgid(job, job);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(job, &status, WNOHANG | WUNTRACED)) == 0 &&
         std::chrono::steady_clock::now() < giveUp) {
    usleep(1000);
  }
  if (ended == job && WIFEXITED(status)) _exit(WEXITSTATUS(status));
  kill(job, SIGKILL);
  waitpid(job, nullptr, 0);
  _exit(ended == job && WIFSTOPPED(status) ? kStoppedExitBase + WSTOPSIG(status) : 91);
}

class BackgroundRunTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BackgroundRunTest, ItEndsWithoutBeingStoppedByItsTerminal) {
  SilentTerminal terminal;
  if (terminal.slave().empty()) GTEST_SKIP() << "no pseudo-terminal to be had";
  Sandbox box;
  prepareForBkreport(box, demonstrationRun());
  support::Variables variables = box.variables(false);
  variables["TERM"] = "xterm";
  const pid_t shell = fork();
  if (shell == 0) {
    runInTheBackground(support::programPath(GetParam()), terminal.slave(), box.work(), variables);
  }
  ASSERT_GT(shell, 0);
  terminal.drainUntilClosed(25);  // what it draws must find room
  bool timedOut = false;
  const int status = awaitProgram(shell, 30, &timedOut);
  ASSERT_FALSE(timedOut);
  ASSERT_TRUE(WIFEXITED(status));
  const int ended = WEXITSTATUS(status);
  ASSERT_LT(ended, kStoppedExitBase) << "stopped by SIG" << sigabbrev_np(ended - kStoppedExitBase);
  EXPECT_EQ(ended, 0) << (ended == 91 ? "still running after 20 s" : "ended with that status");
}

INSTANTIATE_TEST_SUITE_P(Programs, BackgroundRunTest, ::testing::Values("bkstart", "bkreport"));

TEST(NoTerminalTest, TheReportIsPlainTextWhateverTheBatchNameHolds) {
  Sandbox box;
  prepareForBkreport(box, demonstrationRun());
  box.put("ERRLIST.TMP",
          "\x1b[2J\x1b]0;title\x07\x9b"
          "31m\x90night.BAT\r\n");
  const support::RunOutcome run =
      support::runProgram(support::programPath("bkreport"), box.work(), box.variables(false));
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_NE(run.output.find("KESTREL Report"), std::string::npos);
  EXPECT_NE(run.output.find("All error log files are empty."), std::string::npos);
  // Glyphs only: no C0 control but the line ends, and no C1 control in UTF-8.
  for (size_t at = 0; at < run.output.size(); ++at) {
    const unsigned char byte = static_cast<unsigned char>(run.output[at]);
    EXPECT_FALSE(byte < 0x20 && byte != '\n') << "control byte " << int(byte) << " at " << at;
    const unsigned char next = at + 1 < run.output.size() ? run.output[at + 1] : 0;
    EXPECT_FALSE(byte == 0xC2 && next >= 0x80 && next <= 0x9F) << "C1 control at " << at;
  }
}

}  // namespace
}  // namespace faults
}  // namespace kestrel
