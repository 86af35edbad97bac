#ifndef KESTREL_TESTS_FAULTS_SUPPORT_BACKUP_SCENARIOS_H_
#define KESTREL_TESTS_FAULTS_SUPPORT_BACKUP_SCENARIOS_H_

#include <string>
#include <utility>
#include <vector>

#include "tests/faults/support/sandbox.h"

namespace kestrel {
namespace faults {

// A batch run typed as "nightly": the batch file, the logs it names (C: is the work
// directory, D: its subdirectory D) and the list bkstart makes of it.
struct BackupScenario {
  std::string name;
  std::string batch;
  std::vector<std::pair<std::string, std::string>> logs;
  std::vector<std::string> directories;
  std::vector<std::string> list;
};

const BackupScenario& demonstrationRun();  // two logs, one holding a message
const BackupScenario& failingLogsRun();    // a log of every kind that fails

extern const char kOldStamp[];
extern const char kOldList[];
extern const char kReportStamp[];

// The screen with `prompt` echoed above the cursor.
void showPrompt(const Sandbox& sandbox, const std::string& prompt);
void showNightlyPrompt(const Sandbox& sandbox);

// What each program finds when it starts: bkstart an earlier run's work files,
// bkreport the files bkstart left for it.
void prepareForBkstart(const Sandbox& sandbox, const BackupScenario& scenario);
// The first run in a folder: no work files yet.
void prepareForBkstartInANewFolder(const Sandbox& sandbox, const BackupScenario& scenario);
void prepareForBkreport(const Sandbox& sandbox, const BackupScenario& scenario);

}  // namespace faults
}  // namespace kestrel

#endif  // KESTREL_TESTS_FAULTS_SUPPORT_BACKUP_SCENARIOS_H_
