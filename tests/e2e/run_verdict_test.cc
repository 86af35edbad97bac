// Tonight's run of weekly.bat, whose log holds a message, in a folder that still holds
// another batch file's stamp and list, all empty: yesterday's, or one written just
// before by another batch file. However the batch file is started, and whatever keeps
// bkstart from listing it, the report gives the true verdict or none at all, never an
// all-clear drawn from another run's files. Each is started as cron and systemd start
// one: by a parent that is no shell, with no terminal.

// In this file:
//   Tonight's folder: the other batch file's work files, and the batch file that runs.
//   What a night must give: the true verdict, or none with its reason.
//   Every way of starting: shells, pipes, -c, wrappers, helpers, runners, held files,
//     a read-only folder, a folder without unnamed files.
//   Last night's report the next morning, from a prompt, a script, sh -c or a pipe.
//   Two batch files of one name at once, in one folder.
//   A /proc of processes alone, and none at all.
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

constexpr char kYesterdaysList[] = "OLD.BAT\r\nNIGHT.LOG\r\n";
constexpr char kYesterdaysStamp[] = " 3600 \r\n";
constexpr char kWarning[] = "1 error log file contains a message.";
constexpr int kDay = 86400;

bool installed(const std::string& program) { return access(program.c_str(), X_OK) == 0; }

// Back-dates a file by the kernel's clock, as an earlier run left it.
void age(const std::string& path, int seconds) {
  timeval now;
  gettimeofday(&now, nullptr);
  const timeval then[2] = {{now.tv_sec - seconds, 0}, {now.tv_sec - seconds, 0}};
  ASSERT_EQ(utimes(path.c_str(), then), 0) << path;
}

