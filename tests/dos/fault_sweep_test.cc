// Every int 21h call of a typical run of BKSTART (with no work files, and with an earlier
// run's) and of BKREPORT fails once in DOSBox, with an error DOS could give for that
// call, and every read and write meets a critical error besides; all of it as DOS 5 and
// again as DOS 2.10. Each run must end with status 0 and no message, and leave each work
// file as it was, absent or whole. Where strace can make the same call fail the same way
// on Linux, both systems must leave the same files and the same screen.
//
// Its sections: what is injected (the faults for each call of the run without one);
// what the rules allow (the verdict on a faulted run's work files); the same failure on
// Linux (the call strace fails in its place, and what differs); the sweep (each run's
// faults made side by side in DOSBox, judged, compared and tabled).

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/platform.h"
#include "platform/dos/calls/dos_functions.h"
#include "tests/dos/support/dosbox_run.h"
#include "tests/dos/support/fault_scenario.h"
#include "tests/dos/support/injection_session.h"
#include "tests/dos/support/injector_log.h"
#include "tests/dos/support/linux_counterpart.h"
#include "tests/faults/support/backup_scenarios.h"
#include "tests/faults/support/parallel_map.h"
#include "tests/faults/support/report_shown.h"
#include "tests/faults/support/syscall_points.h"
#include "tests/support/program_run.h"
#include "tests/support/temporary_directory.h"
#include "tools/dos/fault_plan.h"

