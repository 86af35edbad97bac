// A backup folder others may write to, run by root from cron: links another user
// planted under the work files' names, in either spelling, lead nowhere. The file or
// device each points to is left as it was, and the link stays a link.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/faults/backup_scenarios.h"
#include "tests/faults/sandbox.h"
#include "tests/support/program_run.h"

namespace kestrel {
namespace faults {
namespace {

constexpr uid_t kNobody = 65534;

// Made by another user, as a neighbour in a shared folder would.
bool plantLinkAsAnotherUser(const std::string& target, const std::string& link) {
  const pid_t child = fork();
  if (child == 0) {
    if (setresgid(kNobody, kNobody, kNobody) != 0 || setresuid(kNobody, kNobody, kNobody) != 0) {
      _exit(2);
    }
    _exit(symlink(target.c_str(), link.c_str()) == 0 ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// Whether another user can pass through every folder above `path`.
bool openToOthersAbove(const std::string& path) {
  for (std::string folder = path.substr(0, path.rfind('/')); !folder.empty();
       folder = folder.substr(0, folder.rfind('/'))) {
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return false;
  }
  return true;
}

// A character device whose far end shows whether anything was written to it.
class WatchedDevice {
 public:
  WatchedDevice() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    path_ = ptsname(master_);
  }
  ~WatchedDevice() {
    if (master_ >= 0) close(master_);
  }
  const std::string& path() const { return path_; }
  std::string received() const {
    std::string bytes;
    char buffer[256];
    for (ssize_t got; (got = read(master_, buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
    return bytes;
  }

 private:
  int master_ = -1;
  std::string path_;
};

TEST(HostileFolderTest, LinksPlantedUnderTheWorkFilesAreNeverFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "running as root under another user's links needs root";
  WatchedDevice device;
  ASSERT_FALSE(device.path().empty());
  const struct {
    const char* stampName;
    const char* listName;
  } spellings[] = {{"BATSTART", "ERRLIST.TMP"}, {"batstart", "errlist.tmp"}};
  for (const bool toDevice : {false, true}) {
    for (const auto& spelling : spellings) {
      SCOPED_TRACE(std::string(spelling.listName) + (toDevice ? " to a device" : " to a file"));
      Sandbox box;
      ASSERT_TRUE(box.ready());
      if (!openToOthersAbove(box.root())) {
        GTEST_SKIP() << "another user cannot reach " << box.root()
                     << ": a folder above it is closed to others (TMPDIR?)";
      }
      prepareForBkstart(box, demonstrationRun());
      ASSERT_EQ(unlink(box.path("BATSTART").c_str()), 0);
      ASSERT_EQ(unlink(box.path("ERRLIST.TMP").c_str()), 0);
      ASSERT_EQ(chmod(box.root().c_str(), 0711), 0);
      ASSERT_EQ(chmod(box.work().c_str(), 0777), 0);
      const std::string victim = box.sibling() + "/victim";
      box.put("../sibling/victim", "root's own\n");
      const std::string target = toDevice ? device.path() : victim;
      ASSERT_TRUE(plantLinkAsAnotherUser(target, box.path(spelling.stampName)));
      ASSERT_TRUE(plantLinkAsAnotherUser(target, box.path(spelling.listName)));

      const support::RunOutcome run =
          support::runProgram(support::programPath("bkstart"), box.work(), box.variables());
      EXPECT_TRUE(run.exited);
      EXPECT_EQ(run.exitStatus, 0);
      EXPECT_EQ(run.output + run.errors, "");
      EXPECT_EQ(fileContents(victim), "root's own\n");
      EXPECT_EQ(device.received(), "");
      for (const char* name : {spelling.stampName, spelling.listName}) {
        struct stat info;
        ASSERT_EQ(lstat(box.path(name).c_str(), &info), 0) << name;
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << name;
      }
    }
  }
}

}  // namespace
}  // namespace faults
}  // namespace kestrel
