/*
 * Gives each end-to-end test two temporary directories: one where programs run and files are
 * checked, one holding the screen image, so the image never appears among the work files. A test
 * puts files and shows a screen, runs a program under a faked clock, then reads back contents or
 * the screen.
 */
#include "tests/e2e/work_directory.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace e2e {

void WorkDirectoryTest::SetUp() {
  directory_ = support::makeTemporaryDirectory("kestrel_e2e_work");
  screenDirectory_ = support::makeTemporaryDirectory("kestrel_e2e_screen");
  ASSERT_FALSE(directory_.empty());
  ASSERT_FALSE(screenDirectory_.empty());
  screenPath_ = screenDirectory_ + "/screen.img";
  // Without the clock library a developer's run skips, but one with CI set fails, so the tests
  // can't drop out there unnoticed.
  if (support::fakeClockLibrary().empty()) {
    if (getenv("CI") != nullptr) FAIL() << "libfaketime is not installed";
    GTEST_SKIP() << "libfaketime is not installed";
  }
}

void WorkDirectoryTest::TearDown() {
  // GoogleTest calls this even after SetUp skips or fails, so either name may still be empty.
  for (const std::string& d : {directory_, screenDirectory_}) {
    if (d.empty()) continue;
    // A test may leave entries its owner can't write or enter, which would stop rm; hence chmod
    // first.
    std::string command = "chmod -R u+rwx '" + d + "' && rm -rf '" + d + "'";
    EXPECT_EQ(system(command.c_str()), 0);
  }
}

void WorkDirectoryTest::put(const std::string& name, const std::string& bytes) const {
  std::ofstream(path(name), std::ios::binary) << bytes;
}

std::optional<std::string> WorkDirectoryTest::contents(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  // A missing file gives nullopt, an empty one "", so tests can tell "not written" from "written
  // empty".
  if (!in) return std::nullopt;
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

void WorkDirectoryTest::showScreen(const platform::ScreenImage& image) const {
  ASSERT_TRUE(platform::saveScreenImage(image, screenPath_));
}

platform::ScreenImage WorkDirectoryTest::screen() const {
  std::optional<platform::ScreenImage> image = platform::loadScreenImage(screenPath_);
  EXPECT_TRUE(image.has_value());
  return image.value_or(platform::blankScreenImage(1, 1));
}

support::RunOutcome WorkDirectoryTest::run(const std::string& program, const std::string& fakeTime,
                                           const support::Variables& extra) const {
  support::Variables variables = {
      {"KESTREL_SCREEN", screenPath_},
      {"TZ", "UTC"},
      {"LD_PRELOAD", support::fakeClockLibrary()},
      {"FAKETIME", fakeTime},
  };
  // Applied last, so a caller's value replaces a default of the same name.
  for (const auto& [name, value] : extra) variables[name] = value;
  support::RunOutcome outcome =
      support::runProgram(support::programPath(program), directory_, variables);
  EXPECT_TRUE(outcome.exited) << (outcome.timedOut ? "timed out" : "killed");
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(outcome.errors, "");
  return outcome;
}

}  // namespace e2e
}  // namespace kestrel