void putIn(const std::string& folder, const std::string& name, const std::string& bytes) {
  FILE* file = fopen((folder + "/" + name).c_str(), "wb");
  ASSERT_NE(file, nullptr) << folder << "/" << name;
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

// weekly.bat in `folder`: `start` runs bkstart, `end` bkreport, `between` stands between
// the backup and the report.
void putWeekly(const std::string& folder, const std::string& start = "bkstart",
               const std::string& between = "", const std::string& log = "TAPE.LOG",
               const std::string& end = "bkreport") {
  putIn(folder, "weekly.bat",
        "#!/bin/sh\n" + start + "\n: backup /b=\"" + log + "\"\n" + between + end + "\n");
  chmod((folder + "/weekly.bat").c_str(), 0755);
}

// What the other batch file left in the folder.
enum class OtherRun {
  kYesterday,   // OLD.BAT's stamp and list of last night
  kJustBefore,  // other.bat's, run a moment before tonight's
};

class RunVerdictTest : public WorkDirectoryTest {
 protected:
  void SetUp() override {
    WorkDirectoryTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(mkdir(path("bin").c_str(), 0755), 0);
  }

  // A folder of its own for each way of starting the batch file, with tonight's logs
  // (TAPE.LOG holding `tapeLog`) and the other run's work files.
  std::string freshFolder(const std::string& name, OtherRun other,
                          const std::string& tapeLog = "tape error\n") {
    const std::string folder = path(name);
    EXPECT_EQ(mkdir(folder.c_str(), 0755), 0) << name;
    putIn(folder, "TAPE.LOG", tapeLog);
    putIn(folder, "NIGHT.LOG", "");
    if (other == OtherRun::kYesterday) {
      putIn(folder, "BATSTART", kYesterdaysStamp);
      putIn(folder, "ERRLIST.TMP", kYesterdaysList);
      age(folder + "/BATSTART", kDay);
      age(folder + "/ERRLIST.TMP", kDay);
    } else {
      putIn(folder, "other.bat", "bkstart\n: backup /b=\"NIGHT.LOG\"\n");
      const RunOutcome ran = runNight({"/bin/sh", "other.bat"}, folder);
      EXPECT_EQ(ran.exitStatus, 0) << ran.output << ran.errors;
      EXPECT_EQ(contentOf(folder + "/ERRLIST.TMP"), "other.bat\r\nNIGHT.LOG\r\n");
      // A file system's clock may tick coarsely: the next run's stamp is to come after.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return folder;
  }

  static std::string contentOf(const std::string& file) {
    std::string bytes;
    if (FILE* in = fopen(file.c_str(), "rb")) {
      char buffer[4096];
      size_t got;
      while ((got = fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, got);
      fclose(in);
    }
    return bytes;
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

// The warning of the log that holds a message, or no verdict with the reason under the
// rows. Never status 0, and never the all-clear but where the list names no log at all,
// whose box keeps its old words.
struct Verdict {
  enum Kind { kWarning, kNoVerdict, kEither } kind;
  std::string reason;  // the start of the reason line's text, for no verdict
  bool boxSaysAllEmpty = false;
  std::string orReason = "";              // another that is as true, where timing decides which
  std::string title = "for: WEEKLY.BAT";  // what the box's top border shows, for the warning
};

const Verdict kTrueVerdict{Verdict::kWarning, ""};
const Verdict kOlderThanStamp{Verdict::kNoVerdict, "ERRLIST.TMP is older than BATSTART"};

bool isWarning(const RunOutcome& outcome) {
  const size_t line = outcome.output.rfind("TAPE.LOG");
  return outcome.exitStatus == 1 && outcome.output.find(kWarning) != std::string::npos &&
         line != std::string::npos &&
         outcome.output.find(": 11 bytes\n", line) != std::string::npos;
}

// An empty reason takes any.
bool isNoVerdict(const RunOutcome& outcome, const Verdict& expected) {
  const auto says = [&](const std::string& reason) {
    return outcome.output.find("No verdict: " + reason) != std::string::npos;
  };
  return outcome.exitStatus == 2 &&
         (says(expected.reason) || (!expected.orReason.empty() && says(expected.orReason)));
}

void expectVerdict(const RunOutcome& outcome, const Verdict& expected, const std::string& what) {
  SCOPED_TRACE(what + "\n" + outcome.output + outcome.errors);
  if (!expected.boxSaysAllEmpty) {
    EXPECT_EQ(outcome.output.find("All error log files are empty."), std::string::npos);
  }
  EXPECT_NE(outcome.exitStatus, 0);
  switch (expected.kind) {
    case Verdict::kWarning:
      EXPECT_TRUE(isWarning(outcome));
      EXPECT_NE(outcome.output.find(expected.title), std::string::npos);
      break;
    case Verdict::kNoVerdict:
      EXPECT_TRUE(isNoVerdict(outcome, expected));
      break;
    case Verdict::kEither:
      EXPECT_TRUE(isWarning(outcome) || isNoVerdict(outcome, expected));
      break;
  }
}

void expectAllClear(const RunOutcome& outcome, const Verdict& expected, const std::string& what) {
  SCOPED_TRACE(what + "\n" + outcome.output + outcome.errors);
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_NE(outcome.output.find("All error log files are empty."), std::string::npos);
  EXPECT_NE(outcome.output.find(expected.title), std::string::npos);
}

// ---- Every way of starting ------------------------------------------------------

// The rows that wait between a night's work files and a later shell wait 3.5 s: more
// than the two seconds' grace for coarse file times, and the second by which a process's
// start, counted from a boot time /proc gives in whole seconds, may read early.

struct Night {
  std::string what;
  std::function<std::vector<std::string>(const std::string& folder, const std::string& bin)>
      prepare;
  Verdict expected;
  std::vector<std::string> needs = {};  // programs the row cannot do without
  bool needsRoot = false;
};

// Both programs run by `wrapper` in weekly.bat.
Night wrappedNight(const std::string& what, const std::string& wrapper,
                   std::vector<std::string> needs = {}) {
  return {what,
          [wrapper](const std::string& folder, const std::string&) {
            putWeekly(folder, wrapper + " bkstart", "", "TAPE.LOG", wrapper + " bkreport");
            return std::vector<std::string>{"/bin/sh", "weekly.bat"};
          },
          kTrueVerdict, std::move(needs)};
}

// weekly.bat's commands given to `shell` as a -c string: it runs the last in its place.
Night commandStringNight(const std::string& shell) {
  return {
      shell + " -c with the batch file's commands",
      [shell](const std::string&, const std::string&) {
        return std::vector<std::string>{shell, "-c", "bkstart; : backup /b=\"TAPE.LOG\"; bkreport"};
      },
      kOlderThanStamp,
      {shell}};
}

// weekly.bat sourced by a runner script under `shell`.
Night sourcedNight(const std::string& shell, const Verdict& expected) {
  return {"weekly.bat sourced by a runner under " + shell,
          [shell](const std::string& folder, const std::string&) {
            putWeekly(folder);
            putIn(folder, "run-backups.sh", ". ./weekly.bat\n");
            return std::vector<std::string>{shell, "run-backups.sh"};
          },
          expected,
          {shell}};
}

// weekly.bat holding a settings file open, by `open`, under `shell`.
Night heldSettingsNight(const std::vector<std::string>& shell, const std::string& open) {
  return {"a settings file held open under " + shell.back() + " (" + open + ")",
          [shell, open](const std::string& folder, const std::string&) {
            putIn(folder, "settings.conf", "tape=/dev/st0\n");
            putWeekly(folder, open + "\nbkstart");
            std::vector<std::string> command = shell;
            command.push_back("weekly.bat");
            return command;
          },
          kTrueVerdict,
          {shell.front()}};
}

std::vector<Night> everyWayOfStarting() {
  const std::string notThisRuns = "ERRLIST.TMP was written before this run of WEEKLY.BAT began.";

  return {
      {"sh weekly.bat",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder);
         return std::vector<std::string>{"/bin/sh", "weekly.bat"};
       },
       kTrueVerdict},
      {"posh weekly.bat",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder);
         return std::vector<std::string>{"/usr/bin/posh", "weekly.bat"};
       },
       kTrueVerdict,
       {"/usr/bin/posh"}},
      {"ksh93 weekly.bat",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder);
         return std::vector<std::string>{"/usr/bin/ksh93", "weekly.bat"};
       },
       kTrueVerdict,
       {"/usr/bin/ksh93"}},
      {"lksh weekly.bat",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder);
         return std::vector<std::string>{"/usr/bin/lksh", "weekly.bat"};
       },
       kTrueVerdict,
       {"/usr/bin/lksh"}},
      {"the script fed through a pipe",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder);
         return std::vector<std::string>{"/bin/sh", "-c", "cat weekly.bat | /bin/sh"};
       },
       kOlderThanStamp},
      // Descriptors below 10 are a script's own redirections, never a file a shell reads
      // its commands from.
      {"a script fed through a pipe that holds another batch file on descriptor 3",
       [](const std::string& folder, const std::string&) {
         putIn(folder, "other.bat", "bkstart\n: backup /b=\"NIGHT.LOG\"\nbkreport\n");
         putWeekly(folder, "exec 3<other.bat\nbkstart");
         return std::vector<std::string>{"/bin/sh", "-c", "cat weekly.bat | /bin/sh"};
       },
       kOlderThanStamp},
      {"the script on standard input",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder);
         return std::vector<std::string>{"/bin/sh", "-c", "/bin/sh -s < weekly.bat"};
       },
       kOlderThanStamp},
      {"the script as a -c string",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder);
         return std::vector<std::string>{"/bin/sh", "-c", "/bin/sh -c \"$(cat weekly.bat)\""};
       },
       kOlderThanStamp},
      commandStringNight("/bin/bash"),
      commandStringNight("/usr/bin/zsh"),
      commandStringNight("/usr/bin/ksh93"),
      wrappedNight("busybox time around both programs", "busybox time", {"/usr/bin/busybox"}),
      wrappedNight("faketime around both programs", "faketime -f +0", {"/usr/bin/faketime"}),
      wrappedNight("unshare -f around both programs", "unshare -f", {"/usr/bin/unshare"}),
      wrappedNight("a Perl retry wrapper around both programs",
                   "perl -e 'exit(system(@ARGV) >> 8)'", {"/usr/bin/perl"}),
      // setsid -f leaves bkstart running beside the batch file, under another parent at
      // once or a moment later: whatever the report finds then, it is no all-clear.
      {"setsid -f around bkstart",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder, "setsid -f bkstart");
         return std::vector<std::string>{"/bin/sh", "weekly.bat"};
       },
       {Verdict::kEither, ""},
       {"/usr/bin/setsid"}},
      {"weekly.bat sourced at an interactive prompt",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder);
         return std::vector<std::string>{"/bin/bash", "--norc", "-i", "-c", ". ./weekly.bat"};
       },
       kOlderThanStamp},
      sourcedNight("/bin/bash", kOlderThanStamp),
      sourcedNight("/usr/bin/ksh93", kOlderThanStamp),
      sourcedNight("/bin/dash", kTrueVerdict),
      {"a helper script around each program",
       [](const std::string& folder, const std::string&) {
         putIn(folder, "log-run",
               "#!/bin/sh\necho \"$1 begins\" >> RUN.TXT\n\"$@\"\nstatus=$?\n"
               "echo \"$1 ends with $status\" >> RUN.TXT\nexit $status\n");
         chmod((folder + "/log-run").c_str(), 0755);
         putWeekly(folder, "./log-run bkstart", "", "TAPE.LOG", "./log-run bkreport");
         return std::vector<std::string>{"/bin/sh", "weekly.bat"};
       },
       kTrueVerdict},
      heldSettingsNight({"/usr/bin/zsh"}, "exec {cfg}<settings.conf"),
      heldSettingsNight({"/usr/bin/ksh93"}, "exec {cfg}<settings.conf"),
      heldSettingsNight({"/usr/bin/busybox", "sh"}, "exec 12<settings.conf"),
      {"a launcher that leaves a file open",
       [](const std::string& folder, const std::string&) {
         putIn(folder, "settings.conf", "tape=/dev/st0\n");
         putWeekly(folder);
         return std::vector<std::string>{"/bin/bash", "-c",
                                         "exec 13<settings.conf; exec /bin/sh weekly.bat"};
       },
       kTrueVerdict},
      {"both programs in subshells",
       [](const std::string& folder, const std::string&) {
         putIn(folder, "weekly.bat",
               "( bkstart; true )\n: backup /b=\"TAPE.LOG\"\n( bkreport; exit $? )\n");
         return std::vector<std::string>{"/bin/bash", "weekly.bat"};
       },
       kTrueVerdict},
      {"bash finds weekly.bat on PATH",
       [](const std::string& folder, const std::string& bin) {
         putWeekly(bin, "bkstart", "", folder + "/TAPE.LOG");
         return std::vector<std::string>{"/bin/bash", "weekly.bat"};
       },
       kTrueVerdict},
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
         putIn(folder + "/b", "ERRLIST.TMP", kYesterdaysList);
         age(folder + "/b/ERRLIST.TMP", kDay);
         return std::vector<std::string>{"/bin/sh", "-c", "cd a && /bin/sh weekly.bat"};
       },
       kTrueVerdict},
      {"a batch file name of 255 bytes, the longest a file name has",
       [](const std::string& folder, const std::string&) {
         const std::string name = std::string(251, 'w') + ".bat";
         putWeekly(folder);
         EXPECT_EQ(rename((folder + "/weekly.bat").c_str(), (folder + "/" + name).c_str()), 0);
         return std::vector<std::string>{"/bin/sh", name};
       },
       {Verdict::kWarning, "", false, "", "for: " + std::string(50, 'W')}},
      // A file system that keeps times to two seconds may date the work files up to two
      // seconds before the shell that wrote them began.
      {"work files dated as a file system of two-second times dates them",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder,
                   "started=$(env -u LD_PRELOAD date +%s.%N)\nbkstart\n"
                   "env -u LD_PRELOAD touch -d @$(awk \"BEGIN { printf \\\"%.3f\\\", "
                   "$started - 1.5 }\") BATSTART ERRLIST.TMP");
         return std::vector<std::string>{"/bin/sh", "weekly.bat"};
       },
       kTrueVerdict},
      {"a log path of 273 bytes",
       [](const std::string& folder, const std::string&) {
         const std::string deep = std::string(131, 'c') + "/" + std::string(132, 'd');
         EXPECT_EQ(system(("mkdir -p '" + folder + "/" + deep + "'").c_str()), 0);
         EXPECT_EQ(
             rename((folder + "/TAPE.LOG").c_str(), (folder + "/" + deep + "/TAPE.LOG").c_str()),
             0);
         putIn(folder, "TAPE.LOG", "");
         putWeekly(folder, "bkstart", "", deep + "/TAPE.LOG");
         return std::vector<std::string>{"/bin/sh", "weekly.bat"};
       },
       kTrueVerdict},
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
         EXPECT_EQ(rename((folder + name).c_str(), (deep + name).c_str()), 0);
         putIn(folder, "TAPE.LOG", "");
         putWeekly(folder, "bkstart", "", deep + name);
         return std::vector<std::string>{"/bin/sh", "weekly.bat"};
       },
       kTrueVerdict},
      {"the report from a script of the batch file's own, seconds later",
       [](const std::string& folder, const std::string&) {
         putIn(folder, "report.sh", "bkreport\n");
         putIn(folder, "weekly.bat",
               "bkstart\n: backup /b=\"TAPE.LOG\"\nsleep 3.5\nsh report.sh\n");
         return std::vector<std::string>{"/bin/sh", "weekly.bat"};
       },
       kTrueVerdict},
      {"a list that names no log",
       [](const std::string& folder, const std::string&) {
         putIn(folder, "weekly.bat", "bkstart\n: backup, its log unnamed\nbkreport\n");
         return std::vector<std::string>{"/bin/sh", "weekly.bat"};
       },
       {Verdict::kNoVerdict, "ERRLIST.TMP names no error log.", true}},
      {"a folder that makes no unnamed files, as on vfat, NFS or CIFS",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder);
         // Started by a shell: the launcher becomes a shell, and ends as a shell ends.
         return std::vector<std::string>{
             "/bin/sh", "-c",
             "exec '" + support::programPath("without_unnamed_files") + "' /bin/sh weekly.bat"};
       },
       kTrueVerdict,
       {support::programPath("without_unnamed_files")}},
      {"a read-only folder",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder);
         return std::vector<std::string>{"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                                         "mount --bind . . && mount -o remount,ro,bind . . && cd "
                                         "\"$PWD\" && /bin/sh weekly.bat"};
       },
       // A list written a moment before the run began may fall in the allowance for
       // coarse file times; its batch name gives it away.
       {Verdict::kNoVerdict, notThisRuns, false, "ERRLIST.TMP is the list of other.bat"},
       {"/usr/bin/unshare"},
       true},
      // Last night's run wrote its list after the runner started; since then the batch
      // file has named a new log, and tonight's bkstart cannot write: the list is older
      // than tonight's run of weekly.bat, and its logs are not tonight's.
      {"a long-lived runner on a night when bkstart cannot write",
       [](const std::string& folder, const std::string&) {
         putWeekly(folder, "bkstart", "", "NIGHT.LOG");
         putIn(
             folder, "runner.sh",
             "sh weekly.bat > last-night.txt; sleep 3.5\n"
             "sed -i s/NIGHT.LOG/TAPE.LOG/ weekly.bat\n"
             "mount --bind . . && mount -o remount,ro,bind . . && cd \"$PWD\" && sh weekly.bat\n");
         return std::vector<std::string>{"/usr/bin/unshare", "-m", "/bin/sh", "runner.sh"};
       },
       {Verdict::kNoVerdict, notThisRuns},
       {"/usr/bin/unshare"},
       true},
  };
}

