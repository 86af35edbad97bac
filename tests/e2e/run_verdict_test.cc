// Tonight's run of weekly.bat, whose log holds a message, in a folder that still holds
// last night's stamp and list of another batch file, all empty: however the batch file
// is started, and whatever keeps bkstart from listing it, the report gives the true
// verdict or none at all, never an all-clear drawn from another run's files.

// In this file:
//   Tonight's folder: last night's work files, and the batch file that runs tonight.
//   What a night must give: the true verdict, or none with its reason.
//   Every way of starting: shells, pipes, paths, runners, a read-only folder, a folder
//     without unnamed files.
//   Wrappers: programs that only start bkstart.
//   Two batch files at once: one folder, overlapping runs.
//   A faked clock: no file moved into or out of the run.

#include <limits.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/work_directory.h"

namespace kestrel {
namespace e2e {
namespace {

using support::fakeClockLibrary;
using support::programDirectory;
using support::runCommand;
using support::RunOutcome;
using support::Variables;

// ---- Tonight's folder -----------------------------------------------------------

constexpr char kLastNightsList[] = "NIGHTLY.BAT\r\nNIGHT.LOG\r\n";
constexpr char kLastNightsStamp[] = " 3600 \r\n";
constexpr char kWarning[] = "1 error log file contains a message.";
constexpr int kDay = 86400;

bool installed(const std::string& program) { return access(program.c_str(), X_OK) == 0; }

// Back-dates a file by the kernel's clock, as last night's run left it.
void age(const std::string& path, int seconds) {
  timeval now;
  gettimeofday(&now, nullptr);
  const timeval then[2] = {{now.tv_sec - seconds, 0}, {now.tv_sec - seconds, 0}};
  ASSERT_EQ(utimes(path.c_str(), then), 0) << path;
}

class RunVerdictTest : public WorkDirectoryTest {
 protected:
  void SetUp() override {
    WorkDirectoryTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(mkdir(path("bin").c_str(), 0755), 0);
  }

  // A folder of its own for each way of starting the batch file, with tonight's logs
  // and last night's work files.
  std::string freshFolder(const std::string& name) {
    const std::string folder = path(name);
    EXPECT_EQ(mkdir(folder.c_str(), 0755), 0) << name;
    putIn(folder, "TAPE.LOG", "tape error\n");
    putIn(folder, "NIGHT.LOG", "");
    putIn(folder, "ERRLIST.TMP", kLastNightsList);
    putIn(folder, "BATSTART", kLastNightsStamp);
    age(folder + "/ERRLIST.TMP", kDay);
    age(folder + "/BATSTART", kDay);
    return folder;
  }

  static void putIn(const std::string& folder, const std::string& name, const std::string& bytes) {
    FILE* file = fopen((folder + "/" + name).c_str(), "wb");
    ASSERT_NE(file, nullptr) << folder << "/" << name;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
  }

  // weekly.bat in `folder`: `start` runs bkstart, `between` stands between the backup
  // and bkreport.
  static void putWeekly(const std::string& folder, const std::string& start = "bkstart",
                        const std::string& between = "", const std::string& log = "TAPE.LOG") {
    putIn(folder, "weekly.bat",
          "#!/bin/sh\n" + start + "\n: backup /b=\"" + log + "\"\n" + between + "bkreport\n");
    chmod((folder + "/weekly.bat").c_str(), 0755);
  }

  Variables night(const std::string& fakeTime = kTenOClock) const {
    return {{"PATH", programDirectory() + ":" + path("bin") + ":/usr/sbin:/usr/bin:/bin"},
            {"TZ", "UTC"},
            {"LD_PRELOAD", fakeClockLibrary()},
            {"FAKETIME", fakeTime},
            {"KESTREL_EXIT_STATUS", "1"}};
  }

