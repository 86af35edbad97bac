#ifndef KESTREL_TESTS_WINDOWS_WINE_RUN_H_
#define KESTREL_TESTS_WINDOWS_WINE_RUN_H_

// Running the Windows programs under Wine from a test on Linux: the run's prefix and
// wineserver come from scripts/windows-test.sh, which names the built programs in
// KESTREL_WINDOWS_BIN_DIR.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/program_run.h"
#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace windows {

struct Wine {
  std::string binDirectory;  // bkstart.exe, bkreport.exe and the test tools
  std::string prefix;
};

// Nothing, with the reason in `why`, outside scripts/windows-test.sh.
std::optional<Wine> wineOfThisRun(std::string* why);

// What every Wine process of a test gets: the prefix, no debug output, a UTF-8 locale,
// no X server.
support::Variables wineVariables(const Wine& wine);

// Copies the programs and tools into `directory`, beside the batch file.
void copyPrograms(const Wine& wine, const std::string& directory);

// C:\BACKUP is `directory` from now on; D: is `driveD` where given.
void mapBackupFolder(const Wine& wine, const std::string& directory);
void mapDriveD(const Wine& wine, const std::string& directory);

// `wine cmd /c COMMAND` in `directory`, with no terminal and standard output a pipe.
support::RunOutcome runCmd(const Wine& wine, const std::string& directory,
                           const std::string& command, const support::Variables& extra);

// `batch` written as nightly.bat in `backup` (C:\BACKUP) and run as
// `cmd /c C:\BACKUP\nightly.bat`, the verdict asked for as the exit status.
support::RunOutcome runNightly(const Wine& wine, const std::string& backup,
                               const std::string& batch);

// A clock for the Windows processes that the batch file can set: the file holds the
// time ("@YYYY-MM-DD HH:MM:SS") each process starts from, read afresh by each.
support::Variables fakeClockFrom(const std::string& clockFile);

// The path Windows gives a Linux path, through the Z: drive Wine maps to /.
std::string windowsPathOf(const std::string& path);

std::string fileContent(const std::string& path);
void writeFile(const std::string& path, const std::string& content);

// A test of the Windows programs under Wine: the run's Wine and a scratch folder of the
// test's own, removed after it. Outside scripts/windows-test.sh the test is skipped, so
// a fixture's own SetUp goes on only when the test was neither skipped nor failed.
template <typename Base>
class WineTestOf : public Base {
 protected:
  void SetUp() override {
    std::string why;
    std::optional<Wine> wine = wineOfThisRun(&why);
    if (!wine) GTEST_SKIP() << why;
    wine_ = *wine;
    root_ = support::makeTemporaryDirectory("kestrel_wine_test");
    ASSERT_FALSE(root_.empty());
  }

  void TearDown() override {
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }

  bool setUpWentOn() const { return !this->IsSkipped() && !this->HasFatalFailure(); }

  // A folder of the scratch folder, made now.
  std::string folder(const std::string& name) {
    std::filesystem::create_directories(root_ + "/" + name);
    return root_ + "/" + name;
  }

  // A folder of the scratch folder, made now, with the programs and the test tools in
  // it, as C:\BACKUP.
  std::string backupFolder(const std::string& name = "backup") {
    const std::string backup = folder(name);
    copyPrograms(wine_, backup);
    mapBackupFolder(wine_, backup);
    return backup;
  }

  Wine wine_;
  std::string root_;
};

using WineTest = WineTestOf<::testing::Test>;
template <typename Parameter>
using WineTestWithParam = WineTestOf<::testing::TestWithParam<Parameter>>;

}  // namespace windows
}  // namespace kestrel

#endif  // KESTREL_TESTS_WINDOWS_WINE_RUN_H_
