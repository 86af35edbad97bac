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

TEST(KilledScanTest, AListCutByKillLeavesTheOldListAndNothingElse) {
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
  const std::string old = "OLD.BAT\r\nOLD.DLG\r\n";
  box.put("ERRLIST.TMP", old);
  const std::string full = listOf(lines);
  const std::set<std::string> before = namesIn(box.work());

  const pid_t child = startProgram(support::programPath("bkstart"), box.work(), box.variables());
  ASSERT_GT(child, 0);
  // Kill once the scan is well under way, neither at its start nor at its end.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (unnamedFileSize(child) < static_cast<off_t>(full.size() / 10) &&
         std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const off_t written = unnamedFileSize(child);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "bkstart ended before it was killed";
  EXPECT_GE(written, static_cast<off_t>(full.size() / 10));
  EXPECT_LT(written, static_cast<off_t>(full.size()));

  EXPECT_EQ(box.contents("ERRLIST.TMP").value_or(""), old);
  std::set<std::string> after = namesIn(box.work());
  after.erase("BATSTART");
  std::set<std::string> expected = before;
  expected.erase("BATSTART");
  EXPECT_EQ(after, expected) << "a file the kill left behind";
  EXPECT_TRUE(isStampPrefix(box.contents("BATSTART").value_or("x")));
}

}  // namespace
}  // namespace faults
}  // namespace kestrel
