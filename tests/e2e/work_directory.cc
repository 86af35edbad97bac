#include "tests/e2e/work_directory.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace kestrel {
namespace e2e {
namespace {

std::string makeTemporaryDirectory(const std::string& what) {
  std::string pattern = "/tmp/kestrel_e2e_" + what + ".XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return "";
  return pattern;
}

}  // namespace

void WorkDirectoryTest::SetUp() {
  directory_ = makeTemporaryDirectory("work");
  screenDirectory_ = makeTemporaryDirectory("screen");
  ASSERT_FALSE(directory_.empty());
  ASSERT_FALSE(screenDirectory_.empty());
  screenPath_ = screenDirectory_ + "/screen.img";
  if (fakeClockLibrary().empty()) {
    if (getenv("CI") != nullptr) FAIL() << "libfaketime is not installed";
    GTEST_SKIP() << "libfaketime is not installed";
  }
}

void WorkDirectoryTest::TearDown() {
  for (const std::string& d : {directory_, screenDirectory_}) {
    if (d.empty()) continue;
    std::string command = "chmod -R u+rwx '" + d + "' && rm -rf '" + d + "'";
    EXPECT_EQ(system(command.c_str()), 0);
  }
}

void WorkDirectoryTest::put(const std::string& name, const std::string& bytes) const {
  std::ofstream(path(name), std::ios::binary) << bytes;
}

std::optional<std::string> WorkDirectoryTest::contents(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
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

RunOutcome WorkDirectoryTest::run(const std::string& program, const std::string& fakeTime,
                                  const Variables& extra) const {
  Variables variables = {
      {"KESTREL_SCREEN", screenPath_},
      {"TZ", "UTC"},
      {"LD_PRELOAD", fakeClockLibrary()},
      {"FAKETIME", fakeTime},
  };
  for (const auto& [name, value] : extra) variables[name] = value;
  RunOutcome outcome = runProgram(programPath(program), directory_, variables);
  EXPECT_TRUE(outcome.exited) << (outcome.timedOut ? "timed out" : "killed");
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(outcome.errors, "");
  return outcome;
}

}  // namespace e2e
}  // namespace kestrel
