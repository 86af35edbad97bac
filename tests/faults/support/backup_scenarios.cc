/*
 * Fills a sandbox with what bkstart or bkreport finds when it starts. The three prepare functions
 * share prepareCommon, which writes the screen image, the batch file, the directories and the
 * logs, and then differ in the work files they add. The scenarios are static objects built on the
 * first call and shared by const reference, so callers can read them but not alter them.
 */
#include "tests/faults/support/backup_scenarios.h"

#include "platform/posix/screen/screen_image_file.h"
#include "tests/faults/support/work_file_rules.h"

namespace kestrel {
namespace faults {

const char kOldStamp[] = " 1 \r\n";
const char kOldList[] = "OLD.BAT\r\nOLD.DLG\r\n";
const char kReportStamp[] = " 36000 \r\n";

const BackupScenario& demonstrationRun() {
  // One path appears in three spellings that must change together: "C:\LOGS\NIGHTLY.CLG" in the
  // batch and in the list is the sandbox file "LOGS/NIGHTLY.CLG".
  static const BackupScenario scenario = {
      "demonstration",
      "#!/bin/sh\nbkstart\nbackup /home /b=\"C:\\LOGS\\NIGHTLY.CLG\"\n"
      "backup /srv /b=\"D:\\NIGHTLY.DLG\"\nbkreport\n",
      {{"LOGS/NIGHTLY.CLG", "Cannot read /home\r\n"}, {"D/NIGHTLY.DLG", ""}},
      {},
      {"nightly.BAT", "C:\\LOGS\\NIGHTLY.CLG", "D:\\NIGHTLY.DLG"},
  };
  return scenario;
}

const BackupScenario& failingLogsRun() {
  // C:\MISSING.CLG is never created, and C:\LOGS is a directory because a log is put inside it.
  // The empty name still takes its own place in the list.
  static const BackupScenario scenario = {
      "failing logs",
      "bkstart\r\nbackup /b=\"C:\\LOGS\\NIGHTLY.CLG\"\r\nbackup /b=\"C:\\MISSING.CLG\"\r\n"
      "backup /b=\"C:\\LOGS\"\r\nbackup /b=\"\"\r\nbackup /b=\"Q:\\NIGHTLY.QLG\"\r\nbkreport\r\n",
      {{"LOGS/NIGHTLY.CLG", "x"}},
      {"D"},
      {"nightly.BAT", "C:\\LOGS\\NIGHTLY.CLG", "C:\\MISSING.CLG", "C:\\LOGS", "",
       "Q:\\NIGHTLY.QLG"},
  };
  return scenario;
}

void showNightlyPrompt(const Sandbox& sandbox) { showPrompt(sandbox, "C:\\>nightly"); }

void showPrompt(const Sandbox& sandbox, const std::string& prompt) {
  platform::ScreenImage image = platform::blankScreenImage(25, 80);
  for (size_t column = 0; column < prompt.size(); ++column) {
    // The prompt stays on one row and must fit its 80 columns: "C:\>nightly" fills columns 0 to 10
    // of row 11, just above the cursor's row 12.
    image.at(11, static_cast<uint8_t>(column)).character = static_cast<uint8_t>(prompt[column]);
  }
  image.cursorRow = 12;
  image.cursorColumn = 0;
  platform::saveScreenImage(image, sandbox.screenPath());
}

namespace {

void prepareCommon(const Sandbox& sandbox, const BackupScenario& scenario) {
  showNightlyPrompt(sandbox);
  sandbox.put("nightly.bat", scenario.batch);
  for (const std::string& directory : scenario.directories) sandbox.makeDirectory(directory);
  for (const auto& [name, bytes] : scenario.logs) sandbox.put(name, bytes);
}

}  // namespace

void prepareForBkstart(const Sandbox& sandbox, const BackupScenario& scenario) {
  prepareCommon(sandbox, scenario);
  sandbox.put("BATSTART", kOldStamp);
  sandbox.put("ERRLIST.TMP", kOldList);
}

void prepareForBkstartInANewFolder(const Sandbox& sandbox, const BackupScenario& scenario) {
  prepareCommon(sandbox, scenario);
}

void prepareForBkreport(const Sandbox& sandbox, const BackupScenario& scenario) {
  prepareCommon(sandbox, scenario);
  sandbox.put("BATSTART", kReportStamp);
  // The list comes from the scenario, so a bkreport test does not need bkstart to run first.
  sandbox.put("ERRLIST.TMP", listOf(scenario.list));
}

}  // namespace faults
}  // namespace kestrel
