/*
 * Runs one program in a sandbox that a test case has spoiled, and describes the first fault found,
 * or returns an empty string when there is none. hostileFault checks how the run ended, then what
 * it printed, then which files changed outside the allowed folder. Only when all that passes does
 * outcomeFault compare the list or the screen with what the case expects.
 */
#include "tests/faults/support/hostile_run.h"

#include <map>
#include <set>

#include "tests/faults/support/backup_scenarios.h"
#include "tests/support/program_run.h"

namespace kestrel {
namespace faults {
namespace {

using Snapshot = std::map<std::string, std::string>;

// Walks the names of both snapshots together, so a file that came or went is noticed as well as a
// changed one. With the prefix "/w/", a new "/w/A" is passed over while a new "/s/A" gives
// "created /s/A". The set is sorted, so the first difference by name is the one reported.
std::string changeOutside(const Snapshot& before, const Snapshot& after,
                          const std::string& allowedPrefix) {
  std::set<std::string> names;
  for (const auto& entry : before) names.insert(entry.first);
  for (const auto& entry : after) names.insert(entry.first);
  for (const std::string& name : names) {
    if (name.rfind(allowedPrefix, 0) == 0) continue;
    auto was = before.find(name), is = after.find(name);
    if (was == before.end()) return "created " + name;
    if (is == after.end()) return "removed " + name;
    if (was->second != is->second) return "changed " + name;
  }
  return "";
}

// Cut at 200 bytes, so a huge list does not flood the failure message.
std::string printable(const std::string& bytes) {
  std::string shown;
  for (unsigned char c : bytes.substr(0, 200)) {
    shown +=
        (c >= 32 && c < 127) ? std::string(1, static_cast<char>(c)) : "\\x" + std::to_string(c);
  }
  return shown;
}

std::string outcomeFault(const Sandbox& box, const Expected& expected, const std::string& screen,
                         const Snapshot& before) {
  if (expected.kind == Expected::kListEntryKept) {
    const Snapshot after = box.snapshot();
    auto was = before.find("/w/ERRLIST.TMP"), is = after.find("/w/ERRLIST.TMP");
    if (is == after.end()) return "the list's entry is gone";
    return was->second == is->second ? "" : "the list's entry became " + printable(is->second);
  }
  if (expected.kind == Expected::kList) {
    const std::optional<std::string> list = box.contents("ERRLIST.TMP");
    // Both sides are optional, so a missing list matches only noList(); an empty file is not the
    // same as none.
    if (list == expected.list) return "";
    return list ? "list is " + printable(*list) : "no list";
  }
  const std::optional<std::string> after = fileContents(box.screenPath());
  const Report shown = reportShown(screen, after);
  if (shown != expected.report) return std::string("screen shows ") + nameOf(shown);
  if (!expected.text.empty() && !screenHolds(after, expected.text)) {
    return "no row holds " + expected.text;
  }
  return "";
}

}  // namespace

Expected listIs(const std::string& bytes) { return {Expected::kList, bytes}; }
Expected noList() { return {Expected::kList, std::nullopt}; }
Expected listEntryKept() { return {Expected::kListEntryKept, ""}; }
Expected reportIs(Report report, const std::string& text) {
  // The empty second field is the list, which outcomeFault does not look at for this kind.
  return {Expected::kReport, "", report, text};
}

std::string hostileFault(const HostileCase& c) {
  Sandbox box;
  if (!box.ready()) return "no sandbox";
  if (c.program == "bkstart") {
    prepareForBkstart(box, demonstrationRun());
  } else {
    prepareForBkreport(box, demonstrationRun());
  }
  c.spoil(box);
  // Taken after the spoiling, so the damage done by the case itself is not counted as the
  // program's change.
  const Snapshot before = box.snapshot();
  const std::string screen = fileContents(box.screenPath()).value_or("");
  support::Variables variables = box.variables(c.screen);
  variables["LD_PRELOAD"] = support::fakeClockLibrary();
  // libfaketime holds the clock at a date given without a leading @, so the result does not depend
  // on when the test runs.
  variables["FAKETIME"] = "2026-12-22 10:00:00";
  variables["NO_FAKE_STAT"] = "1";  // file times do not matter, and faking them is slow
  support::RunOutcome run =
      support::runProgram(support::programPath(c.program), box.work(), variables, c.timeLimit);
  if (!run.exited) return run.timedOut ? "hung" : "killed by a signal";
  if (run.exitStatus != 0) return "exit status " + std::to_string(run.exitStatus);
  if (!run.output.empty() || !run.errors.empty())
    return "printed " + printable(run.output + run.errors);
  const std::string stray =
      changeOutside(before, box.snapshot(), c.program == "bkstart" ? "/w/" : "/s/");
  if (!stray.empty()) return stray;
  return outcomeFault(box, c.expected, screen, before);
}

}  // namespace faults
}  // namespace kestrel