  RunOutcome runNight(const std::vector<std::string>& command, const std::string& folder,
                      const std::string& fakeTime = kTenOClock) const {
    RunOutcome outcome = runCommand(command, folder, night(fakeTime), 20);
    EXPECT_TRUE(outcome.exited) << (outcome.timedOut ? "timed out" : "killed");
    return outcome;
  }
};

// ---- What a night must give -----------------------------------------------------

// What a night must give: the warning of the log that holds a message, or no verdict
// with the reason under the rows. Never status 0.
struct Verdict {
  bool warning;
  std::string reason;  // the reason line's text, for no verdict
};

const Verdict kTrueVerdict{true, ""};

void expectVerdict(const RunOutcome& outcome, const Verdict& expected, const std::string& what) {
  SCOPED_TRACE(what + "\n" + outcome.output + outcome.errors);
  EXPECT_EQ(outcome.output.find("All error log files are empty."), std::string::npos);
  if (expected.warning) {
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_NE(outcome.output.find(kWarning), std::string::npos);
    const size_t line = outcome.output.rfind("TAPE.LOG");
    EXPECT_NE(line, std::string::npos);
    EXPECT_NE(outcome.output.find(": 11 bytes\n", line), std::string::npos);
  } else {
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_NE(outcome.output.find("No verdict: " + expected.reason), std::string::npos);
  }
}

// ---- Every way of starting ------------------------------------------------------

struct Night {
  std::string what;
  std::function<std::vector<std::string>(const std::string& folder, const std::string& bin)>
      prepare;
  Verdict expected;
  std::string needs = "";  // a program the row cannot do without
  bool needsRoot = false;
};

TEST_F(RunVerdictTest, EveryWayOfStartingGivesTheTrueVerdictOrNone) {
  const std::string notThisRuns = "ERRLIST.TMP was not written by this run";
  const std::vector<Night> nights = {
      {"sh weekly.bat",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder);
         return std::vector<std::string>{"/bin/sh", "weekly.bat"};
       },
       kTrueVerdict},
      {"a script fed through a pipe",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder);
         return std::vector<std::string>{"/bin/sh", "-c", "cat weekly.bat | /bin/sh"};
       },
       {false, notThisRuns}},
      {"a script fed through a pipe by a runner script",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder);
         putIn(folder, "runner.sh", "# backup /b=\"RUNNER.LOG\"\ncat weekly.bat | /bin/sh\n");
         return std::vector<std::string>{"/bin/sh", "runner.sh"};
       },
       {false, notThisRuns}},
      {"both programs in subshells",
       [](const std::string& folder, const std::string&) {
         putIn(folder, "weekly.bat",
               "( bkstart; true )\n: backup /b=\"TAPE.LOG\"\n( bkreport; exit $? )\n");
         return std::vector<std::string>{"/bin/bash", "weekly.bat"};
       },
       kTrueVerdict},
      {"ksh93 weekly.bat",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder);
         return std::vector<std::string>{"/usr/bin/ksh93", "weekly.bat"};
       },
       kTrueVerdict, "/usr/bin/ksh93"},
      {"lksh weekly.bat",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder);
         return std::vector<std::string>{"/usr/bin/lksh", "weekly.bat"};
       },
       kTrueVerdict, "/usr/bin/lksh"},
      {"bash finds weekly.bat on PATH",
       [](const std::string& folder, const std::string& bin) {
         putWeekly(bin, "bkstart", "", folder + "/TAPE.LOG");
         return std::vector<std::string>{"/bin/bash", "weekly.bat"};
       },
       {true, ""}},
      {"a script path of 300 bytes",
       [](const std::string& folder, const std::string&) {
         const std::string deep =
             folder + "/" + std::string(140, 'a') + "/" + std::string(140, 'b');
         EXPECT_EQ(system(("mkdir -p '" + deep + "'").c_str()), 0);
         putWeekly(deep);
         return std::vector<std::string>{"/bin/sh", deep + "/weekly.bat"};
       },
       kTrueVerdict},
      {"a script that changes directory first, to a weekly.bat of its own",
       [](const std::string& folder, const std::string&) {
         EXPECT_EQ(mkdir((folder + "/a").c_str(), 0755), 0);
         EXPECT_EQ(mkdir((folder + "/b").c_str(), 0755), 0);
         putWeekly(folder + "/a", "cd ../b\nbkstart", "", "../TAPE.LOG");
         putIn(folder + "/b", "weekly.bat", ": backup /b=\"../NIGHT.LOG\"\n");
         putIn(folder + "/b", "ERRLIST.TMP", kLastNightsList);
         age(folder + "/b/ERRLIST.TMP", kDay);
         return std::vector<std::string>{"/bin/sh", "-c", "cd a && /bin/sh weekly.bat"};
       },
       kTrueVerdict},
      {"weekly.bat sourced by a runner",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder);
         putIn(folder, "run-backups.sh", ". ./weekly.bat\n");
         return std::vector<std::string>{"/bin/sh", "run-backups.sh"};
       },
       kTrueVerdict},
      {"a log path of 273 bytes",
       [](const std::string& folder, const std::string&) {
         const std::string deep = std::string(131, 'c') + "/" + std::string(132, 'd');
         EXPECT_EQ(system(("mkdir -p '" + folder + "/" + deep + "'").c_str()), 0);
         putIn(folder, deep + "/TAPE.LOG", "tape error\n");
         putIn(folder, "TAPE.LOG", "");
         putWeekly(folder, "bkstart", "", deep + "/TAPE.LOG");
         return std::vector<std::string>{"/bin/sh", "weekly.bat"};
       },
       {true, ""}},
      {"a log path as long as the host takes, 4,095 bytes",
       [](const std::string& folder, const std::string&) {
         const std::string name = "/TAPE.LOG";
         std::string deep = folder;
         for (size_t left = PATH_MAX - 1 - folder.size() - name.size(); left > 0;) {
           size_t part = std::min<size_t>(200, left - 1);
           if (left - 1 - part == 1) --part;  // no empty component at the end
           deep += "/" + std::string(part, 'd');
           left -= part + 1;
         }
         EXPECT_EQ(deep.size() + name.size(), PATH_MAX - 1u);
         EXPECT_EQ(system(("mkdir -p '" + deep + "'").c_str()), 0);
         putIn(deep, name.substr(1), "tape error\n");
         putIn(folder, "TAPE.LOG", "");
         putWeekly(folder, "bkstart", "", deep + name);
         return std::vector<std::string>{"/bin/sh", "weekly.bat"};
       },
       kTrueVerdict},
      {"the report from a script of the batch file's own",
       [](const std::string& folder, const std::string&) {
         putIn(folder, "report.sh", "bkreport\n");
         putIn(folder, "weekly.bat", "bkstart\n: backup /b=\"TAPE.LOG\"\nsh report.sh\n");
         return std::vector<std::string>{"/bin/sh", "weekly.bat"};
       },
       kTrueVerdict},
      {"a folder that makes no unnamed files, as on vfat, NFS or CIFS",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder);
         // Started by a shell: the launcher becomes a shell, and ends as a shell ends.
         return std::vector<std::string>{
             "/bin/sh", "-c",
             "exec '" + support::programPath("without_unnamed_files") + "' /bin/sh weekly.bat"};
       },
       kTrueVerdict, support::programPath("without_unnamed_files")},
      {"a read-only folder",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder);
         return std::vector<std::string>{"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                                         "mount --bind . . && mount -o remount,ro,bind . . && cd "
                                         "\"$PWD\" && /bin/sh weekly.bat"};
       },
       {false, notThisRuns},
       "/usr/bin/unshare",
       true},
  };
  int tried = 0;
  for (size_t i = 0; i < nights.size(); ++i) {
    const Night& n = nights[i];
    if (!n.needs.empty() && !installed(n.needs)) {
      if (getenv("CI") != nullptr) ADD_FAILURE() << n.what << ": " << n.needs << " is missing";
      continue;
    }
    if (n.needsRoot && geteuid() != 0) continue;
    ++tried;
    const std::string folder = freshFolder("night" + std::to_string(i));
    const std::vector<std::string> command = n.prepare(folder, path("bin"));
    expectVerdict(runNight(command, folder), n.expected, n.what);
  }
  EXPECT_GE(tried, 9);
}

