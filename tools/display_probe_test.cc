// The display as the programs meet it: the probe runs the console in a process of its
// own, on no terminal, on a screen image, under a faked clock and inside tmux.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix/screen/screen_image_file.h"
#include "tests/support/own_devices.h"
#include "tests/support/program_run.h"
#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace {

using Clock = std::chrono::steady_clock;
using Steps = std::vector<std::string>;

constexpr std::chrono::seconds kProbeTimeLimit{10};

std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string fakeClockLibrary() {
  for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                                "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
                                "/usr/lib/faketime/libfaketime.so.1"}) {
    if (access(candidate, R_OK) == 0) return candidate;
  }
  return "";
}

struct ProbeRun {
  bool exited = false;  // false: killed, by a signal or at the time limit
  int status = -1;
  std::string output;
  std::string errors;
  double seconds = 0;
};

class ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = support::makeTemporaryDirectory("display_probe_test");
    ASSERT_FALSE(directory_.empty());
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string path(const char* name) const { return directory_ + "/" + name; }

  // In a session of its own, so with no controlling terminal; standard input empty.
  // `interrupted` sends SIGINT once the probe waits in the beep's sleep.
  ProbeRun runProbe(Steps steps, std::vector<std::string> environment = {},
                    bool interrupted = false) {
    steps.insert(steps.begin(), DISPLAY_PROBE_PATH);
    std::vector<char*> argv = pointersTo(steps);
    environment.push_back("PATH=/usr/bin:/bin");
    std::vector<char*> envp = pointersTo(environment);
    const std::string out = path("stdout"), err = path("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int nothing = support::openNothing();
    posix_spawn_file_actions_adddup2(&actions, nothing, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    ProbeRun run;
    const Clock::time_point start = Clock::now();
    pid_t child;
    if (posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), envp.data()) == 0) {
      const int status = waitWithin(child, start, interrupted);
      run.exited = WIFEXITED(status);
      run.status = run.exited ? WEXITSTATUS(status) : -1;
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(nothing);
    run.output = fileText(out);
    run.errors = fileText(err);
    return run;
  }

  std::string directory_;

 private:
  static std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& each : strings) pointers.push_back(each.data());
    pointers.push_back(nullptr);
    return pointers;
  }

  static int waitWithin(pid_t child, Clock::time_point start, bool interrupted) {
    bool interruptDue = interrupted;
    for (;;) {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) return status;
      if (interruptDue && support::sleepsInClockNanosleep(child)) {
        kill(child, SIGINT);
        interruptDue = false;
      }
      if (Clock::now() - start > kProbeTimeLimit) kill(child, SIGKILL);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

TEST_F(ProbeTest, PrintsTheRowsItWroteWhenThereIsNoTerminal) {
  const ProbeRun run = runProbe({"move", "20", "3", "colors", "15", "4", "write", "╔═ Report ═╗",
                                 "move", "22", "3", "write", "bell \\x07 escape \\x1b", "line"});
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "  ╔═ Report ═╗\n\n  bell • escape ←\n");
  EXPECT_EQ(run.errors, "");
}

TEST_F(ProbeTest, PrintsNothingWhenItWroteNothing) {
  const ProbeRun run = runProbe({"move", "20", "3", "colors", "15", "4"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "");
}

TEST_F(ProbeTest, SavesTheScreenImageAtItsEnd) {
  const std::string image = path("screen.img");
  ASSERT_TRUE(platform::saveScreenImage(platform::blankScreenImage(25, 80), image));
  const ProbeRun run = runProbe({"move", "25", "1", "colors", "15", "4", "write", "RED", "line"},
                                {"KESTREL_SCREEN=" + image});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "");
  const std::optional<platform::ScreenImage> saved = platform::loadScreenImage(image);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->at(23, 0).character, 'R');
  EXPECT_EQ(saved->at(23, 0).attribute, 0x4F);
  EXPECT_EQ(saved->at(24, 0).attribute, 0x4F);  // scrolled in as the attribute stood
  EXPECT_EQ(saved->cursorRow, 24);
  EXPECT_EQ(saved->cursorColumn, 0);
}

// Ctrl-C during the beep's wait: the text after it is never written.
TEST_F(ProbeTest, EndsAtTheNextTextOnCtrlC) {
  const std::string image = path("screen.img");
  const Steps steps = {"beep", "move", "1", "1", "write", "X"};
  for (const bool interrupted : {false, true}) {
    ASSERT_TRUE(platform::saveScreenImage(platform::blankScreenImage(25, 80), image));
    const ProbeRun run = runProbe(steps, {"KESTREL_SCREEN=" + image}, interrupted);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0);
    const std::optional<platform::ScreenImage> saved = platform::loadScreenImage(image);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->at(0, 0).character, interrupted ? ' ' : 'X') << interrupted;
  }
}

// A clock frozen, fast or slow in the C library must not change how long the beep's
// wait takes: 8 ticks of 65536 / 1193180 s. A wait by that clock would end ten times
// early, or a hundred times late (44 s: killed at the time limit); the upper bound
// leaves a loaded machine seconds.
TEST_F(ProbeTest, WaitsRealTimeWhateverTheClockSays) {
  const std::string library = fakeClockLibrary();
  if (library.empty()) GTEST_SKIP() << "libfaketime is not installed";
  const std::string image = path("screen.img");
  ASSERT_TRUE(platform::saveScreenImage(platform::blankScreenImage(25, 80), image));
  for (const char* fake :
       {"2026-12-22 10:00:00", "@2026-12-22 10:00:00 x10", "@2026-12-22 10:00:00 x0.01"}) {
    // A sanitized build wants its runtime loaded first, but the preloaded clock comes
    // before it here, so the sanitizer's check of the order is turned off.
    const ProbeRun run =
        runProbe({"beep"}, {"LD_PRELOAD=" + library, std::string("FAKETIME=") + fake,
                            "ASAN_OPTIONS=verify_asan_link_order=0", "KESTREL_SCREEN=" + image});
    EXPECT_EQ(run.status, 0) << fake << ": " << run.errors;
    EXPECT_GT(run.seconds, 0.43) << fake;
    EXPECT_LT(run.seconds, 5.0) << fake;
  }
}

}  // namespace
}  // namespace kestrel
