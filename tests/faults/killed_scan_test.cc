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

struct KilledScan {
  bool cutInTheMiddle;  // killed once a tenth of the list was written, and before its end
  std::string list, stamp;
  std::vector<std::string> lines;  // the whole list's
};

// A scan of `logLines` paths, killed once a tenth of the list is on disk.
KilledScan killScanOf(int logLines) {
  KilledScan scan{false, "", "", {"nightly.BAT"}};
  Sandbox box;
  if (!box.ready()) return scan;
  showNightlyPrompt(box);
  std::string batch;
  for (int i = 0; i < logLines; ++i) {
    const std::string path = "C:\\LOGS\\NIGHT" + std::to_string(i) + ".CLG";
    batch += "backup /b=\"" + path + "\"\r\n";
    scan.lines.push_back(path);
  }
  box.put("nightly.bat", batch);
  const size_t full = listOf(scan.lines).size();

  const pid_t child = startProgram(support::programPath("bkstart"), box.work(), box.variables());
  if (child <= 0) return scan;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (sizeOf(box.path("ERRLIST.TMP")) < static_cast<off_t>(full / 10) &&
         std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  scan.list = box.contents("ERRLIST.TMP").value_or("");
  scan.stamp = box.contents("BATSTART").value_or("x");
  scan.cutInTheMiddle =
      WIFSIGNALED(status) && scan.list.size() >= full / 10 && scan.list.size() < full;
  return scan;
}

TEST(KilledScanTest, AListCutByKillHoldsWholeLinesAndAtMostOnePartOfTheNext) {
  // Kill once the scan is well under way, neither at its start nor at its end. A machine
  // so loaded that the kill came too late gets a scan four times as long.
  KilledScan scan = killScanOf(kLogLines);
  for (int tries = 1; !scan.cutInTheMiddle && tries < 3; ++tries) {
    scan = killScanOf(kLogLines << (2 * tries));
  }
  ASSERT_TRUE(scan.cutInTheMiddle)
      << "no scan was killed in its middle: " << scan.list.size() << " bytes of the list";
  EXPECT_TRUE(isListPrefixAtWrite(scan.list, scan.lines))
      << "cut at byte " << scan.list.size() << ": ..."
      << scan.list.substr(scan.list.size() > 40 ? scan.list.size() - 40 : 0);
  EXPECT_TRUE(isStampPrefix(scan.stamp));
}

}  // namespace
}  // namespace faults
}  // namespace kestrel
