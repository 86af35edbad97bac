// bkstart killed outright in the middle of a long scan: the list it was writing had no
// name yet, so the folder holds the old list, whole, and nothing else new.

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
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
constexpr char kOldList[] = "OLD.BAT\r\nOLD.DLG\r\n";

// The size of the file without a name that the process holds open for writing, if any.
off_t unnamedFileSize(pid_t process) {
  const std::string directory = "/proc/" + std::to_string(process) + "/fd";
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return 0;
  off_t size = 0;
  while (const dirent* entry = readdir(listing)) {
    const std::string link = directory + "/" + entry->d_name;
    char target[4096];
    const ssize_t length = readlink(link.c_str(), target, sizeof target);
    struct stat info;
    if (length > 0 && std::string(target, length).find("(deleted)") != std::string::npos &&
        stat(link.c_str(), &info) == 0) {
      size = info.st_size;
    }
  }
  closedir(listing);
  return size;
}

std::set<std::string> namesIn(const std::string& directory) {
  std::set<std::string> names;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = readdir(listing)) names.insert(entry->d_name);
  closedir(listing);
  return names;
}

struct KilledScan {
  bool cutInTheMiddle = false;  // killed once a tenth of the list was written, before its end
  std::string list, stamp;
  std::set<std::string> namesAdded;  // besides BATSTART
};

// A scan of `logLines` paths over an old list, killed once a tenth of the new one is
// written.
KilledScan killScanOf(int logLines) {
  KilledScan scan;
  Sandbox box;
  if (!box.ready()) return scan;
  showNightlyPrompt(box);
  std::string batch;
  std::vector<std::string> lines = {"nightly.BAT"};
  for (int i = 0; i < logLines; ++i) {
    const std::string path = "C:\\LOGS\\NIGHT" + std::to_string(i) + ".CLG";
    batch += "backup /b=\"" + path + "\"\r\n";
    lines.push_back(path);
  }
  box.put("nightly.bat", batch);
  box.put("ERRLIST.TMP", kOldList);
  const off_t full = static_cast<off_t>(listOf(lines).size());
  const std::set<std::string> before = namesIn(box.work());

  const pid_t child = startProgram(support::programPath("bkstart"), box.work(), box.variables());
  if (child <= 0) return scan;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (unnamedFileSize(child) < full / 10 && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const off_t written = unnamedFileSize(child);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  scan.cutInTheMiddle = WIFSIGNALED(status) && written >= full / 10 && written < full;
  scan.list = box.contents("ERRLIST.TMP").value_or("");
  scan.stamp = box.contents("BATSTART").value_or("x");
  for (const std::string& name : namesIn(box.work())) {
    if (before.count(name) == 0 && name != "BATSTART") scan.namesAdded.insert(name);
  }
  return scan;
}

TEST(KilledScanTest, AListCutByKillLeavesTheOldListAndNothingElse) {
  // Kill once the scan is well under way, neither at its start nor at its end. A machine
  // so loaded that the kill came too late gets a scan four times as long.
  KilledScan scan = killScanOf(kLogLines);
  for (int tries = 1; !scan.cutInTheMiddle && tries < 3; ++tries) {
    scan = killScanOf(kLogLines << (2 * tries));
  }
  ASSERT_TRUE(scan.cutInTheMiddle) << "no scan was killed in its middle";
  EXPECT_EQ(scan.list, kOldList);
  EXPECT_TRUE(scan.namesAdded.empty()) << "left behind: " << *scan.namesAdded.begin();
  EXPECT_TRUE(isStampPrefix(scan.stamp));
}

}  // namespace
}  // namespace faults
}  // namespace kestrel
