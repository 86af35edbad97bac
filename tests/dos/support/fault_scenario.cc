/*
 * Holds the fixed inputs of one nightly backup run: the batch file, the work files, the two
 * drives' logs, the starting screen and the two clock times. The DOS side takes them piece by
 * piece for an injection session, while layOutForLinux writes the same bytes under one root and
 * returns the variables that point a program at them. Both sides draw on the same functions, so a
 * change here reaches both.
 */
#include "tests/dos/support/fault_scenario.h"

#include <stdlib.h>

#include <fstream>

#include "platform/posix/screen/screen_image_file.h"
#include "tests/dos/support/dosbox_run.h"
#include "tests/dos/support/timer_ticks.h"
#include "tests/faults/support/backup_scenarios.h"
#include "tests/faults/support/work_file_rules.h"

namespace kestrel {
namespace dos {
namespace {

constexpr int kStartSecond = 3600;
// 2 hours 14 minutes after the start at 01:00:00, which is 03:14:00 or second 11640.
constexpr int kReportSecond = kStartSecond + 2 * 3600 + 14 * 60;

// The two /b= paths are also listed in completeList() and, relative to their drives, in
// sharedDrives(), so the three must change together.
const char kBatch[] =
    "@ECHO OFF\r\nBKSTART\r\nBACKUP C:\\ A: /S /b=\"C:\\LOGS\\NIGHTLY.CLG\"\r\n"
    "BACKUP D:\\ A: /S /b=\"D:\\NIGHTLY.DLG\"\r\nBKREPORT\r\n";

}  // namespace

// The number repeats kStartSecond and has to follow it.
const char kCompleteStamp[] = " 3600 \r\n";

const std::string& completeList() {
  static const std::string list =
      faults::listOf({"NIGHTLY.BAT", "C:\\LOGS\\NIGHTLY.CLG", "D:\\NIGHTLY.DLG"});
  return list;
}

uint32_t ticksAtStart() { return ticksAt(kStartSecond); }
uint32_t ticksAtReport() { return ticksAt(kReportSecond); }

std::string startScreen() {
  platform::ScreenImage image = platform::blankScreenImage(25, 80);
  const std::string lines[] = {
      "C:\\>DIR /W", "", " Volume in drive C is BACKUP", "", "NIGHTLY  BAT    AUTOEXEC BAT",
      "C:\\>NIGHTLY"};
  for (uint8_t row = 0; row < 6; ++row) {
    for (size_t i = 0; i < lines[row].size(); ++i) {
      image.at(row, static_cast<uint8_t>(i)).character = static_cast<uint8_t>(lines[row][i]);
    }
  }
  // The text fills rows 0 to 5, so the cursor stands on the first row below the typed command.
  image.cursorRow = 6;
  std::vector<uint8_t> bytes = platform::serializeScreenImage(image);
  return std::string(bytes.begin(), bytes.end());
}

SharedDrives sharedDrives() {
  // Names are relative to the drive's root and use '/', since putFile appends them to a host
  // directory.
  return SharedDrives{{{"LOGS/NIGHTLY.CLG", ""}}, {{"NIGHTLY.DLG", "Cannot read D:\\DATA\r\n"}}};
}

std::map<std::string, std::string> workDirectory(WorkFiles work) {
  std::map<std::string, std::string> files = {{"NIGHTLY.BAT", kBatch}};
  // kNone matches neither branch and leaves the batch file alone in the directory.
  if (work == WorkFiles::kOld) {
    files["BATSTART"] = faults::kOldStamp;
    files["ERRLIST.TMP"] = faults::kOldList;
  } else if (work == WorkFiles::kFromBkstart) {
    files["BATSTART"] = kCompleteStamp;
    files["ERRLIST.TMP"] = completeList();
  }
  return files;
}

std::string linuxWorkDirectory(const std::string& root) { return root + "/c"; }
std::string linuxScreen(const std::string& root) { return root + "/screen.img"; }

support::Variables layOutForLinux(const std::string& root, WorkFiles work, uint32_t ticks) {
  const SharedDrives drives = sharedDrives();
  for (const auto& [name, bytes] : drives.driveC) putFile(root + "/c/" + name, bytes);
  for (const auto& [name, bytes] : drives.driveD) putFile(root + "/d/" + name, bytes);
  // The work files go into the same c/ as the drive's own files and are written later, so they
  // would win if a name occurred in both.
  for (const auto& [name, bytes] : workDirectory(work)) putFile(root + "/c/" + name, bytes);
  putFile(linuxScreen(root), startScreen());
  // The clock is given as local time, and TZ makes that UTC on every host. The start tick 65543,
  // for example, becomes 01:00:00.009, still within second 3600.
  return {{"KESTREL_SCREEN", linuxScreen(root)},
          {"KESTREL_DRIVE_C", root + "/c"},
          {"KESTREL_DRIVE_D", root + "/d"},
          {"TZ", "UTC"},
          {"LD_PRELOAD", support::fakeClockLibrary()},
          {"FAKETIME", clockAtTicks(ticks)}};
}

}  // namespace dos
}  // namespace kestrel
