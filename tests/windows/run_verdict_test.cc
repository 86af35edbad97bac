// Tonight's nightly.bat under Wine, whose log holds a message, in C:\BACKUP beside the
// list and stamp weekly.bat left there yesterday, all empty: started the ways Windows
// starts a batch file that the cmd above it does not name plainly, the report gives the
// true verdict or none, never an all-clear drawn from weekly's list, and never files
// its metrics under weekly.bat.

#include <sys/time.h>

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/program_run.h"
#include "tests/windows/wine_run.h"

namespace kestrel {
namespace windows {
namespace {

namespace fs = std::filesystem;

constexpr int kDay = 86400;

void age(const std::string& path, int seconds) {
  timeval now;
  gettimeofday(&now, nullptr);
  const timeval then[2] = {{now.tv_sec - seconds, 0}, {now.tv_sec - seconds, 0}};
  ASSERT_EQ(utimes(path.c_str(), then), 0) << path;
}

// The body of a batch file that runs in its own folder and names one log.
std::string batchFile(const std::string& log) {
  return "@echo off\r\ncd /d \"%~dp0\"\r\nbkstart\r\nrem backup /b=\"" + log + "\"\r\nbkreport\r\n";
}

class WindowsRunVerdictTest : public WineTest {
 protected:
  void SetUp() override {
    WineTest::SetUp();
    if (!setUpWentOn()) return;
    backup_ = folder("backup");
    metrics_ = folder("metrics");
    copyPrograms(wine_, backup_);
    mapBackupFolder(wine_, backup_);
    writeFile(backup_ + "/NIGHTLY.DLG", "tape error\r\n");
    writeFile(backup_ + "/WEEKLY.DLG", "");
    // Weekly's night, yesterday: its list, its stamp and its metrics file.
    writeFile(backup_ + "/weekly.bat", batchFile("WEEKLY.DLG"));
    const support::RunOutcome weekly = run(R"(C:\BACKUP\weekly.bat)");
    ASSERT_EQ(weekly.exitStatus, 0) << weekly.output << weekly.errors;
    ASSERT_EQ(fileContent(backup_ + "/ERRLIST.TMP"), "weekly.bat\r\nWEEKLY.DLG\r\n");
    age(backup_ + "/BATSTART", kDay);
    age(backup_ + "/ERRLIST.TMP", kDay);
    weeklysMetrics_ = metricsFiles();
    ASSERT_EQ(weeklysMetrics_.size(), 1u);
  }

  support::RunOutcome run(const std::string& command, const std::string& directory = "") {
    return runCmd(wine_, directory.empty() ? backup_ : directory, command,
                  {{"KESTREL_EXIT_STATUS", "1"}, {"KESTREL_METRICS_DIR", windowsPathOf(metrics_)}});
  }

  std::map<std::string, std::string> metricsFiles() const {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(metrics_)) {
      files[entry.path().filename().string()] = fileContent(entry.path());
    }
    return files;
  }

  // Weekly's metrics file as yesterday left it: tonight's night is never filed there.
  void expectWeeklysMetricsUntouched() {
    const std::map<std::string, std::string> now = metricsFiles();
    for (const auto& [name, content] : weeklysMetrics_) {
      ASSERT_EQ(now.count(name), 1u) << name;
      EXPECT_EQ(now.at(name), content) << name;
    }
  }

  std::string backup_;
  std::string metrics_;
  std::map<std::string, std::string> weeklysMetrics_;
};

void expectWarning(const support::RunOutcome& outcome, const std::string& title) {
  EXPECT_EQ(outcome.exitStatus, 1) << outcome.output << outcome.errors;
  EXPECT_NE(outcome.output.find("KESTREL Report for: " + title), std::string::npos)
      << outcome.output;
  EXPECT_NE(outcome.output.find("1 error log file contains a message."), std::string::npos)
      << outcome.output;
}

// cmd looks a bare name up as .BAT, then .CMD: so does the program.
TEST_F(WindowsRunVerdictTest, ABatchFileStartedWithoutItsExtension) {
  if (!setUpWentOn()) return;
  writeFile(backup_ + "/nightly.bat", batchFile("NIGHTLY.DLG"));
  const support::RunOutcome outcome = run("nightly");
  expectWarning(outcome, "NIGHTLY.BAT");
  // Listed as a typed name is, with the extension cmd found.
  EXPECT_EQ(fileContent(backup_ + "/ERRLIST.TMP"), "nightly.BAT\r\nNIGHTLY.DLG\r\n");
  expectWeeklysMetricsUntouched();
}

// A name outside code page 437 is found through cmd's own wide names, and listed in
// UTF-8 as Linux lists such a name.
TEST_F(WindowsRunVerdictTest, ABatchFileWhoseNameCodePage437CannotHold) {
  if (!setUpWentOn()) return;
  const std::string name = "\xE6\x97\xA5\xE6\x9C\xAC.bat";  // 日本.bat
  writeFile(backup_ + "/" + name, batchFile("NIGHTLY.DLG"));
  const support::RunOutcome outcome = run(R"(C:\BACKUP\)" + name);
  EXPECT_EQ(outcome.exitStatus, 1) << outcome.output << outcome.errors;
  EXPECT_NE(outcome.output.find("1 error log file contains a message."), std::string::npos)
      << outcome.output;
  EXPECT_EQ(fileContent(backup_ + "/ERRLIST.TMP"), name + "\r\nNIGHTLY.DLG\r\n");
  expectWeeklysMetricsUntouched();
}

// Called from a batch file of another folder, nightly.bat runs in the outer one's cmd,
// which names only the outer one: bkstart finds no batch file of its own, the list stays
// weekly's of yesterday, older than tonight's stamp, and the report reaches no verdict.
TEST_F(WindowsRunVerdictTest, ABatchFileCalledFromOneInAnotherFolder) {
  if (!setUpWentOn()) return;
  writeFile(backup_ + "/nightly.bat", batchFile("NIGHTLY.DLG"));
  const std::string other = folder("other");
  writeFile(other + "/outer.bat", "@echo off\r\ncall C:\\BACKUP\\nightly.bat\r\n");
  const support::RunOutcome outcome = run(windowsPathOf(other + "/outer.bat"), other);
  EXPECT_NE(outcome.output.find("No verdict: ERRLIST.TMP is older than BATSTART"),
            std::string::npos)
      << outcome.output;
  EXPECT_EQ(outcome.output.find("All error log files are empty."), std::string::npos);
  expectWeeklysMetricsUntouched();
}

}  // namespace
}  // namespace windows
}  // namespace kestrel