TEST_F(RunVerdictTest, EveryWayOfStartingGivesTheTrueVerdictOrNone) {
  const std::vector<Night> nights = everyWayOfStarting();
  int tried = 0;
  for (size_t i = 0; i < nights.size(); ++i) {
    const Night& n = nights[i];
    bool missing = false;
    for (const std::string& program : n.needs) missing = missing || !installed(program);
    if (missing) {
      if (getenv("CI") != nullptr) ADD_FAILURE() << n.what << ": a program it needs is missing";
      continue;
    }
    if (n.needsRoot && geteuid() != 0) continue;
    ++tried;
    for (const OtherRun other : {OtherRun::kYesterday, OtherRun::kJustBefore}) {
      const bool yesterday = other == OtherRun::kYesterday;
      const std::string folder =
          freshFolder("night" + std::to_string(i) + (yesterday ? "y" : "j"), other);
      const std::vector<std::string> command = n.prepare(folder, path("bin"));
      expectVerdict(runNight(command, folder), n.expected,
                    n.what + (yesterday ? ", beside yesterday's list" : ", beside a fresh list"));
    }
  }
  EXPECT_GE(tried, 20);
}

// The rule costs no good night: wherever tonight's verdict is found, empty logs give the
// all-clear.
TEST_F(RunVerdictTest, EveryEverydayWayGivesTheAllClearOnAGoodNight) {
  const std::vector<Night> nights = everyWayOfStarting();
  for (size_t i = 0; i < nights.size(); ++i) {
    const Night& n = nights[i];
    bool missing = false;
    for (const std::string& program : n.needs) missing = missing || !installed(program);
    if (n.expected.kind != Verdict::kWarning || missing || (n.needsRoot && geteuid() != 0)) {
      continue;
    }
    const std::string folder = freshFolder("good" + std::to_string(i), OtherRun::kYesterday, "");
    const std::vector<std::string> command = n.prepare(folder, path("bin"));
    expectAllClear(runNight(command, folder), n.expected, n.what);
  }
}

