// Unattended runs, as Task Scheduler starts them: `cmd /c C:\BACKUP\nightly.bat` under
// Wine with no terminal and standard output a pipe. Each scenario runs again on Linux
// from `sh nightly.bat` with the same logs and the same clock: the work files, the exit
// status and the metrics file must be the same bytes, and the plain rows and the
// failing-log lines the same text (each host in its readers' own code page and line
// ends).

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/hosted/text/cp437.h"
#include "tests/support/program_run.h"
#include "tests/support/temporary_directory.h"
#include "tests/windows/wine_run.h"

namespace kestrel {
namespace windows {
namespace {

namespace fs = std::filesystem;

struct Scenario {
  std::string name;
  std::vector<std::string> logLines;          // the batch file's lines that name logs
  std::map<std::string, std::string> driveD;  // files on D:
  std::map<std::string, std::string> beside;  // files beside the batch file
  std::string startTime = "2026-11-02 01:00:00";
  std::string reportTime = "2026-11-02 03:14:00";
  std::vector<std::string> removedBetween;  // work files the batch file deletes
  std::string exitStatus;                   // KESTREL_EXIT_STATUS, empty: unset
  int expectedStatus = 0;
  int batchFailure = 0;  // a status the batch file ends with, handed to bkreport; 0: none
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

const Scenario kScenarios[] = {
    {"AllLogsEmpty",
     {R"(backup C:\ /b="D:\NIGHTLY.CLG")", R"(backup D:\ /b="NIGHTLY.DLG")"},
     {{"NIGHTLY.CLG", ""}},
     {{"NIGHTLY.DLG", ""}}},
    {"ALogFullAnotherEmpty",
     {R"(backup C:\ /b="D:\NIGHTLY.CLG")", R"(backup D:\ /b="nightly.dlg")"},
     {{"NIGHTLY.CLG", "disk read error\r\n"}},
     {{"NIGHTLY.DLG", ""}}},
    {"ALogMissingIsSkipped",
     {R"(x /b="D:\MISSING.CLG")", R"(y /b="NIGHTLY.DLG")"},
     {},
     {{"NIGHTLY.DLG", "1 file skipped\r\n"}}},
    {"AcrossMidnight",
     {R"(x /b="NIGHTLY.DLG")"},
     {},
     {{"NIGHTLY.DLG", ""}},
     "2026-11-02 23:59:50",
     "2026-11-03 00:14:00"},
    {"EveryFormOfTheOption",
     {R"(a /b="D:\A.LOG")", R"(b /b="D:\B.LOG)", R"(c /b=D:\C.LOG")", R"(d /B="D:\D.LOG")",
      R"(e /b="D:\E.LOG" /b="D:\F.LOG")", R"(f /b=)"},
     {{"A.LOG", "a"}, {"B.LOG", "bb"}, {"C.LOG", "ccc"}, {"D.LOG", "d"}, {"E.LOG", "e"}}},
    {"AListWithAnEmptyPath",
     {R"(x /b="")", R"(y /b="NIGHTLY.DLG")"},
     {},
     {{"NIGHTLY.DLG", "full"}}},
    {"DeviceNamesOpenNoFile", {R"(x /b="NUL")", R"(y /b="CON.LOG")", R"(z /b="D:\COM1")"}, {}, {}},
    {"AMissingList",
     {R"(x /b="NIGHTLY.DLG")"},
     {},
     {{"NIGHTLY.DLG", "x"}},
     "2026-11-02 01:00:00",
     "2026-11-02 03:14:00",
     {"ERRLIST.TMP"},
     "1",
     2},
    {"AMissingStamp",
     {R"(x /b="NIGHTLY.DLG")"},
     {},
     {{"NIGHTLY.DLG", ""}},
     "2026-11-02 01:00:00",
     "2026-11-02 03:14:00",
     {"BATSTART"},
     "1",
     0},
    {"TheVerdictAsExitStatusAllEmpty",
     {R"(x /b="NIGHTLY.DLG")"},
     {},
     {{"NIGHTLY.DLG", ""}},
     "2026-11-02 01:00:00",
     "2026-11-02 03:14:00",
     {},
     "1",
     0},
    {"TheVerdictAsExitStatusAMessage",
     {R"(x /b="NIGHTLY.DLG")"},
     {},
     {{"NIGHTLY.DLG", "x"}},
     "2026-11-02 01:00:00",
     "2026-11-02 03:14:00",
     {},
     "1",
     1},
    {"TheVerdictAsExitStatusNoVerdict",
     {R"(x /b="D:\NO\SUCH\FOLDER.LOG")"},
     {},
     {},
     "2026-11-02 01:00:00",
     "2026-11-02 03:14:00",
     {},
     "1",
     2},
    {"TheBatchFilesOwnFailure",
     {R"(x /b="NIGHTLY.DLG")"},
     {},
     {{"NIGHTLY.DLG", ""}},
     "2026-11-02 01:00:00",
     "2026-11-02 03:14:00",
     {},
     "1",
     3,
     7},
};

struct RunResult {
  support::RunOutcome outcome;
  std::map<std::string, std::string> workFiles;
  std::string metrics;
};

// The textfile collector's own check, where Debian's prometheus package gives promtool.
void expectPromtoolAccepts(const std::string& metrics) {
  if (!fs::exists("/usr/bin/promtool")) return;
  const std::string directory = support::makeTemporaryDirectory("kestrel_promtool");
  writeFile(directory + "/metrics.prom", metrics);
  const support::RunOutcome checked =
      support::runCommand({"/bin/sh", "-c", "/usr/bin/promtool check metrics < metrics.prom"},
                          directory, {{"PATH", "/usr/bin:/bin"}}, 30);
  fs::remove_all(directory);
  EXPECT_TRUE(checked.exited && checked.exitStatus == 0) << checked.output << checked.errors;
}

// What only differs by host: Linux names a log's host path beside its DOS one, and each
// host labels the metrics with its own folder (and hashes it into the file's name).
std::string withoutHostPaths(const std::string& output) {
  return std::regex_replace(output, std::regex(R"re( \(/[^\n]*\)(: ))re"), "$1");
}

// Where no console is, the text goes out in the code page a new console would have
// (Wine's OEM code page: 437) with CR LF line ends; Linux writes UTF-8 with LF.
std::string asLinuxWritesIt(const std::string& output) {
  std::string text;
  size_t start = 0;
  for (size_t end; (end = output.find("\r\n", start)) != std::string::npos; start = end + 2) {
    text += platform::cp437TextToUtf8(output.substr(start, end - start)) + "\n";
  }
  return text + platform::cp437TextToUtf8(output.substr(start));
}

bool everyLineEndsInCrLf(const std::string& output) {
  for (size_t at = output.find('\n'); at != std::string::npos; at = output.find('\n', at + 1)) {
    if (at == 0 || output[at - 1] != '\r') return false;
  }
  return output.empty() || output.back() == '\n';
}

std::string withoutFolders(const std::string& metrics) {
  const std::string labels =
      std::regex_replace(metrics, std::regex(R"re(folder="[^"]*")re"), "folder=\"FOLDER\"");
  return std::regex_replace(labels, std::regex(R"re(_[0-9a-f]{16}\.prom)re"), "_HASH.prom");
}

class UnattendedTest : public WineTestWithParam<Scenario> {
 protected:
  void fill(const Scenario& scenario, const std::string& backup, const std::string& driveD) {
    for (const auto& [name, content] : scenario.beside) writeFile(backup + "/" + name, content);
    for (const auto& [name, content] : scenario.driveD) writeFile(driveD + "/" + name, content);
  }

  RunResult collect(support::RunOutcome outcome, const std::string& backup,
                    const std::string& metrics) {
    RunResult result{std::move(outcome), {}, ""};
    for (const fs::directory_entry& entry : fs::directory_iterator(metrics)) {
      result.metrics += entry.path().filename().string() + ":\n" + fileContent(entry.path());
    }
    for (const char* name : {"BATSTART", "ERRLIST.TMP"}) {
      result.workFiles[name] = fileContent(backup + "/" + name);
    }
    return result;
  }

  RunResult runOnWindows(const Scenario& scenario) {
    const std::string backup = backupFolder("windows/backup");
    const std::string driveD = folder("windows/d");
    const std::string metrics = folder("windows/metrics");
    const std::string clock = root_ + "/windows/clock.rc";
    fill(scenario, backup, driveD);
    mapDriveD(wine_, driveD);
    writeFile(clock, "@" + scenario.startTime);
    std::string batch = "@echo off\r\nbkstart\r\n";
    batch += "echo @" + scenario.reportTime + ">" + windowsPathOf(clock) + "\r\n";
    for (const std::string& name : scenario.removedBetween) batch += "del " + name + "\r\n";
    for (const std::string& line : scenario.logLines) batch += "REM " + line + "\r\n";
    if (scenario.batchFailure != 0) {
      batch += "cmd /c exit " + std::to_string(scenario.batchFailure) + "\r\n";
      batch += "set KESTREL_BATCH_STATUS=%ERRORLEVEL%\r\n";
    }
    batch += "bkreport\r\n";
    writeFile(backup + "/nightly.bat", batch);
    support::Variables extra = fakeClockFrom(clock);
    extra["KESTREL_METRICS_DIR"] = windowsPathOf(metrics);
    if (!scenario.exitStatus.empty()) extra["KESTREL_EXIT_STATUS"] = scenario.exitStatus;
    return collect(runCmd(wine_, backup, R"(C:\BACKUP\nightly.bat)", extra), backup, metrics);
  }

  RunResult runOnLinux(const Scenario& scenario) {
    const std::string backup = folder("linux/backup");
    const std::string driveD = folder("linux/d");
    const std::string metrics = folder("linux/metrics");
    fill(scenario, backup, driveD);
    const std::string clocked = "LD_PRELOAD='" + support::fakeClockLibrary() + "' FAKETIME=";
    std::string script = "#!/bin/sh\n";
    script += clocked + "'" + scenario.startTime + "' " + support::programPath("bkstart") + "\n";
    for (const std::string& name : scenario.removedBetween) script += "rm -f " + name + "\n";
    for (const std::string& line : scenario.logLines) script += "# " + line + "\n";
    if (scenario.batchFailure != 0) {
      script += "sh -c 'exit " + std::to_string(scenario.batchFailure) + "'\n";
      script += "KESTREL_BATCH_STATUS=$? ";
    }
    script += clocked + "'" + scenario.reportTime + "' " + support::programPath("bkreport") + "\n";
    writeFile(backup + "/nightly.bat", script);
    support::Variables variables{{"PATH", "/usr/bin:/bin"},
                                 {"TZ", "UTC"},
                                 {"KESTREL_DRIVE_D", driveD},
                                 {"KESTREL_METRICS_DIR", metrics}};
    if (!scenario.exitStatus.empty()) variables["KESTREL_EXIT_STATUS"] = scenario.exitStatus;
    return collect(support::runCommand({"/bin/sh", "nightly.bat"}, backup, variables, 30), backup,
                   metrics);
  }
};

TEST_P(UnattendedTest, TheSameBytesAsOnLinux) {
  const Scenario& scenario = GetParam();
  const RunResult windows = runOnWindows(scenario);
  const RunResult linux = runOnLinux(scenario);
  ASSERT_TRUE(windows.outcome.exited) << windows.outcome.errors;
  ASSERT_TRUE(linux.outcome.exited) << linux.outcome.errors;
  EXPECT_EQ(asLinuxWritesIt(windows.outcome.output), withoutHostPaths(linux.outcome.output))
      << windows.outcome.errors;
  EXPECT_TRUE(everyLineEndsInCrLf(windows.outcome.output)) << windows.outcome.output;
  EXPECT_NE(windows.outcome.output.find("\xC9\xCD\xCD\xCDKESTREL Report"), std::string::npos);
  EXPECT_EQ(windows.workFiles, linux.workFiles);
  EXPECT_EQ(withoutFolders(windows.metrics), withoutFolders(linux.metrics));
  ASSERT_FALSE(windows.metrics.empty());
  expectPromtoolAccepts(windows.metrics.substr(windows.metrics.find('\n') + 1));
  EXPECT_EQ(windows.outcome.exitStatus, scenario.expectedStatus);
  EXPECT_EQ(linux.outcome.exitStatus, scenario.expectedStatus);
  if (scenario.batchFailure != 0) {
    EXPECT_NE(windows.outcome.output.find("The batch file ended with status " +
                                          std::to_string(scenario.batchFailure) + ".\r\n"),
              std::string::npos)
        << windows.outcome.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, UnattendedTest, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           return info.param.name;
                         });

// The ways of starting doc/windows.md lists, each as the command line of a cmd.exe that
// has no console: as Task Scheduler, a service or a remote shell starts it. cmd's own
// line is then all there is to go by: a batch file it names, with its extension or as
// cmd looks a bare name up, is found (its logs are there and empty: the verdict); one it
// only calls from another is not, and the list, left as it was, gives no verdict.
struct Start {
  std::string name;
  std::string commandLine;  // of the cmd.exe, exactly
  std::string list;         // ERRLIST.TMP after the run
};

void PrintTo(const Start& start, std::ostream* out) { *out << start.name; }

constexpr char kOldList[] = "weekly.bat\r\nWEEKLY.DLG\r\n";

const Start kStarts[] = {
    {"Nightly", "cmd /c nightly", "nightly.BAT\r\nNIGHTLY.DLG\r\n"},
    {"NightlyBat", "cmd /c nightly.bat", "nightly.bat\r\nNIGHTLY.DLG\r\n"},
    {"NightlyFull", "cmd /c nightly full", "nightly.BAT\r\nNIGHTLY.DLG\r\n"},
    {"NightlyBatFull", "cmd /c nightly.bat full", "nightly.bat\r\nNIGHTLY.DLG\r\n"},
    {"CalledFromAnother", "cmd /c outer.bat", kOldList},
    {"CmdC", R"(cmd /c cmd /c C:\BACKUP\nightly.bat)", "nightly.bat\r\nNIGHTLY.DLG\r\n"},
    {"AsTaskSchedulerStartsIt", R"(cmd.exe /c "C:\BACKUP\nightly.bat")",
     "nightly.bat\r\nNIGHTLY.DLG\r\n"},
    {"AsExplorerStartsIt", R"(cmd.exe /c ""C:\BACKUP\nightly.bat" ")",
     "nightly.bat\r\nNIGHTLY.DLG\r\n"},
    {"CmdCWithoutExtension", "cmd /c cmd /c nightly", "nightly.BAT\r\nNIGHTLY.DLG\r\n"},
};

using StartWithoutATerminalTest = WineTestWithParam<Start>;

TEST_P(StartWithoutATerminalTest, TheListNamesTheBatchFileCmdNames) {
  const Start& start = GetParam();
  const std::string backup = backupFolder();
  writeFile(backup + "/nightly.bat",
            "@echo off\r\nbkstart\r\nREM x /b=\"NIGHTLY.DLG\"\r\nbkreport\r\n");
  writeFile(backup + "/outer.bat", "@echo off\r\nREM y /b=\"OUTER.DLG\"\r\ncall nightly\r\n");
  writeFile(backup + "/ERRLIST.TMP", kOldList);
  support::Variables variables = wineVariables(wine_);
  variables["KESTREL_EXIT_STATUS"] = "1";
  const support::RunOutcome outcome = support::runCommand(
      {"/usr/bin/wine", backup + "/start_exactly.exe", start.commandLine}, backup, variables, 60);
  ASSERT_TRUE(outcome.exited) << outcome.errors;
  EXPECT_EQ(fileContent(backup + "/ERRLIST.TMP"), start.list) << outcome.output;
  if (start.list != kOldList) {
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.output;
  } else {
    // Older than the run's stamp: no verdict, whatever status cmd's call hands on.
    EXPECT_NE(outcome.exitStatus, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("No verdict: ERRLIST.TMP is older than BATSTART"),
              std::string::npos)
        << outcome.output;
  }
}

INSTANTIATE_TEST_SUITE_P(DocumentedStarts, StartWithoutATerminalTest, ::testing::ValuesIn(kStarts),
                         [](const ::testing::TestParamInfo<Start>& info) {
                           return info.param.name;
                         });

// The report's status passed on as INSTALL.txt and doc/windows.md say, for each verdict:
// kept across the commands after bkreport, and passed from a batch file that starts
// nightly.bat with cmd /c (not call, which would list the caller's logs).
using StatusPassedOnTest = WineTest;

TEST_F(StatusPassedOnTest, FromACmdStartedBatchFileAsDocumented) {
  const std::string backup = backupFolder();
  writeFile(backup + "/weekend.bat",
            "@echo off\r\ncmd /c C:\\BACKUP\\nightly.bat\r\nexit /b %ERRORLEVEL%\r\n");
  const struct {
    std::string night, listed, log;
    int status;
  } cases[] = {{"AllEmpty", "NIGHTLY.DLG", "", 0},
               {"AMessage", "NIGHTLY.DLG", "1 file skipped\r\n", 1},
               {"NoVerdict", "Q:\\NIGHTLY.QLG", "", 2}};
  for (const auto& c : cases) {
    writeFile(backup + "/nightly.bat",
              "@echo off\r\ncd /d \"%~dp0\"\r\nbkstart\r\nREM x /b=\"" + c.listed +
                  "\"\r\nbkreport\r\nset REPORT_STATUS=%ERRORLEVEL%\r\n"
                  "copy NIGHTLY.DLG NIGHTLY.OLD > nul\r\nexit /b %REPORT_STATUS%\r\n");
    writeFile(backup + "/NIGHTLY.DLG", c.log);
    const support::RunOutcome outcome =
        runCmd(wine_, backup, R"(C:\BACKUP\weekend.bat)", {{"KESTREL_EXIT_STATUS", "1"}});
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.exitStatus, c.status) << c.night << ":\n" << outcome.output;
    EXPECT_EQ(fileContent(backup + "/ERRLIST.TMP"), "nightly.bat\r\n" + c.listed + "\r\n")
        << c.night;
  }
}

}  // namespace
}  // namespace windows
}  // namespace kestrel