namespace kestrel {
namespace dos {
namespace {

constexpr char kStrace[] = "/usr/bin/strace";
constexpr size_t kSessionsSideBySide = 4;
constexpr uint16_t kGeneralFailure = 12;

struct ProgramRun {
  std::string name;
  std::string program;  // the DOS name; the Linux one is the same in lower case
  WorkFiles work;
  bool dos2;
};

void PrintTo(const ProgramRun& run, std::ostream* out) { *out << run.name; }

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

uint32_t ticksFor(const ProgramRun& run) {
  return run.program == "BKSTART" ? ticksAtStart() : ticksAtReport();
}

std::string hexByte(uint8_t byte) {
  char text[3];
  snprintf(text, sizeof text, "%02X", byte);
  return text;
}

// ---- What is injected -----------------------------------------------------------

struct Injection {
  size_t call;            // its index in the run without a fault
  std::string arguments;  // FAULT's
  std::string what;
  std::string linuxError;  // the errno that fails the Linux counterpart alike; empty: none
};

// What DOS says when these calls fail: a denied open, create, read or cut (a file in
// use, a full directory), a handle DOS does not know for the rest.
uint16_t plausibleError(uint8_t function) {
  const bool unknownHandle = function == platform::kCloseFunction ||
                             function == platform::kSeekFunction ||
                             function == platform::kDeviceControlFunction;
  return unknownHandle ? platform::kDosInvalidHandle : platform::kDosAccessDenied;
}

// Linux says EACCES where the posix layer gives DOS's error 5 for the same operation.
std::string linuxErrorFor(uint8_t function, uint16_t cx) {
  const bool opens = function == platform::kCreateFunction || function == platform::kOpenFunction;
  return opens || (function == platform::kWriteFunction && cx == 0) ? "EACCES" : "";
}

std::vector<Injection> injectionsFor(const std::vector<LoggedCall>& record, bool dos2) {
  std::vector<Injection> injections;
  std::map<uint8_t, int> ofFunction;
  int writesWithBytes = 0;
  const std::string version = dos2 ? " /2" : "";
  for (size_t at = 0; at < record.size(); ++at) {
    const LoggedCall& call = record[at];
    const uint8_t function = call.function();
    if (!tools::dosCanFail(function)) continue;
    const std::string nth = std::to_string(++ofFunction[function]);
    const std::string chosen = "/F=" + hexByte(function) + " /N=" + nth;
    if (function == platform::kWriteFunction && call.cx > 0) {
      const std::string half = std::to_string(call.cx / 2);
      injections.push_back({at, "/S=" + half + " /N=" + std::to_string(++writesWithBytes) + version,
                            "short write, " + half + " of " + std::to_string(call.cx), ""});
    } else {
      const std::string error = std::to_string(plausibleError(function));
      injections.push_back({at, chosen + " /E=" + error + version, "error " + error,
                            linuxErrorFor(function, call.cx)});
    }
    if (function == platform::kReadFunction || function == platform::kWriteFunction) {
      const std::string code = std::to_string(kGeneralFailure);
      injections.push_back({at, chosen + " /C=" + code + version, "critical error " + code, "EIO"});
    }
  }
  return injections;
}

// ---- What the rules allow -------------------------------------------------------

struct Verdict {
  std::string outcome;
  std::string fault;  // empty when every rule held
};

std::string shown(const std::optional<std::string>& bytes) {
  if (!bytes) return "absent";
  std::string text;
  for (unsigned char c : *bytes) {
    char escaped[8];
    snprintf(escaped, sizeof escaped, c >= 32 && c < 127 ? "%c" : "\\x%02x", c);
    text += escaped;
  }
  return "\"" + text + "\"";
}

std::optional<std::string> fileOf(const std::map<std::string, std::string>& files,
                                  const std::string& name) {
  auto found = files.find(name);
  return found == files.end() ? std::nullopt : std::optional<std::string>(found->second);
}

// "old", "absent" or "whole"; empty for anything else.
std::string workFileState(const std::optional<std::string>& now,
                          const std::optional<std::string>& before, const std::string& whole) {
  if (now == before) return before ? "old" : "absent";
  if (!now) return "absent";
  return *now == whole ? "whole" : "";
}

bool isInjected(const std::string& event) {
  return event == "failed" || event == "short" || event.rfind("critical-", 0) == 0;
}

// The log's faults: the run must have gone as recorded up to the struck call, been
// struck there only, and ended by itself with status 0. A critical error is answered
// Fail where DOS allows it, Ignore on DOS 2.
std::string logFault(const std::vector<LoggedCall>& calls, const std::vector<LoggedCall>& record,
                     std::optional<size_t> struck, bool dos2) {
  for (const LoggedCall& call : calls) {
    if (call.event == "?") return "the log holds a line that is no call";
    if (call.event == "unknown") return "asked DOS 2.10 for function 59h";
    if (call.event == "critical-abort") return "answered a critical error with Abort";
    if (call.answer != -1 && call.answer != (dos2 ? 0 : 3)) {
      return "answered a critical error with " + std::to_string(call.answer);
    }
  }
  if (calls.empty() || calls.back().event != "exit") return "did not end through function 4Ch";
  if (calls.back().result != 0) return "exit status " + std::to_string(calls.back().result);
  for (size_t at = 0; at < calls.size(); ++at) {
    const bool here = struck && at == *struck;
    if (isInjected(calls[at].event) != here) {
      return here ? "the planned call was not struck" : "a call was struck that was not planned";
    }
    if (struck && at <= *struck && (at >= record.size() || calls[at].ax != record[at].ax)) {
      return "the run went otherwise than recorded before the struck call";
    }
  }
  return "";
}

Verdict judge(const ProgramRun& run, const InjectionResult& result,
              const std::vector<LoggedCall>& record, std::optional<size_t> struck) {
  if (!result.ran) return {"", "the session ended before this run did (a hang?)"};
  std::string fault = logFault(parseInjectorLog(*result.log), record, struck, run.dos2);
  if (!fault.empty()) return {"", fault};
  const std::string start = startScreen();
  if (!result.after) return {"", "no screen after the run"};
  // The one message the programs have: "Error", the code, " at pgm-ctr:" and a place.
  if (faults::screenHolds(result.after, " at pgm-ctr:")) return {"", "a message on the screen"};
  const std::map<std::string, std::string> before = workDirectory(run.work);
  if (run.program == "BKREPORT") {
    if (result.files != before) return {"", "the work directory changed"};
    return {faults::nameOf(faults::reportShown(start, result.after)), ""};
  }
  if (*result.after != start) return {"", "the screen changed"};
  std::map<std::string, std::string> others = result.files, othersBefore = before;
  for (const char* workFile : {"BATSTART", "ERRLIST.TMP"}) {
    others.erase(workFile);
    othersBefore.erase(workFile);
  }
  if (others != othersBefore) return {"", "files besides the work files changed"};
  const std::optional<std::string> stamp = fileOf(result.files, "BATSTART");
  const std::optional<std::string> list = fileOf(result.files, "ERRLIST.TMP");
  const std::string stampState = workFileState(stamp, fileOf(before, "BATSTART"), kCompleteStamp);
  const std::string listState = workFileState(list, fileOf(before, "ERRLIST.TMP"), completeList());
  if (stampState.empty()) fault = "BATSTART holds " + shown(stamp);
  if (listState.empty())
    fault += (fault.empty() ? "" : "; ") + ("ERRLIST.TMP holds " + shown(list));
  return {"stamp " + stampState + ", list " + listState, fault};
}

// ---- The same failure on Linux --------------------------------------------------

struct LinuxResult {
  std::optional<std::string> stamp, list, screen;
  std::string root;
  std::string transcript;
  std::string fault;
};

bool linuxCanCompare() {
  return access(kStrace, X_OK) == 0 && !support::fakeClockLibrary().empty();
}

std::string linuxProgram(const ProgramRun& run) {
  return support::programPath(lowerCase(run.program));
}

// libfaketime leaves a semaphore and a shared memory object in /dev/shm, named by the
// process that loaded it.
void removeFakeClockLeftovers(int process) {
  if (process <= 0) return;
  for (const std::string name : {"faketime_shm_", "sem.faketime_sem_"}) {
    (void)unlink(("/dev/shm/" + name + std::to_string(process)).c_str());
  }
}

// The program under `strace` (its arguments before the program's path) in a fresh
// directory laid out as DOSBox's. "@transcript" stands for a file whose bytes come
// back, "@root" at the start of an argument for the directory.
LinuxResult runOnLinux(const ProgramRun& run, const std::vector<std::string>& strace) {
  LinuxResult result;
  result.root = support::makeTemporaryDirectory("kestrel_fault_linux");
  support::Variables variables = layOutForLinux(result.root, run.work, ticksFor(run));
  std::vector<std::string> command = {kStrace};
  // The faked clock for the program alone: in strace it would reach the program through
  // shared memory, with calls that differ from one run to the next.
  for (const char* name : {"LD_PRELOAD", "FAKETIME"}) {
    command.insert(command.end(), {"-E", std::string(name) + "=" + variables[name]});
    variables.erase(name);
  }
  for (const std::string& argument : strace) {
    if (argument == "@transcript") {
      command.push_back(result.root + "/strace.txt");
    } else if (argument.rfind("@root", 0) == 0) {
      command.push_back(result.root + argument.substr(5));
    } else {
      command.push_back(argument);
    }
  }
  command.push_back(linuxProgram(run));
  support::RunOutcome outcome =
      support::runCommand(command, linuxWorkDirectory(result.root), variables, 20);
  if (!outcome.exited || outcome.exitStatus != 0 || !outcome.output.empty() ||
      !outcome.errors.empty()) {
    result.fault =
        "on Linux it did not end quietly with status 0: " + outcome.output + outcome.errors;
  }
  const std::map<std::string, std::string> files = filesIn(linuxWorkDirectory(result.root));
  result.stamp = fileOf(files, "BATSTART");
  result.list = fileOf(files, "ERRLIST.TMP");
  const std::map<std::string, std::string> outside = filesIn(result.root);
  result.screen = fileOf(outside, "screen.img");
  result.transcript = fileOf(outside, "strace.txt").value_or("");
  removeFakeClockLeftovers(tracedProcess(result.transcript));
  (void)system(("rm -rf '" + result.root + "'").c_str());
  return result;
}

// strace's arguments that fail `call` of the run recorded as `record` with `error`.
std::vector<std::string> failingOnLinux(const TracedCall& call, const LinuxResult& record,
                                        const std::vector<TracedCall>& recordCalls,
                                        const std::string& error) {
  std::vector<std::string> arguments = {"-f", "--quiet=path-resolution", "-o", "@transcript"};
  for (const std::string& name : spellingsOf(call.path, recordCalls)) {
    const bool underRoot = name.rfind(record.root, 0) == 0;
    arguments.insert(arguments.end(),
                     {"-P", underRoot ? "@root" + name.substr(record.root.size()) : name});
  }
  const std::string when = std::to_string(call.indexOnPath);
  arguments.insert(arguments.end(),
                   {"-e", "trace=" + call.syscall, "-e",
                    "inject=" + call.syscall + ":error=" + error + ":when=" + when});
  return arguments;
}

std::string differences(const InjectionResult& dos, const LinuxResult& linux) {
  std::string found = linux.fault;
  auto note = [&found](const std::string& what) { found += (found.empty() ? "" : "; ") + what; };
  const std::optional<std::string> stamp = fileOf(dos.files, "BATSTART");
  const std::optional<std::string> list = fileOf(dos.files, "ERRLIST.TMP");
  if (stamp != linux.stamp)
    note("BATSTART " + shown(stamp) + " on DOS, " + shown(linux.stamp) + " on Linux");
  if (list != linux.list)
    note("ERRLIST.TMP " + shown(list) + " on DOS, " + shown(linux.list) + " on Linux");
  if (dos.after != linux.screen) note("the screens differ");
  return found;
}

// ---- The sweep ------------------------------------------------------------------

class DosFaultSweepTest : public ::testing::TestWithParam<ProgramRun> {
 protected:
  void SetUp() override {
    bool haveDos =
        dosboxInstalled() && access((dosProgramDirectory() + "/FAULT.COM").c_str(), R_OK) == 0;
    if (!haveDos) {
      if (getenv("CI") != nullptr && dosboxInstalled()) FAIL() << "the DOS programs were not built";
      GTEST_SKIP() << "needs dosbox and the DOS build";
    }
  }

