// A backup folder others may write to, run by root from cron or by a user: links and
// files another user planted under the work files' names, in either spelling, lead
// nowhere. What each points to is left as it was; a work file is made anew by the one
// who runs the programs, and the report believes no list of anyone else's.

// In this file:
//   Another user's hands: links planted as another user, and a device that tells.
//   Planted links: never followed, to a file or to a device.
//   Running as others: a program run as any user, no account needed.
//   Hard links: replaced, never written through.
//   Another user's list: in a sticky folder, neither written nor believed.
//   The metrics file: one the runner cannot write is told of.

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/hosted/outcome/metrics_text.h"
#include "tests/faults/support/backup_scenarios.h"
#include "tests/faults/support/sandbox.h"
#include "tests/faults/support/work_file_rules.h"
#include "tests/support/program_run.h"

namespace kestrel {
namespace faults {
namespace {

// ---- Another user's hands -------------------------------------------------------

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

// Why another user cannot reach the sandbox's folders; empty when one can.
std::string closedToOthers(const Sandbox& box) {
  if (openToOthersAbove(box.root())) return "";
  return "another user cannot reach " + box.root() +
         ": a folder above it is closed to others (TMPDIR?)";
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

// ---- Planted links --------------------------------------------------------------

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
      if (const std::string why = closedToOthers(box); !why.empty()) GTEST_SKIP() << why;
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

// ---- Running as others ----------------------------------------------------------

constexpr uid_t kVictim = 65533;

struct FileIdentity {
  dev_t device;
  ino_t inode;
  uid_t owner;
  mode_t mode;
};

std::optional<FileIdentity> identityOf(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino, info.st_uid, info.st_mode};
}

// `arguments` run as `user` (no account needed), in `directory`, its output into a file
// beside it; the wait status.
int runAs(uid_t user, const std::vector<std::string>& arguments, const std::string& directory,
          const support::Variables& variables) {
  const std::string output = directory + "/../output.txt";
  const pid_t child = fork();
  if (child == 0) {
    const int printed = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (printed < 0 || dup2(printed, 1) < 0 || dup2(printed, 2) < 0 ||
        chdir(directory.c_str()) != 0 || setgroups(0, nullptr) != 0 ||
        setresgid(user, user, user) != 0 || setresuid(user, user, user) != 0) {
      _exit(126);
    }
    support::replaceProcess(arguments, variables);
  }
  int status = -1;
  if (child > 0) waitpid(child, &status, 0);
  return status;
}

// The built programs, copied where the other users of these tests reach them: the build
// folder may lie in a folder closed to others (a checkout in a private folder).
std::string programsWithin(const Sandbox& box) {
  const std::string folder = box.root() + "/bin";
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return "";
  for (const char* name : {"bkstart", "bkreport"}) {
    const std::string copy = folder + "/" + name;
    std::error_code failed;
    std::filesystem::copy_file(support::programPath(name), copy,
                               std::filesystem::copy_options::overwrite_existing, failed);
    if (failed || chmod(copy.c_str(), 0755) != 0) return "";
  }
  return folder;
}

support::Variables batchVariables(const std::string& programs) {
  return {{"PATH", programs + ":/usr/bin:/bin"}, {"TZ", "UTC"}, {"KESTREL_EXIT_STATUS", "1"}};
}

// ---- Hard links -----------------------------------------------------------------

// With fs.protected_hardlinks off (the kernel's default, common in containers), anyone
// may link a file of root's into a shared folder. Root makes the links here, as the
// kernel lets it whatever the setting.
TEST(HostileFolderTest, HardLinksUnderTheWorkFilesAreReplacedNeverWrittenThrough) {
  if (geteuid() != 0) GTEST_SKIP() << "linking another user's file into the folder needs root";
  for (const uid_t runner : {uid_t{0}, kVictim}) {
    SCOPED_TRACE(runner == 0 ? "run by root" : "run by a user");
    Sandbox box;
    ASSERT_TRUE(box.ready());
    if (const std::string why = closedToOthers(box); !why.empty()) GTEST_SKIP() << why;
    prepareForBkstart(box, demonstrationRun());
    ASSERT_EQ(chmod(box.root().c_str(), 0711), 0);
    ASSERT_EQ(chmod(box.work().c_str(), 0777), 0);
    const std::string victim = box.sibling() + "/shadow";
    box.put("../sibling/shadow", "root:secret\n");
    ASSERT_EQ(chmod(victim.c_str(), runner == 0 ? 0600 : 0666), 0);  // writable by the runner
    for (const char* name : {"BATSTART", "ERRLIST.TMP"}) {
      ASSERT_EQ(unlink(box.path(name).c_str()), 0);
      ASSERT_EQ(link(victim.c_str(), box.path(name).c_str()), 0) << name;
    }
    const mode_t umaskBefore = umask(022);
    const std::string programs = programsWithin(box);
    ASSERT_FALSE(programs.empty());
    const int status = runAs(runner, {programs + "/bkstart"}, box.work(), box.variables());
    umask(umaskBefore);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    EXPECT_EQ(fileContents(victim), "root:secret\n");
    const std::optional<FileIdentity> target = identityOf(victim);
    ASSERT_TRUE(target.has_value());
    for (const char* name : {"BATSTART", "ERRLIST.TMP"}) {
      const std::optional<FileIdentity> made = identityOf(box.path(name));
      ASSERT_TRUE(made.has_value()) << name;
      EXPECT_NE(made->inode, target->inode) << name << " is still the linked file";
      EXPECT_TRUE(S_ISREG(made->mode)) << name;
      EXPECT_EQ(made->owner, runner) << name;
      EXPECT_EQ(made->mode & 07777, 0644u) << name;
    }
    EXPECT_EQ(box.contents("ERRLIST.TMP"), listOf(demonstrationRun().list));
  }
}

// ---- Another user's list --------------------------------------------------------

// Another user makes ERRLIST.TMP first, writable by all, in a sticky folder, and rewrites
// it during the backup to list nothing. Root replaces it, as root may, whoever owns the
// folder; a user may not, and the report then takes that list for none of its own.
TEST(HostileFolderTest, AnotherUsersListInAStickyFolderIsNeitherWrittenNorBelieved) {
  if (geteuid() != 0) GTEST_SKIP() << "running as two other users needs root";
  const std::string allClear = "nightly.bat\r\n";
  const struct {
    const char* what;
    uid_t runner;
    uid_t folderOwner;
  } cases[] = {
      {"run by root in a folder of root's", 0, 0},
      {"run by root in a folder of a third user's", 0, kVictim},
      {"run by a user in a folder of root's", kVictim, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const uid_t runner = c.runner;
    Sandbox box;
    ASSERT_TRUE(box.ready());
    if (const std::string why = closedToOthers(box); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(chmod(box.root().c_str(), 0711), 0);
    ASSERT_EQ(chown(box.work().c_str(), c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(chmod(box.work().c_str(), 01777), 0);
    box.put("TAPE.LOG", "tape error\n");
    box.put("nightly.bat",
            "bkstart\n: backup /b=\"TAPE.LOG\"\ntouch BACKED-UP\n"
            // Waits 30 s at most: a test killed before it says so leaves no shell looping.
            "n=0; while [ ! -e REWRITTEN ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done\n"
            "bkreport\n");
    const std::string rewrite = "printf '" + allClear + "' > ERRLIST.TMP";
    const std::string programs = programsWithin(box);
    ASSERT_FALSE(programs.empty());
    ASSERT_EQ(runAs(kNobody, {"/bin/sh", "-c", "umask 0; printf 'x\\r\\n' > ERRLIST.TMP"},
                    box.work(), batchVariables(programs)),
              0);
    const std::optional<FileIdentity> planted = identityOf(box.path("ERRLIST.TMP"));
    ASSERT_TRUE(planted && planted->owner == kNobody && (planted->mode & 0777) == 0666);

    const pid_t night = fork();
    ASSERT_GE(night, 0);
    if (night == 0) {
      const int ended =
          runAs(runner, {"/bin/sh", "nightly.bat"}, box.work(), batchVariables(programs));
      _exit(WIFEXITED(ended) ? WEXITSTATUS(ended) : 125);
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!box.contents("BACKED-UP") && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // During the backup: into its own file, or over the runner's, which it may not touch.
    runAs(kNobody, {"/bin/sh", "-c", rewrite + " 2>/dev/null"}, box.work(),
          batchVariables(programs));
    box.put("REWRITTEN", "");
    int waited = -1;
    ASSERT_EQ(waitpid(night, &waited, 0), night);
    ASSERT_TRUE(WIFEXITED(waited));
    const int status = WEXITSTATUS(waited);
    const std::optional<FileIdentity> list = identityOf(box.path("ERRLIST.TMP"));
    ASSERT_TRUE(list.has_value());
    if (runner == 0) {
      EXPECT_EQ(status, 1) << "root's own list, with the log that holds a message";
      EXPECT_EQ(list->owner, 0u);
      EXPECT_EQ(box.contents("ERRLIST.TMP"), "nightly.bat\r\nTAPE.LOG\r\n");
    } else {
      EXPECT_EQ(status, 2) << "no verdict from another user's list";
      EXPECT_EQ(list->inode, planted->inode);
      EXPECT_EQ(list->owner, kNobody);
      EXPECT_EQ(box.contents("ERRLIST.TMP"), allClear) << "the runner wrote into it";
    }
  }
}

// ---- The metrics file -----------------------------------------------------------

// The runner may not write into the textfile folder (Debian's is root's, 0755), or
// another user's file stands at the name in a folder with the sticky bit: the report is
// as it would be, and a line says the metrics file was not written, and why.
TEST(HostileFolderTest, AMetricsFileTheRunnerCannotWriteIsToldOf) {
  if (geteuid() != 0) GTEST_SKIP() << "running as two other users needs root";
  const struct {
    const char* what;
    mode_t mode;
    bool planted;
    const char* why;
  } cases[] = {
      {"a folder of root's", 0755, false, "Permission denied"},
      {"another user's file in a sticky folder", 01777, true,
       "Operation not permitted (another user's file stands at that name)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    ASSERT_TRUE(box.ready());
    if (const std::string why = closedToOthers(box); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(chmod(box.root().c_str(), 0711), 0);
    ASSERT_EQ(chmod(box.work().c_str(), 0777), 0);
    const std::string metrics = box.root() + "/textfiles";
    ASSERT_EQ(mkdir(metrics.c_str(), c.mode), 0);
    ASSERT_EQ(chmod(metrics.c_str(), c.mode), 0);
    box.put("TAPE.LOG", "tape error\n");
    box.put("nightly.bat", "bkstart\n: backup /b=\"TAPE.LOG\"\nbkreport\n");
    const std::string file = metrics + "/" + platform::metricsFileName({"NIGHTLY.BAT", box.work()});
    const std::string programs = programsWithin(box);
    ASSERT_FALSE(programs.empty());
    if (c.planted) {
      ASSERT_EQ(runAs(kNobody, {"/bin/sh", "-c", "echo planted > '" + file + "'"}, box.work(),
                      batchVariables(programs)),
                0);
    }
    support::Variables variables = batchVariables(programs);
    variables["KESTREL_METRICS_DIR"] = metrics;
    const int status = runAs(kVictim, {"/bin/sh", "nightly.bat"}, box.work(), variables);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the report's own verdict";
    const std::string printed = fileContents(box.root() + "/output.txt").value_or("");
    EXPECT_NE(printed.find("*WARNING*  1 error log file contains a message."), std::string::npos)
        << printed;
    EXPECT_NE(
        printed.find("bkreport: the metrics file " + file + " was not written: " + c.why + "\n"),
        std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("warning: any user may write to") != std::string::npos,
              (c.mode & S_IWOTH) != 0)
        << printed;
    EXPECT_EQ(fileContents(file),
              c.planted ? std::optional<std::string>("planted\n") : std::nullopt);
  }
}

}  // namespace
}  // namespace faults
}  // namespace kestrel
