#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/work_directory.h"

namespace kestrel {
namespace e2e {
namespace {

using support::fakeClockLibrary;
using support::programDirectory;
using support::programPath;
using support::runCommand;
using support::RunOutcome;
using support::Variables;

// bkstart run by a shell as cron or a systemd timer runs it: no terminal, standard
// input empty, no screen to read back (no KESTREL_SCREEN, no TMUX, no console).
class UnattendedRunTest : public WorkDirectoryTest {
 protected:
  void SetUp() override {
    WorkDirectoryTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    put("A.LOG", "");
    put("B.LOG", "a message\n");
  }

  // A batch file in the work directory naming A.LOG and B.LOG, `lead` run first. The
  // backups are the shell's do-nothing command.
  void putBatchFile(const std::string& name, const std::string& lead = "") {
    put(name,
        "#!/bin/sh\n" + lead + "bkstart\n: backup /b=\"A.LOG\"\n: backup /b=\"B.LOG\"\nbkreport\n");
    ASSERT_EQ(chmod(path(name).c_str(), 0755), 0);
  }

  Variables unattended() const {
    return {{"PATH", programDirectory() + ":/usr/bin:/bin"},
            {"TZ", "UTC"},
            {"LD_PRELOAD", fakeClockLibrary()},
            {"FAKETIME", kTenOClock}};
  }

