/*
 * Runs four report outcomes against a table of KESTREL_EXIT_STATUS settings and compares the
 * status that each pair gives. Outcomes and variables are plain values built here, so neither the
 * process environment nor the kept report outcome plays a part.
 */
#include "platform/posix/report_exit_status.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

TEST(ReportExitStatusTest, TheVerdictOnlyWhenAskedFor) {
  ReportOutcome allEmpty;
  allEmpty.begun = true;
  allEmpty.logsListed = 2;
  allEmpty.verdictReached = true;
  ReportOutcome aMessage = allEmpty;
  aMessage.logsWithMessage = 1;
  ReportOutcome noVerdict = aMessage;  // ended during the scan, after a failing log
  // The message count stays 1, so the 2 expected below shows that a missing verdict outranks a log
  // with a message.
  noVerdict.verdictReached = false;
  ReportOutcome noReport;  // bkstart, which tells nothing
  const struct {
    const char* asked;  // nullptr: unset
    int allEmpty, aMessage, noVerdict, noReport;
  } cases[] = {
      {nullptr, 0, 0, 0, 0},
      {"", 0, 0, 0, 0},
      {"0", 0, 0, 0, 0},
      {"1", 0, 1, 2, 0},
      {"yes", 0, 1, 2, 0},
      {"00", 0, 1, 2, 0},  // only a plain "0" says no
  };
  for (const auto& c : cases) {
    EnvironmentVariables variables{{"PATH", "/bin"}};
    // Null leaves the name out of the map, a different input from the empty string.
    if (c.asked != nullptr) variables["KESTREL_EXIT_STATUS"] = c.asked;
    const char* shown = c.asked ? c.asked : "(unset)";
    EXPECT_EQ(reportExitStatus(allEmpty, variables), c.allEmpty) << shown;
    EXPECT_EQ(reportExitStatus(aMessage, variables), c.aMessage) << shown;
    EXPECT_EQ(reportExitStatus(noVerdict, variables), c.noVerdict) << shown;
    EXPECT_EQ(reportExitStatus(noReport, variables), c.noReport) << shown;
  }
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
