#ifndef KESTREL_TESTS_DOS_SUPPORT_FAULT_SCENARIO_H_
#define KESTREL_TESTS_DOS_SUPPORT_FAULT_SCENARIO_H_

// The typical backup run the DOS fault tests fail calls of, laid out alike for DOSBox and
// for Linux: the batch file NIGHTLY.BAT naming C:\LOGS\NIGHTLY.CLG (empty) and
// D:\NIGHTLY.DLG (holding a message), the prompt "C:\>NIGHTLY" above the cursor, and the
// work files each program finds.

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "tests/dos/support/injection_session.h"
#include "tests/support/program_run.h"

namespace kestrel {
namespace dos {

enum class WorkFiles { kNone, kOld, kFromBkstart };

extern const char kCompleteStamp[];  // what BKSTART writes at kStartTicks
const std::string& completeList();
uint32_t ticksAtStart();
uint32_t ticksAtReport();

// The screen image both systems start from.
std::string startScreen();

SharedDrives sharedDrives();

// The work directory before the program runs: NIGHTLY.BAT and `work`.
std::map<std::string, std::string> workDirectory(WorkFiles work);

// A Linux run of the same: the directory `root` gets c/ (the work directory and drive
// C:), d/ and the screen image; the variables to run the program with at `ticks`.
support::Variables layOutForLinux(const std::string& root, WorkFiles work, uint32_t ticks);
std::string linuxWorkDirectory(const std::string& root);
std::string linuxScreen(const std::string& root);

}  // namespace dos
}  // namespace kestrel

#endif  // KESTREL_TESTS_DOS_SUPPORT_FAULT_SCENARIO_H_
