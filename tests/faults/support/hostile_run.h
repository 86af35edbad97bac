#ifndef KESTREL_TESTS_FAULTS_SUPPORT_HOSTILE_RUN_H_
#define KESTREL_TESTS_FAULTS_SUPPORT_HOSTILE_RUN_H_

#include <functional>
#include <optional>
#include <string>

#include "tests/faults/support/report_shown.h"
#include "tests/faults/support/sandbox.h"

namespace kestrel {
namespace faults {

// What the rules say a run leaves behind.
struct Expected {
  enum Kind { kList, kListEntryKept, kReport } kind;
  std::optional<std::string> list;  // kList: the bytes of ERRLIST.TMP afterwards, if any
  Report report = Report::kUntouched;
  std::string text = "";  // kReport: a text that some row of the screen must hold
};

Expected listIs(const std::string& bytes);
Expected noList();         // a run that could not complete its list leaves none
Expected listEntryKept();  // whatever stood under the list's name is still there
Expected reportIs(Report report, const std::string& text = "");

// One hostile input: the demonstration run prepared for `program`, then `spoil`.
struct HostileCase {
  std::string what;
  std::string program;
  std::function<void(const Sandbox&)> spoil;
  Expected expected;
  bool screen = true;  // false: no screen image named at all
  double timeLimit = 10;
};

// Runs the case in a fresh sandbox with the clock at 10:00; what went against the rules,
// or nothing. Besides the expected outcome: status 0, nothing printed, nothing changed
// outside the work directory (bkstart) or anywhere but the screen (bkreport).
std::string hostileFault(const HostileCase& c);

}  // namespace faults
}  // namespace kestrel

#endif  // KESTREL_TESTS_FAULTS_SUPPORT_HOSTILE_RUN_H_
