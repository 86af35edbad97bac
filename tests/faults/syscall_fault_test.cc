// Every system call that bkstart and bkreport make after their start-up fails once, on
// its own, under strace; whatever fails, the program ends quietly with status 0 and each
// work file is as before, gone or whole.

#include <unistd.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/faults/support/backup_scenarios.h"
#include "tests/faults/support/parallel_map.h"
#include "tests/faults/support/sandbox.h"
#include "tests/faults/support/syscall_points.h"
#include "tests/faults/support/work_file_rules.h"
#include "tests/support/program_run.h"

namespace kestrel {
namespace faults {
namespace {

// Looked up by SetUp and started by record, so the tool that is checked for is the one that runs.
constexpr char kStrace[] = "/usr/bin/strace";

using Snapshot = std::map<std::string, std::string>;

// What came of one failed call. The judges fill exactly one of the two: a broken rule leaves the
// outcome empty, and a kept one leaves the fault empty.
struct Injected {
  std::string outcome;  // a row of the table
  std::string fault;    // empty when every rule held
};

// One parameter of the suite. The scenario is held by address and later compared by address, so it
// must be the long-lived object that its function returns by reference.
struct ProgramUnderFaults {
  std::string program;
  const BackupScenario* scenario;
  void (*prepare)(const Sandbox&, const BackupScenario&);
};

// GoogleTest finds this by argument lookup and uses it to show the parameter when a test fails.
void PrintTo(const ProgramUnderFaults& p, std::ostream* os) {
  *os << p.program << " on the " << p.scenario->name << " run"
      << (p.prepare == prepareForBkstartInANewFolder ? ", in a new folder" : "");
}

// Gives, for example, "close#3=EIO" for a third close made to fail with EIO.
std::string pointName(const InjectionPoint& point) {
  return point.call.name + "#" + std::to_string(point.call.index) + "=" + point.error;
}

// An empty answer means a quiet end. The signal and time limit come first because exitStatus is -1
// when the program did not exit by itself, which would otherwise read as an odd status.
std::string runFault(const support::RunOutcome& run) {
  if (!run.exited) return run.timedOut ? "hung" : "killed by a signal";
  if (run.exitStatus != 0) return "exit status " + std::to_string(run.exitStatus);
  if (!run.output.empty() || !run.errors.empty()) return "printed: " + run.output + run.errors;
  return "";
}

// Entries that changed, other than those the program may write.
std::string strayChanges(const Snapshot& before, const Snapshot& after,
                         const std::set<std::string>& writable) {
  // The names of both snapshots are joined, so an entry that appeared is noticed as well as one
  // that vanished.
  std::set<std::string> names;
  for (const auto& [name, what] : before) names.insert(name);
  for (const auto& [name, what] : after) names.insert(name);
  for (const std::string& name : names) {
    if (writable.count(name) != 0) continue;
    auto was = before.find(name), is = after.find(name);
    // The two end checks must come before the comparison, which reads through both iterators. Only
    // the first change, in name order, is reported.
    if (was == before.end() || is == after.end() || was->second != is->second) {
      return "changed " + name;
    }
  }
  return "";
}

// A removal that failed is the one way a work file may be left in part.
bool removalFailed(const InjectionPoint& point) {
  return point.call.name == "unlink" || point.call.name == "unlinkat";
}

// `closedNewFile`: the work file whose close the injection failed, if it was one.
Injected judgeBkstart(const Sandbox& box, const BackupScenario& scenario, const Snapshot& before,
                      const InjectionPoint& point, const std::string& closedNewFile) {
  // An absent file is an empty optional, which differs from a file with no bytes in it.
  const std::optional<std::string> stamp = box.contents("BATSTART");
  const std::optional<std::string> list = box.contents("ERRLIST.TMP");
  const std::string whole = listOf(scenario.list);
  std::string fault = strayChanges(before, box.snapshot(), {"/w/BATSTART", "/w/ERRLIST.TMP"});
  // These stay empty when the snapshot had no such file, as in a new folder, so an absent file
  // then counts as being as before.
  std::optional<std::string> oldStamp, oldList;
  if (before.count("/w/BATSTART") != 0) oldStamp = kOldStamp;
  if (before.count("/w/ERRLIST.TMP") != 0) oldList = kOldList;
  const bool stampInPart = stamp && stamp != oldStamp && !isWholeStamp(*stamp);
  const bool listInPart = list && list != oldList && list != whole;
  // A part is forgiven only if the injected call was a removal and the bytes are a proper
  // beginning. Each later check overwrites the fault, so the last broken rule is the one shown.
  if (stampInPart && !(removalFailed(point) && isStampPrefix(*stamp))) fault = "stamp " + *stamp;
  if (listInPart && !(removalFailed(point) && isListPrefixAtWrite(*list, scenario.list))) {
    fault = "list " + *list;
  }
  // A file that did not close whole is never put in place: the old one stays, or none.
  if (closedNewFile == "BATSTART" && stamp && stamp != oldStamp)
    fault = "stamp after its close failed";
  if (closedNewFile == "ERRLIST.TMP" && list && list != oldList)
    fault = "list after its close failed";
  if (!fault.empty()) return {"", fault};
  if (stampInPart || listInPart) return {"left in part where its removal failed", ""};
  if (stamp == oldStamp) return {"stamp and list as before", ""};
  if (!stamp) return {"no stamp, list as before", ""};
  // In a folder that had no list, a list still absent ends here, so the next line is reached only
  // when an old list has gone.
  if (list == oldList) return {"new stamp, list as before", ""};
  if (!list) return {"new stamp, no list", ""};
  // The list is there, is not the old one and is not in part, so it equals the whole one.
  return {"new stamp, whole list", ""};
}

// Only the screen may change, and whatever it then holds is accepted: a report cut short is an
// outcome to count and no fault.
Injected judgeBkreport(const Sandbox& box, const Snapshot& before, const std::string& drawn) {
  std::string fault = strayChanges(before, box.snapshot(), {"/s/screen.img"});
  if (!fault.empty()) return {"", fault};
  const std::optional<std::string> screen = box.contents("../s/screen.img");
  // The snapshot's entry has five characters ahead of the contents, cut off here to match what
  // contents returns. The at call throws if the prepared sandbox had no screen.
  if (screen == before.at("/s/screen.img").substr(5)) return {"nothing drawn", ""};
  if (screen == drawn) return {"whole report", ""};
  return {"report cut short", ""};
}

// One clean run is recorded first, and its calls become the injection points. Each point then gets
// a run in a fresh sandbox, judged against that sandbox's own earlier snapshot.
class SyscallFaultTest : public ::testing::TestWithParam<ProgramUnderFaults> {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running.
    if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  }

