// DOS 2 has no extended error: the programs take the failing call's own code, any code
// above 19 as 19 (write-protected, 70). Shown DOS 2.10 by FAULT.COM, BKREPORT must end
// where 70 ends it when an open fails with such a code, and go on as for a missing file
// only where the code says so (18, "no more files", is 53).

#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/dos/support/dosbox_run.h"
#include "tests/dos/support/fault_scenario.h"
#include "tests/dos/support/injection_session.h"
#include "tests/dos/support/injector_log.h"
#include "tests/faults/support/report_shown.h"

namespace kestrel {
namespace dos {
namespace {

using faults::Report;

struct CodeCase {
  std::string what;
  std::string arguments;  // FAULT's
  Report report;
  std::string text;  // a text some row must hold besides; empty for none
};

TEST(Dos2ErrorCodesTest, CodesAbove19AreTakenAs19AndNotAsAMissingFile) {
  if (!dosboxInstalled() || access((dosProgramDirectory() + "/FAULT.COM").c_str(), R_OK) != 0) {
    if (getenv("CI") != nullptr && dosboxInstalled()) FAIL() << "the DOS programs were not built";
    GTEST_SKIP() << "needs dosbox and the DOS build";
  }
  // BKREPORT opens BATSTART, ERRLIST.TMP, C:\LOGS\NIGHTLY.CLG and D:\NIGHTLY.DLG in turn.
  const std::vector<CodeCase> cases = {
      {"BATSTART's open fails with 19", "/F=3D /N=1 /E=19 /2", Report::kUntouched, ""},
      {"BATSTART's open fails with 20", "/F=3D /N=1 /E=20 /2", Report::kUntouched, ""},
      {"BATSTART's open fails with 83", "/F=3D /N=1 /E=83 /2", Report::kUntouched, ""},
      {"BATSTART's open fails with 65535", "/F=3D /N=1 /E=65535 /2", Report::kUntouched, ""},
      {"BATSTART's open fails with 18", "/F=3D /N=1 /E=18 /2", Report::kWarning,
       "Start time not available"},
      {"the first log's open fails with 31", "/F=3D /N=3 /E=31 /2", Report::kNoVerdict, ""},
      {"the first log's open fails with 18", "/F=3D /N=3 /E=18 /2", Report::kWarning, ""},
      {"as DOS 5, the first log's open fails with 31", "/F=3D /N=3 /E=31", Report::kNoVerdict, ""},
  };
  std::vector<InjectionRun> runs;
  for (const CodeCase& c : cases) {
    runs.push_back(
        {workDirectory(WorkFiles::kFromBkstart), "BKREPORT", ticksAtReport(), c.arguments});
  }
  const std::vector<InjectionResult> results = runInjections(runs, sharedDrives(), startScreen());
  for (size_t at = 0; at < cases.size(); ++at) {
    const CodeCase& c = cases[at];
    const InjectionResult& result = results[at];
    ASSERT_TRUE(result.ran) << c.what;
    const std::vector<LoggedCall> calls = parseInjectorLog(*result.log);
    int struck = 0;
    for (const LoggedCall& call : calls) {
      EXPECT_NE(call.event, "unknown") << c.what << ": asked DOS 2.10 for function 59h";
      if (call.event == "failed") ++struck;
    }
    EXPECT_EQ(struck, 1) << c.what;
    ASSERT_FALSE(calls.empty()) << c.what;
    EXPECT_EQ(calls.back().event + " " + std::to_string(calls.back().result), "exit 0") << c.what;
    EXPECT_STREQ(faults::nameOf(faults::reportShown(startScreen(), result.after)),
                 faults::nameOf(c.report))
        << c.what;
    if (!c.text.empty()) {
      EXPECT_TRUE(faults::screenHolds(result.after, c.text)) << c.what;
    }
    EXPECT_EQ(result.files, workDirectory(WorkFiles::kFromBkstart)) << c.what;
  }
}

}  // namespace
}  // namespace dos
}  // namespace kestrel
