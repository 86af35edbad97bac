// bkstart killed outright in the middle of a long scan: every line it wrote reached the
// disk the moment it was written, so the list is a clean prefix of the whole one.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/faults/backup_scenarios.h"
#include "tests/faults/sandbox.h"
#include "tests/faults/spawned_program.h"
#include "tests/faults/work_file_rules.h"

namespace kestrel {
namespace faults {
namespace {

constexpr int kLogLines = 200000;

off_t sizeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_size : 0;
}

TEST(KilledScanTest, AListCutByKillHoldsWholeLinesAndAtMostOnePartOfTheNext) {
  Sandbox box;
  ASSERT_TRUE(box.ready());
  showNightlyPrompt(box);
  std::string batch;
  std::vector<std::string> lines = {"nightly.BAT"};
  for (int i = 0; i < kLogLines; ++i) {
    const std::string path = "C:\\LOGS\\NIGHT" + std::to_string(i) + ".CLG";
    batch += "backup /b=\"" + path + "\"\r\n";
    lines.push_back(path);
  }
  box.put("nightly.bat", batch);
  const std::string full = listOf(lines);

  const pid_t child = startProgram(support::programPath("bkstart"), box.work(), box.variables());
  ASSERT_GT(child, 0);
  // Kill once the scan is well under way, neither at its start nor at its end.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (sizeOf(box.path("ERRLIST.TMP")) < static_cast<off_t>(full.size() / 10) &&
         std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "bkstart ended before it was killed";

  const std::string list = box.contents("ERRLIST.TMP").value_or("");
  EXPECT_LT(list.size(), full.size());
  EXPECT_GE(list.size(), full.size() / 10);
  EXPECT_TRUE(isListPrefixAtWrite(list, lines))
      << "cut at byte " << list.size() << ": ..."
      << list.substr(list.size() > 40 ? list.size() - 40 : 0);
  EXPECT_TRUE(isStampPrefix(box.contents("BATSTART").value_or("x")));
}

}  // namespace
}  // namespace faults
}  // namespace kestrel
