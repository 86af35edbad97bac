#ifndef KESTREL_TESTS_WINDOWS_WINE_RUN_H_
#define KESTREL_TESTS_WINDOWS_WINE_RUN_H_

// Running the Windows programs under Wine from a test on Linux: the run's prefix and
// wineserver come from scripts/windows-test.sh, which names the built programs in
// KESTREL_WINDOWS_BIN_DIR.

#include <optional>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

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

// A clock for the Windows processes that the batch file can set: the file holds the
// time ("@YYYY-MM-DD HH:MM:SS") each process starts from, read afresh by each.
support::Variables fakeClockFrom(const std::string& clockFile);

// The path Windows gives a Linux path, through the Z: drive Wine maps to /.
std::string windowsPathOf(const std::string& path);

std::string fileContent(const std::string& path);
void writeFile(const std::string& path, const std::string& content);

}  // namespace windows
}  // namespace kestrel

#endif  // KESTREL_TESTS_WINDOWS_WINE_RUN_H_
