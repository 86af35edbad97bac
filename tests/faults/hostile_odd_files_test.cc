// Directories, FIFOs, sockets, devices and bad links where the programs expect their
// files: each run ends by itself as the rules for an unopenable or odd file say.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/faults/support/backup_scenarios.h"
#include "tests/faults/support/hostile_run.h"
#include "tests/faults/support/odd_files.h"
#include "tests/faults/support/parallel_map.h"
#include "tests/faults/support/work_file_rules.h"
#include "tests/support/own_devices.h"
#include "tests/support/program_run.h"

namespace kestrel {
namespace faults {
namespace {

using S = Special;

const std::string kNameOnly = "nightly.BAT\r\n";
const std::string kWholeList = listOf(demonstrationRun().list);

struct SpecialCase {
  const char* role;
  const char* program;
  const char* name;  // the work file that is replaced
  Special kind;
  Expected expected;
};

std::vector<SpecialCase> specialCases() {
  const Expected old = listIs(kOldList);
  return {
      // The stamp file that bkstart writes first: anything but a file of the folder's
      // own is not written, and ends the run.
      {"stamp", "bkstart", "BATSTART", S::kDirectory, old},
      {"stamp", "bkstart", "BATSTART", S::kFifo, old},
      {"stamp", "bkstart", "BATSTART", S::kSocket, old},
      {"stamp", "bkstart", "BATSTART", S::kDevZero, old},
      {"stamp", "bkstart", "BATSTART", S::kDevTty, old},
      {"stamp", "bkstart", "BATSTART", S::kDangling, old},
      {"stamp", "bkstart", "BATSTART", S::kLoop, old},
      // The batch file: anything but a disk file is as if it did not open, and leaves
      // the earlier list.
      {"batch file", "bkstart", "nightly.bat", S::kDirectory, old},
      {"batch file", "bkstart", "nightly.bat", S::kFifo, old},
      {"batch file", "bkstart", "nightly.bat", S::kSocket, old},
      {"batch file", "bkstart", "nightly.bat", S::kDevZero, old},
      {"batch file", "bkstart", "nightly.bat", S::kDevTty, old},
      {"batch file", "bkstart", "nightly.bat", S::kDangling, old},
      {"batch file", "bkstart", "nightly.bat", S::kLoop, old},
      // The list bkstart makes: what cannot be opened for output is left alone.
      {"list", "bkstart", "ERRLIST.TMP", S::kDirectory, listEntryKept()},
      {"list", "bkstart", "ERRLIST.TMP", S::kFifo, listEntryKept()},
      {"list", "bkstart", "ERRLIST.TMP", S::kSocket, listEntryKept()},
      {"list", "bkstart", "ERRLIST.TMP", S::kDevZero, listEntryKept()},
      {"list", "bkstart", "ERRLIST.TMP", S::kDevTty, listEntryKept()},
      {"list", "bkstart", "ERRLIST.TMP", S::kDangling, listEntryKept()},
      {"list", "bkstart", "ERRLIST.TMP", S::kLoop, listEntryKept()},
      // The stamp that bkreport reads: only a missing one lets the report go on.
      {"stamp", "bkreport", "BATSTART", S::kDirectory, reportIs(Report::kUntouched)},
      {"stamp", "bkreport", "BATSTART", S::kFifo, reportIs(Report::kUntouched)},
      {"stamp", "bkreport", "BATSTART", S::kSocket, reportIs(Report::kUntouched)},
      {"stamp", "bkreport", "BATSTART", S::kDevZero, reportIs(Report::kUntouched)},
      {"stamp", "bkreport", "BATSTART", S::kDevTty, reportIs(Report::kUntouched)},
      {"stamp", "bkreport", "BATSTART", S::kDangling,
       reportIs(Report::kWarning, "Start time not available")},
      {"stamp", "bkreport", "BATSTART", S::kLoop, reportIs(Report::kUntouched)},
      // The list bkreport reads: whatever stops it, the box stays without a name.
      {"list", "bkreport", "ERRLIST.TMP", S::kDirectory, reportIs(Report::kBareBox)},
      {"list", "bkreport", "ERRLIST.TMP", S::kFifo, reportIs(Report::kBareBox)},
      {"list", "bkreport", "ERRLIST.TMP", S::kSocket, reportIs(Report::kBareBox)},
      {"list", "bkreport", "ERRLIST.TMP", S::kDevZero, reportIs(Report::kBareBox)},
      {"list", "bkreport", "ERRLIST.TMP", S::kDevTty, reportIs(Report::kBareBox)},
      {"list", "bkreport", "ERRLIST.TMP", S::kDangling, reportIs(Report::kBareBox)},
      {"list", "bkreport", "ERRLIST.TMP", S::kLoop, reportIs(Report::kBareBox)},
      // A listed log: a device has size 0; one that cannot be opened ends the scan.
      {"log", "bkreport", "X.DLG", S::kDirectory, reportIs(Report::kNoVerdict)},
      {"log", "bkreport", "X.DLG", S::kFifo, reportIs(Report::kAllEmpty)},
      {"log", "bkreport", "X.DLG", S::kSocket, reportIs(Report::kAllEmpty)},
      {"log", "bkreport", "X.DLG", S::kDevZero, reportIs(Report::kAllEmpty)},
      {"log", "bkreport", "X.DLG", S::kDevTty, reportIs(Report::kNoVerdict)},
      {"log", "bkreport", "X.DLG", S::kDangling, reportIs(Report::kAllEmpty)},
      {"log", "bkreport", "X.DLG", S::kLoop, reportIs(Report::kNoVerdict)},
  };
}

HostileCase asHostile(const SpecialCase& c) {
  const std::string name = c.name;
  const Special kind = c.kind;
  const bool log = std::string(c.role) == "log";
  return {std::string(c.program) + ": " + c.role + " is " + nameOf(kind), c.program,
          [=](const Sandbox& box) {
            std::remove(box.path(name).c_str());
            if (log) box.put("ERRLIST.TMP", kNameOnly + name + "\r\n");
            makeSpecial(box, name, kind);
          },
          c.expected};
}

TEST(HostileSpecialFilesTest, EachRunEndsAsTheRulesForThatFileSay) {
  if (support::fakeClockLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
  std::vector<SpecialCase> cases = specialCases();
  if (!support::canMakeDeviceNodes()) {
    cases.erase(std::remove_if(cases.begin(), cases.end(),
                               [](const SpecialCase& c) { return isDevice(c.kind); }),
                cases.end());
    std::printf("the devices are left out: only root may make nodes of them\n");
  }
  const std::vector<std::string> faults = parallelMap<std::string>(
      cases.size(), [&](size_t at) { return hostileFault(asHostile(cases[at])); });
  for (size_t at = 0; at < cases.size(); ++at) {
    EXPECT_EQ(faults[at], "") << asHostile(cases[at]).what;
  }
}

}  // namespace
}  // namespace faults
}  // namespace kestrel