  // The run without a fault: its system calls, and the screen it leaves.
  std::vector<SyscallCall> record(std::string* drawn, std::map<int, std::string>* newFileCloses) {
    const ProgramUnderFaults& p = GetParam();
    Sandbox box;
    p.prepare(box, *p.scenario);
    const std::string transcript = box.root() + "/strace.txt";
    support::RunOutcome run =
        support::runCommand({kStrace, "-f", "-o", transcript, support::programPath(p.program)},
                            box.work(), box.variables(), 20);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_EQ(runFault(run), "");
    *drawn = box.contents("../s/screen.img").value_or("");
    // The whole transcript is searched for closes, though only calls after the start are returned.
    // Both must number calls alike, since inject looks up a close by its call's index.
    const std::string recorded = fileContents(transcript).value_or("");
    *newFileCloses = closesOfNewFiles(recorded);
    return callsAfter(recorded, kProgramStart);
  }

  // Works only on its own sandbox and on constant arguments, so that parallelMap can call it for
  // many points.
  Injected inject(const InjectionPoint& point, const std::string& drawn,
                  const std::map<int, std::string>& newFileCloses) {
    const ProgramUnderFaults& p = GetParam();
    Sandbox box;
    p.prepare(box, *p.scenario);
    const Snapshot before = box.snapshot();
    const std::string trace = box.root() + ".strace";  // beside the sandbox, outside its snapshot
    support::RunOutcome run =
        support::runCommand(injectingCommand(point, support::programPath(p.program), trace),
                            box.work(), box.variables(), 20);
    // Removed before the early return below, so that a faulty run leaves no trace file either.
    unlink(trace.c_str());
    std::string fault = runFault(run);
    if (!fault.empty()) return {"", fault};
    const auto closed = newFileCloses.find(point.call.index);
    // The name is checked too, or a write numbered 5 would be taken for the close numbered 5.
    const std::string closedNewFile =
        point.call.name == "close" && closed != newFileCloses.end() ? closed->second : "";
    return p.program == "bkstart" ? judgeBkstart(box, *p.scenario, before, point, closedNewFile)
                                  : judgeBkreport(box, before, drawn);
  }
};

TEST_P(SyscallFaultTest, EveryFailingCallEndsQuietlyWithTheFilesAsTheRulesLeaveThem) {
  std::string drawn;
  std::map<int, std::string> newFileCloses;
  const std::vector<SyscallCall> calls = record(&drawn, &newFileCloses);
  // Without calls there would be no injections, and the loop below would pass having tested
  // nothing.
  ASSERT_FALSE(calls.empty()) << "the recorded run has no calls after its start";
  if (GetParam().program == "bkstart") {
    EXPECT_EQ(newFileCloses.size(), 2u) << "the stamp's close and the list's, told apart";
  }
  const std::vector<InjectionPoint> points = injectionPoints(calls);
  // Results stand in the order of the points, so one index serves both below.
  const std::vector<Injected> results = parallelMap<Injected>(
      points.size(), [&](size_t at) { return inject(points[at], drawn, newFileCloses); });

  std::map<std::string, int> table;
  for (size_t at = 0; at < points.size(); ++at) {
    EXPECT_EQ(results[at].fault, "") << pointName(points[at]);
    // Every fault goes into one row, so the counts add up to the number of injections.
    ++table[results[at].fault.empty() ? results[at].outcome : "FAULT"];
  }
  std::ostringstream summary;
  summary << GetParam().program << ", " << GetParam().scenario->name << ": " << calls.size()
          << " calls, " << points.size() << " injections";
  for (const auto& [outcome, count] : table) summary << "\n  " << count << "  " << outcome;
  std::printf("%s\n", summary.str().c_str());
  RecordProperty("injections", static_cast<int>(points.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SyscallFaultTest,
    ::testing::Values(ProgramUnderFaults{"bkstart", &demonstrationRun(), prepareForBkstart},
                      ProgramUnderFaults{"bkstart", &demonstrationRun(),
                                         prepareForBkstartInANewFolder},
                      ProgramUnderFaults{"bkstart", &failingLogsRun(), prepareForBkstart},
                      ProgramUnderFaults{"bkreport", &demonstrationRun(), prepareForBkreport},
                      ProgramUnderFaults{"bkreport", &failingLogsRun(), prepareForBkreport}),
    [](const ::testing::TestParamInfo<ProgramUnderFaults>& info) {
      // Names must be unique within the suite: without the last suffix the first two parameters
      // would both be "bkstartDemonstration".
      return info.param.program +
             (info.param.scenario == &demonstrationRun() ? "Demonstration" : "FailingLogs") +
             (info.param.prepare == prepareForBkstartInANewFolder ? "InANewFolder" : "");
    });

}  // namespace
}  // namespace faults
}  // namespace kestrel