// ---- Wrappers -------------------------------------------------------------------

// Programs that only start the next one stand between the shell and bkstart.
TEST_F(RunVerdictTest, AWrapperAroundBkstartHidesNoShell) {
  std::vector<std::string> wrappers = {"timeout 60", "flock LOCK", "nice",
                                       "setsid",     "env A=1",    "stdbuf -o0"};
  if (installed("/usr/bin/time")) wrappers.push_back("/usr/bin/time -o TIME.TXT");
  if (installed("/usr/bin/chronic")) wrappers.push_back("chronic");
  if (geteuid() == 0) wrappers.push_back("runuser -u root --");
  for (const std::string& wrapper : wrappers) {
    const std::string folder = freshFolder("wrapped" + std::to_string(&wrapper - &wrappers[0]));
    putWeekly(folder, wrapper + " bkstart");
    const RunOutcome outcome = runNight({"/bin/sh", "weekly.bat"}, folder);
    expectVerdict(outcome, kTrueVerdict, wrapper);
    EXPECT_NE(outcome.output.find("for: WEEKLY.BAT"), std::string::npos) << wrapper;
  }
}

// ---- Two batch files at once ----------------------------------------------------

// Two batch files in one folder, the second started while the first runs: the first's
// report finds the second's list, and takes it for no list of its own.
TEST_F(RunVerdictTest, TwoBatchFilesOverlappingInOneFolder) {
  const std::string folder = freshFolder("overlap");
  putIn(folder, "nightly.bat",
        "bkstart\n: backup /b=\"TAPE.LOG\"\ntouch STARTED\n"
        // Waits 30 s at most: a test killed before it says so leaves no shell looping.
        "n=0; while [ ! -e WEEKLY-DONE ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done\n"
        "bkreport\n");
  putIn(folder, "weekly.bat", "bkstart\n: backup /b=\"NIGHT.LOG\"\nbkreport\n");
  const pid_t nightly = fork();
  ASSERT_GE(nightly, 0);
  if (nightly == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    support::replaceProcess({"/bin/sh", "nightly.bat"}, night());
  }
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (access((folder + "/STARTED").c_str(), F_OK) != 0 &&
         std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const RunOutcome weekly = runNight({"/bin/sh", "weekly.bat"}, folder);
  EXPECT_EQ(weekly.exitStatus, 0);  // its own log is empty
  EXPECT_NE(weekly.output.find("for: WEEKLY.BAT"), std::string::npos) << weekly.output;
  putIn(folder, "WEEKLY-DONE", "");
  int status = 0;
  ASSERT_EQ(waitpid(nightly, &status, 0), nightly);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
}

// ---- A faked clock --------------------------------------------------------------

// The programs' clock is faked far from the kernel's, both ways: tonight's files still
// count as tonight's, and last night's never as tonight's.
TEST_F(RunVerdictTest, AFakedClockMovesNoFileIntoOrOutOfTheRun) {
  const std::vector<std::string> fakeTimes = {"2001-01-01 10:00:00", "2099-12-31 23:00:00", "+400d",
                                              "-400d"};
  for (const std::string& fakeTime : fakeTimes) {
    const std::string folder = freshFolder("clock" + std::to_string(&fakeTime - &fakeTimes[0]));
    putWeekly(folder);
    expectVerdict(runNight({"/bin/sh", "weekly.bat"}, folder, fakeTime), kTrueVerdict, fakeTime);

    putIn(folder, "report.bat", "#!/bin/sh\nbkreport\n");
    putIn(folder, "ERRLIST.TMP", "report.bat\r\nNIGHT.LOG\r\n");
    age(folder + "/ERRLIST.TMP", kDay);
    age(folder + "/BATSTART", kDay);
    const RunOutcome stale = runNight({"/bin/sh", "report.bat"}, folder, fakeTime);
    expectVerdict(stale, {false, "ERRLIST.TMP was not written by this run"}, fakeTime);
    EXPECT_NE(stale.output.find("Start time not available"), std::string::npos) << fakeTime;
    EXPECT_NE(stale.output.find("BATSTART was not written by this run"), std::string::npos);
  }
}

}  // namespace
}  // namespace e2e
}  // namespace kestrel