// Programs that only start the next one stand between the shell and bkstart.
TEST_F(RunVerdictTest, AWrapperAroundBkstartHidesNoShell) {
  std::vector<std::string> wrappers = {"timeout 60", "flock LOCK", "nice",
                                       "setsid",     "env A=1",    "stdbuf -o0"};
  if (installed("/usr/bin/time")) wrappers.push_back("/usr/bin/time -o TIME.TXT");
  if (installed("/usr/bin/chronic")) wrappers.push_back("chronic");
  if (geteuid() == 0) wrappers.push_back("runuser -u root --");
  for (const std::string& wrapper : wrappers) {
    const std::string folder =
        freshFolder("wrapped" + std::to_string(&wrapper - &wrappers[0]), OtherRun::kYesterday);
    putWeekly(folder, wrapper + " bkstart");
    const RunOutcome outcome = runNight({"/bin/sh", "weekly.bat"}, folder);
    expectVerdict(outcome, kTrueVerdict, wrapper);
    EXPECT_NE(outcome.output.find("for: WEEKLY.BAT"), std::string::npos) << wrapper;
  }
}

// ---- Last night's report the next morning ---------------------------------------

// With no batch file of a run above it, the report shows the stamp and list as they
// stand: looked at from anywhere, last night's report is last night's verdict.
TEST_F(RunVerdictTest, LastNightsReportOnRequestTheNextMorning) {
  const std::string folder = freshFolder("morning", OtherRun::kYesterday);
  putWeekly(folder);
  expectVerdict(runNight({"/bin/sh", "weekly.bat"}, folder), kTrueVerdict, "last night");
  age(folder + "/BATSTART", 8 * 3600 + 60);
  age(folder + "/ERRLIST.TMP", 8 * 3600);
  putIn(folder, "check.sh", "bkreport\n");
  const struct {
    const char* what;
    std::vector<std::string> command;
  } mornings[] = {
      {"a prompt", {"/bin/bash", "--norc", "-i", "-c", "bkreport"}},
      {"a script", {"/bin/sh", "check.sh"}},
      {"sh -c", {"/bin/sh", "-c", "bkreport; exit $?"}},
      {"a pipe into sh", {"/bin/sh", "-c", "echo bkreport | /bin/sh"}},
  };
  for (const auto& morning : mornings) {
    expectVerdict(runNight(morning.command, folder), kTrueVerdict, morning.what);
  }
}