  // The command run in `directory` (the work directory when empty), with `extra` in the
  // environment; its standard output. It must end with `status`.
  std::string runUnattended(const std::vector<std::string>& command,
                            const std::string& directory = "", const Variables& extra = {},
                            int status = 0) const {
    Variables variables = unattended();
    variables.insert(extra.begin(), extra.end());
    RunOutcome outcome =
        runCommand(command, directory.empty() ? directory_ : directory, variables, 10);
    EXPECT_TRUE(outcome.exited) << (outcome.timedOut ? "timed out" : "killed");
    EXPECT_EQ(outcome.exitStatus, status);
    EXPECT_EQ(outcome.errors, "");
    return outcome.output;
  }
};

const char kWarning[] = " 1 error log file contains a message.";

std::string listOf(const std::string& batchName) { return batchName + "\r\nA.LOG\r\nB.LOG\r\n"; }

bool installed(const std::string& program) { return access(program.c_str(), X_OK) == 0; }

std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

TEST_F(UnattendedRunTest, EveryShellRunningTheScriptNamesTheBatchFile) {
  putBatchFile("nightly.bat");
  const std::vector<std::vector<std::string>> shells = {
      {"/bin/sh"},  {"/bin/bash"}, {"/bin/dash"},          {"/bin/rbash"},          {"/bin/zsh"},
      {"/bin/ksh"}, {"/bin/mksh"}, {"/bin/busybox", "sh"}, {"/bin/busybox", "ash"},
  };
  int tried = 0;
  for (std::vector<std::string> command : shells) {
    if (!installed(command[0])) continue;
    ++tried;
    std::string shown = command[0] + (command.size() > 1 ? " " + command[1] : "");
    put("ERRLIST.TMP", "OLD\r\n");
    command.push_back("nightly.bat");
    const std::string transcript = runUnattended(command);
    EXPECT_EQ(contents("ERRLIST.TMP"), listOf("nightly.bat")) << shown;
    EXPECT_NE(transcript.find("for: NIGHTLY.BAT"), std::string::npos) << shown << transcript;
    EXPECT_NE(transcript.find(kWarning), std::string::npos) << shown << transcript;
    EXPECT_NE(transcript.find("NIGHTLY.?LG"), std::string::npos) << shown << transcript;
  }
  EXPECT_GE(tried, 3);  // sh, bash and dash are on every Debian system
}

// The list names the script by its file name alone, however the shell was given it; the
// report's title and pattern are then those of that name.
TEST_F(UnattendedRunTest, TheListNamesTheScriptWithoutItsDirectory) {
  putBatchFile("nightly.bat");
  const struct {
    std::vector<std::string> command;
    std::string firstLine;
  } cases[] = {
      {{"/bin/bash", "./nightly.bat"}, "nightly.bat"},
      {{"./nightly.bat"}, "nightly.bat"},  // by its shebang: the kernel starts /bin/sh
      {{"/bin/sh", "-e", "--", "nightly.bat"}, "nightly.bat"},
      {{"/bin/bash", "--norc", "-o", "errexit", "nightly.bat"}, "nightly.bat"},
      {{"/bin/sh", path("nightly.bat")}, "nightly.bat"},
      {{"/bin/sh", "../" + baseName(directory_) + "/nightly.bat"}, "nightly.bat"},
  };
  for (const auto& c : cases) {
    put("ERRLIST.TMP", "OLD\r\n");
    const std::string transcript = runUnattended(c.command);
    const std::string shown = c.command.back();
    EXPECT_EQ(contents("ERRLIST.TMP"), listOf(c.firstLine)) << shown;
    EXPECT_NE(transcript.find("for: NIGHTLY.BAT"), std::string::npos) << shown << transcript;
    EXPECT_NE(transcript.find(kWarning), std::string::npos) << shown << transcript;
    EXPECT_NE(transcript.find("of the form: NIGHTLY.?LG where"), std::string::npos)
        << shown << transcript;
  }
}

// A script without an extension gets ".BAT", as a name typed at the prompt does, so the
// report reaches its verdict. Only the file name counts: a dot in a folder's name is
// no extension of the script's.
TEST_F(UnattendedRunTest, AScriptWithoutAnExtensionIsListedWithBat) {
  ASSERT_EQ(mkdir(path("backup.d").c_str(), 0755), 0);
  const Variables verdict = {{"KESTREL_EXIT_STATUS", "1"}};
  const struct {
    std::string file;  // in the work directory
    std::string started;
  } cases[] = {
      {"weekly", "weekly"},
      {"backup.d/weekly", "backup.d/weekly"},
      {"backup.d/weekly", path("backup.d/weekly")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.started);
    putBatchFile(c.file);
    put("ERRLIST.TMP", "OLD\r\n");
    const std::string transcript = runUnattended({"/bin/sh", c.started}, "", verdict, 1);
    EXPECT_EQ(contents("ERRLIST.TMP"), listOf("weekly.BAT"));
    EXPECT_NE(transcript.find("for: WEEKLY.BAT"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find(kWarning), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("of the form: WEEKLY.?LG where"), std::string::npos) << transcript;
  }
}

// The script is read as its shell reads it, through the shell's own handle of it, even
// when a file of the same name stands where the script has changed directory to.
TEST_F(UnattendedRunTest, AScriptThatChangesDirectoryIsReadAsItsShellReadsIt) {
  const std::string elsewhere = path("elsewhere");
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
  put("elsewhere/away.bat", ": backup /b=\"DECOY.LOG\"\n");
  putBatchFile("nightly.bat", "cd '" + directory_ + "'\n");
  runUnattended({"/bin/sh", path("nightly.bat")}, elsewhere);
  EXPECT_EQ(contents("ERRLIST.TMP"), listOf("nightly.bat"));

  putBatchFile("away.bat", "cd elsewhere\n");
  put("ERRLIST.TMP", "OLD\r\n");
  runUnattended({"/bin/sh", "away.bat"});
  EXPECT_EQ(contents("ERRLIST.TMP"), "OLD\r\n");
  EXPECT_EQ(contents("elsewhere/ERRLIST.TMP"), listOf("away.bat"));
  EXPECT_EQ(contents("elsewhere/BATSTART"), " 36000 \r\n");
}

// A script the shell reads from a pipe is never read by bkstart: every line of it is the
// shell's, so the backups and the report all run. Fed from the file itself, the shell
// holds the file, which bkstart reads on a handle of its own.
TEST_F(UnattendedRunTest, AScriptReadFromAPipeRunsWhole) {
  put("nightly.bat",
      "bkstart\ntouch BACKUP-RAN\n: backup /b=\"B.LOG\"\nbkreport\ntouch BATCH-ENDED\n");
  const struct {
    std::vector<std::string> command;
    std::string list;
  } cases[] = {
      {{"/bin/sh", "-c", "cat nightly.bat | /bin/bash /dev/stdin"}, "OLD\r\n"},
      {{"/bin/bash", "-c", "/bin/bash <(cat nightly.bat)"}, "OLD\r\n"},
      {{"/bin/sh", "-c", "cat nightly.bat | /bin/sh"}, "OLD\r\n"},
      {{"/bin/sh", "-c", "/bin/sh /dev/stdin < nightly.bat"}, "nightly.bat\r\nB.LOG\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command[2]);
    put("ERRLIST.TMP", "OLD\r\n");
    std::remove(path("BACKUP-RAN").c_str());
    std::remove(path("BATCH-ENDED").c_str());
    const std::string transcript = runUnattended(c.command);
    EXPECT_TRUE(contents("BACKUP-RAN"));
    EXPECT_TRUE(contents("BATCH-ENDED"));
    EXPECT_NE(transcript.find("KESTREL Report"), std::string::npos) << transcript;
    EXPECT_EQ(contents("ERRLIST.TMP"), c.list);
  }
}

TEST_F(UnattendedRunTest, AShellWithoutAScriptChangesNothing) {
  putBatchFile("nightly.bat");
  const std::vector<std::string> commands[] = {
      {"/bin/sh", "-c", "bkstart; bkreport"},
      {"/bin/bash", "-c", "bkstart; bkreport", "nightly.bat"},  // the name is only $0
  };
  for (const auto& command : commands) {
    put("ERRLIST.TMP", "OLD\r\n");
    RunOutcome outcome = runCommand(command, directory_, unattended(), 10);
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(contents("ERRLIST.TMP"), "OLD\r\n") << command[1];
  }
}

TEST_F(UnattendedRunTest, AParentThatIsNoShellChangesNothing) {
  putBatchFile("nightly.bat");
  put("ERRLIST.TMP", "OLD\r\n");
  RunOutcome outcome = runCommand({programPath("bkstart")}, directory_, unattended(), 10);
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output + outcome.errors, "");
  EXPECT_EQ(contents("BATSTART"), " 36000 \r\n");
  EXPECT_EQ(contents("ERRLIST.TMP"), "OLD\r\n");
}

// A shell of root runs the batch file, and bkstart runs under it as nobody (setpriv
// drops to 65534 with setresuid and execs it: no account is made). Another user's
// shell is never read, so nothing is listed.
TEST_F(UnattendedRunTest, AnotherUsersShellIsNotRead) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root, to run bkstart as another user under a shell of root";
  if (!installed("/usr/bin/setpriv")) GTEST_SKIP() << "needs setpriv (util-linux)";
  put("nightly.bat",
      "setpriv --reuid=65534 --regid=65534 --clear-groups bkstart\n"
      ": backup /b=\"A.LOG\"\n");
  ASSERT_EQ(chmod(directory_.c_str(), 0777), 0);  // where nobody may write the stamp
  const Variables variables = {{"PATH", programDirectory() + ":/usr/bin:/bin"}, {"TZ", "UTC"}};
  RunOutcome outcome = runCommand({"/bin/sh", "nightly.bat"}, directory_, variables, 10);
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output + outcome.errors, "");
  struct stat stamp;
  ASSERT_EQ(stat(path("BATSTART").c_str(), &stamp), 0) << "bkstart did not run";
  EXPECT_EQ(stamp.st_uid, 65534u);
  EXPECT_EQ(contents("ERRLIST.TMP"), std::nullopt);
}

TEST_F(UnattendedRunTest, AScreenThatCanBeReadBackStandsAlone) {
  putBatchFile("nightly.bat");
  put("other.bat", "backup /b=\"FROM.SCREEN\"\r\n");
  platform::ScreenImage image = platform::blankScreenImage(25, 80);
  const std::string prompt = "C:\\>other";
  for (size_t i = 0; i < prompt.size(); ++i) {
    image.at(11, static_cast<uint8_t>(i)).character = static_cast<uint8_t>(prompt[i]);
  }
  image.cursorRow = 12;
  Variables variables = unattended();
  variables["KESTREL_SCREEN"] = screenPath_;
  const struct {
    platform::ScreenImage screen;
    std::string list;
  } cases[] = {
      {image, "other.BAT\r\nFROM.SCREEN\r\n"},
      {platform::blankScreenImage(25, 80), "OLD\r\n"},  // the blank row names ".BAT"
  };
  for (const auto& c : cases) {
    showScreen(c.screen);
    put("ERRLIST.TMP", "OLD\r\n");
    runCommand({"/bin/sh", "nightly.bat"}, directory_, variables, 10);
    EXPECT_EQ(contents("ERRLIST.TMP"), c.list);
  }
}

}  // namespace
}  // namespace e2e
}  // namespace kestrel