  InjectionRun dosRun(const std::string& arguments) const {
    const ProgramRun& run = GetParam();
    return InjectionRun{workDirectory(run.work), run.program, ticksFor(run), arguments};
  }
};

std::string describe(const LoggedCall& call, const FileOperation& operation) {
  char text[80];
  snprintf(text, sizeof text, "%04X %-6s %-12s", call.ax, operation.kind.c_str(),
           operation.kind.empty()
               ? ""
               : (operation.file + " #" + std::to_string(operation.ordinal)).c_str());
  return text;
}

TEST_P(DosFaultSweepTest, EveryFailureEndsQuietlyAndLeavesTheWorkFilesOldAbsentOrWhole) {
  const ProgramRun& run = GetParam();
  const std::vector<InjectionResult> recorded =
      runInjections({dosRun(run.dos2 ? "/2" : "")}, sharedDrives(), startScreen());
  ASSERT_TRUE(recorded[0].ran) << "the run without a fault did not finish";
  const std::vector<LoggedCall> record = parseInjectorLog(*recorded[0].log);
  const Verdict clean = judge(run, recorded[0], record, std::nullopt);
  ASSERT_EQ(clean.fault, "") << "the run without a fault";
  EXPECT_TRUE(clean.outcome == "stamp whole, list whole" || clean.outcome == "warning")
      << clean.outcome;

  const std::vector<Injection> injections = injectionsFor(record, run.dos2);
  std::vector<InjectionRun> runs;
  for (const Injection& injection : injections) runs.push_back(dosRun(injection.arguments));
  const std::vector<InjectionResult> results =
      runInjectionsSideBySide(runs, sharedDrives(), startScreen(), kSessionsSideBySide);

  const std::vector<FileOperation> operations = fileOperationsOf(record);
  const bool compare = linuxCanCompare();
  if (!compare && getenv("CI") != nullptr)
    ADD_FAILURE() << "needs strace and libfaketime to compare";
  LinuxResult linuxRecord;
  std::vector<TracedCall> linuxCalls;
  if (compare) {
    linuxRecord = runOnLinux(run, {"-f", "-y", "-o", "@transcript"});
    ASSERT_EQ(linuxRecord.fault, "");
    linuxCalls = tracedCalls(linuxRecord.transcript);
  }
  const std::vector<std::string> comparisons =
      faults::parallelMap<std::string>(injections.size(), [&](size_t at) -> std::string {
        const Injection& injection = injections[at];
        if (!compare || injection.linuxError.empty() || !results[at].ran) return "";
        std::optional<TracedCall> counterpart =
            linuxCounterpart(operations[injection.call], operations, linuxCalls);
        if (!counterpart || counterpart->path.rfind(linuxRecord.root, 0) != 0) return "";
        const std::vector<std::string> fitting = faults::errorsFitting(counterpart->syscall);
        if (std::find(fitting.begin(), fitting.end(), injection.linuxError) == fitting.end()) {
          return "";
        }
        const std::string found = differences(
            results[at], runOnLinux(run, failingOnLinux(*counterpart, linuxRecord, linuxCalls,
                                                        injection.linuxError)));
        return counterpart->syscall + " #" + std::to_string(counterpart->indexOnPath) + " " +
               injection.linuxError + (found.empty() ? ": same" : ": " + found);
      });

  std::ostringstream table;
  const size_t compared = static_cast<size_t>(std::count_if(
      comparisons.begin(), comparisons.end(), [](const std::string& c) { return !c.empty(); }));
  table << run.name << ": " << record.size() << " calls, " << injections.size() << " injections, "
        << compared << " of them made on Linux too";
  std::map<std::string, int> tally;
  for (size_t at = 0; at < injections.size(); ++at) {
    const Injection& injection = injections[at];
    const Verdict verdict = judge(run, results[at], record, injection.call);
    EXPECT_EQ(verdict.fault, "") << "call " << injection.call + 1 << " ("
                                 << describe(record[injection.call], operations[injection.call])
                                 << "), " << injection.what;
    const std::string& comparison = comparisons[at];
    const bool differs = !comparison.empty() && comparison.find(": same") == std::string::npos;
    EXPECT_FALSE(differs) << "call " << injection.call + 1 << ", " << injection.what << ": "
                          << comparison;
    ++tally[verdict.fault.empty() ? verdict.outcome : "FAULT: " + verdict.fault];
    char line[200];
    snprintf(line, sizeof line, "\n  %3zu %s %-24s %-28s %s", injection.call + 1,
             describe(record[injection.call], operations[injection.call]).c_str(),
             injection.what.c_str(),
             verdict.fault.empty() ? verdict.outcome.c_str() : ("FAULT: " + verdict.fault).c_str(),
             comparison.empty() ? "" : ("Linux " + comparison).c_str());
    table << line;
  }
  for (const auto& [outcome, count] : tally) table << "\n  " << count << "  " << outcome;
  std::printf("%s\n", table.str().c_str());
}

const ProgramRun kRuns[] = {
    {"BkstartWithoutWorkFiles", "BKSTART", WorkFiles::kNone, false},
    {"BkstartWithOldWorkFiles", "BKSTART", WorkFiles::kOld, false},
    {"Bkreport", "BKREPORT", WorkFiles::kFromBkstart, false},
    {"BkstartWithoutWorkFilesOnDos2", "BKSTART", WorkFiles::kNone, true},
    {"BkstartWithOldWorkFilesOnDos2", "BKSTART", WorkFiles::kOld, true},
    {"BkreportOnDos2", "BKREPORT", WorkFiles::kFromBkstart, true},
};

INSTANTIATE_TEST_SUITE_P(Runs, DosFaultSweepTest, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<ProgramRun>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace dos
}  // namespace kestrel