// ---- Two batch files of one name --------------------------------------------------

// site1/nightly.bat and site2/nightly.bat in one work folder, the second started while
// the first runs: the first's report finds the second's list, of the right name but not
// of its logs, and takes it for no list of its own.
TEST_F(RunVerdictTest, TwoBatchFilesOfOneNameOverlappingInOneFolder) {
  const std::string folder = freshFolder("overlap", OtherRun::kYesterday);
  for (const char* site : {"site1", "site2"}) ASSERT_EQ(mkdir(path(site).c_str(), 0755), 0);
  putIn(path("site1"), "nightly.bat",
        "cd " + folder +
            "\nbkstart\n: backup /b=\"TAPE.LOG\"\ntouch STARTED\n"
            // Waits 30 s at most: a test killed before it says so leaves no shell looping.
            "n=0; while [ ! -e SITE2-DONE ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done\n"
            "bkreport\n");
  putIn(path("site2"), "nightly.bat",
        "cd " + folder + "\nbkstart\n: backup /b=\"NIGHT.LOG\"\nbkreport\n");
  const pid_t site1 = fork();
  ASSERT_GE(site1, 0);
  if (site1 == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    support::replaceProcess({"/bin/sh", path("site1") + "/nightly.bat"}, night());
  }
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (access((folder + "/STARTED").c_str(), F_OK) != 0 &&
         std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const RunOutcome site2 = runNight({"/bin/sh", path("site2") + "/nightly.bat"}, folder);
  EXPECT_EQ(site2.exitStatus, 0) << site2.output;  // its own log is empty
  putIn(folder, "SITE2-DONE", "");
  int status = 0;
  ASSERT_EQ(waitpid(site1, &status, 0), site1);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
}

// ---- A /proc of processes alone, and none -----------------------------------------

// ProcSubset=pid, as a hardened service mounts it: no /proc/stat, and the run is found
// all the same. With no /proc at all, none is known, and the report says so.
TEST_F(RunVerdictTest, AProcOfProcessesAloneAndNone) {
  if (geteuid() != 0 || !installed("/usr/bin/unshare")) GTEST_SKIP() << "needs root and unshare";
  const std::string subset = freshFolder("subset", OtherRun::kYesterday);
  putWeekly(subset);
  expectVerdict(runNight({"/usr/bin/unshare", "-m", "--propagation", "private", "/bin/sh", "-c",
                          "mount -t proc -o subset=pid proc /proc && test ! -e /proc/stat && "
                          "/bin/sh weekly.bat"},
                         subset),
                kTrueVerdict, "subset=pid");

  const std::string none = freshFolder("none", OtherRun::kYesterday);
  putWeekly(none);
  const RunOutcome outcome = runNight({"/usr/bin/unshare", "-m", "--propagation", "private",
                                       "/bin/sh", "-c", "umount -l /proc && /bin/sh weekly.bat"},
                                      none);
  expectVerdict(outcome, kOlderThanStamp, "no /proc");
  EXPECT_NE(outcome.output.find("The batch file that runs is not known: /proc could not be read."),
            std::string::npos)
      << outcome.output;
}

// ---- A faked clock --------------------------------------------------------------

// The programs' clock is faked far from the kernel's, both ways: tonight's files still
// count as tonight's, and last night's never as tonight's.
TEST_F(RunVerdictTest, AFakedClockMovesNoFileIntoOrOutOfTheRun) {
  const std::vector<std::string> fakeTimes = {"2001-01-01 10:00:00", "2099-12-31 23:00:00", "+400d",
                                              "-400d"};
  for (const std::string& fakeTime : fakeTimes) {
    const std::string folder =
        freshFolder("clock" + std::to_string(&fakeTime - &fakeTimes[0]), OtherRun::kYesterday);
    putWeekly(folder);
    expectVerdict(runNight({"/bin/sh", "weekly.bat"}, folder, fakeTime), kTrueVerdict, fakeTime);

    // A batch file whose bkstart did not run tonight: what stands is last night's.
    putIn(folder, "report.bat", "#!/bin/sh\n# bkstart ran last night\n: bkstart\nbkreport\n");
    putIn(folder, "ERRLIST.TMP", "report.bat\r\nNIGHT.LOG\r\n");
    age(folder + "/ERRLIST.TMP", kDay);
    age(folder + "/BATSTART", kDay);
    const RunOutcome stale = runNight({"/bin/sh", "report.bat"}, folder, fakeTime);
    expectVerdict(stale, {Verdict::kNoVerdict, "ERRLIST.TMP was written before this run"},
                  fakeTime);
    EXPECT_NE(stale.output.find("Start time not available"), std::string::npos) << fakeTime;
    EXPECT_NE(stale.output.find("BATSTART was not written by this run"), std::string::npos);
  }
}

}  // namespace
}  // namespace e2e
}  // namespace kestrel
