// bkstart and bkreport killed outright. In the middle of a long scan: the list bkstart
// was writing had no name yet, so the folder holds the old list, whole, and nothing else
// new. At any system call of either: whatever temporary file the kill left is gone after
// the next run, where the folder makes unnamed files and where it makes none.

// In this file:
//   A long scan killed: the old list and nothing else.
//   Killed anywhere: no temporary outlives the next run.

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/faults/support/backup_scenarios.h"
#include "tests/faults/support/parallel_map.h"
#include "tests/faults/support/sandbox.h"
#include "tests/faults/support/spawned_program.h"
#include "tests/faults/support/syscall_points.h"
#include "tests/faults/support/work_file_rules.h"
#include "tests/support/program_run.h"

namespace kestrel {
namespace faults {
namespace {

// ---- A long scan killed ---------------------------------------------------------

constexpr int kLogLines = 200000;
constexpr char kOldList[] = "OLD.BAT\r\nOLD.DLG\r\n";

// The size of the file the process holds open for writing in `folder`, if any, whether
// or not it has a name: a list written under a name must be seen, and fail the test,
// too. What it holds elsewhere (its standard output, a file of the test run's) is not it.
off_t sizeBeingWritten(pid_t process, const std::string& folder) {
  const std::string directory = "/proc/" + std::to_string(process);
  DIR* listing = opendir((directory + "/fd").c_str());
  if (listing == nullptr) return 0;
  off_t size = 0;
  while (const dirent* entry = readdir(listing)) {
    std::ifstream fdinfo(directory + "/fdinfo/" + entry->d_name);
    std::string field;
    int flags = 0;
    while (fdinfo >> field && field != "flags:") {
    }
    fdinfo >> std::oct >> flags;
    struct stat info;
    char target[PATH_MAX];
    const ssize_t length =
        readlink((directory + "/fd/" + entry->d_name).c_str(), target, sizeof target - 1);
    const bool inFolder =
        length > 0 && std::string(target, static_cast<size_t>(length)).rfind(folder + "/", 0) == 0;
    if ((flags & O_ACCMODE) == O_WRONLY && inFolder &&
        stat((directory + "/fd/" + entry->d_name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      size = info.st_size;
    }
  }
  closedir(listing);
  return size;
}

std::set<std::string> namesIn(const std::string& directory) {
  std::set<std::string> names;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = readdir(listing)) names.insert(entry->d_name);
  closedir(listing);
  return names;
}

struct KilledScan {
  bool cutInTheMiddle = false;  // killed once a tenth of the list was written, before its end
  std::string list, stamp;
  std::set<std::string> namesAdded;  // besides BATSTART
};

// A scan of `logLines` paths over an old list, killed once a tenth of the new one is
// written.
KilledScan killScanOf(int logLines) {
  KilledScan scan;
  Sandbox box;
  if (!box.ready()) return scan;
  showNightlyPrompt(box);
  std::string batch;
  std::vector<std::string> lines = {"nightly.BAT"};
  for (int i = 0; i < logLines; ++i) {
    const std::string path = "C:\\LOGS\\NIGHT" + std::to_string(i) + ".CLG";
    batch += "backup /b=\"" + path + "\"\r\n";
    lines.push_back(path);
  }
  box.put("nightly.bat", batch);
  box.put("ERRLIST.TMP", kOldList);
  const off_t full = static_cast<off_t>(listOf(lines).size());
  const std::set<std::string> before = namesIn(box.work());

  const pid_t child = startProgram(support::programPath("bkstart"), box.work(), box.variables());
  if (child <= 0) return scan;
  // Until a tenth is written or the program has ended; the time bounds only a hang.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  off_t written = 0;
  bool ended = false;
  while (!(ended = waitpid(child, &status, WNOHANG) == child) &&
         (written = sizeBeingWritten(child, box.work())) < full / 10 &&
         std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (!ended) {
    written = sizeBeingWritten(child, box.work());
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  scan.cutInTheMiddle = WIFSIGNALED(status) && written >= full / 10 && written < full;
  scan.list = box.contents("ERRLIST.TMP").value_or("");
  scan.stamp = box.contents("BATSTART").value_or("x");
  for (const std::string& name : namesIn(box.work())) {
    if (before.count(name) == 0 && name != "BATSTART") scan.namesAdded.insert(name);
  }
  return scan;
}

TEST(KilledScanTest, AListCutByKillLeavesTheOldListAndNothingElse) {
  // Kill once the scan is well under way, neither at its start nor at its end. A machine
  // so loaded that the kill came too late gets a scan four times as long.
  KilledScan scan = killScanOf(kLogLines);
  for (int tries = 1; !scan.cutInTheMiddle && tries < 3; ++tries) {
    scan = killScanOf(kLogLines << (2 * tries));
  }
  ASSERT_TRUE(scan.cutInTheMiddle) << "no scan was killed in its middle";
  EXPECT_EQ(scan.list, kOldList);
  EXPECT_TRUE(scan.namesAdded.empty()) << "left behind: " << *scan.namesAdded.begin();
  EXPECT_TRUE(isStampPrefix(scan.stamp));
}

// ---- Killed anywhere ------------------------------------------------------------

constexpr char kStrace[] = "/usr/bin/strace";
constexpr char kTemporaryStem[] = ".kestrel.";

struct KilledProgram {
  std::string program;
  bool metrics;       // with a metrics folder (KESTREL_METRICS_DIR)
  bool unnamedFiles;  // the file system makes unnamed files (O_TMPFILE)
};

void PrintTo(const KilledProgram& p, std::ostream* os) {
  *os << p.program << (p.metrics ? " with a metrics folder" : "")
      << (p.unnamedFiles ? "" : " without unnamed files");
}

// The programs' temporary files in the work folder and the metrics folder.
std::set<std::string> temporariesIn(const Sandbox& box) {
  std::set<std::string> found;
  for (const std::string& folder : {box.work(), box.path("metrics")}) {
    for (const std::string& name : namesIn(folder)) {
      if (name.rfind(kTemporaryStem, 0) == 0) found.insert(folder + "/" + name);
    }
  }
  return found;
}

struct KillOutcome {
  bool killed = false;
  bool leftByKill = false;         // a temporary stood after the kill
  std::set<std::string> leftOver;  // those the next run left
};

class KilledAnywhereTest : public ::testing::TestWithParam<KilledProgram> {
 protected:
  void SetUp() override {
    if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  }

  // The folder as the program finds it at its start.
  static support::Variables prepare(const Sandbox& box) {
    const KilledProgram& p = GetParam();
    if (p.program == "bkstart") {
      prepareForBkstart(box, demonstrationRun());
    } else {
      prepareForBkreport(box, demonstrationRun());
    }
    support::Variables variables = box.variables();
    box.makeDirectory("metrics");
    if (p.metrics) variables["KESTREL_METRICS_DIR"] = box.path("metrics");
    return variables;
  }

  static std::vector<std::string> command() {
    const KilledProgram& p = GetParam();
    std::vector<std::string> line;
    if (!p.unnamedFiles) line.push_back(support::programPath("without_unnamed_files"));
    line.push_back(support::programPath(p.program));
    return line;
  }

  // The calls of a whole run, as a kill may come before any of them.
  static std::vector<SyscallCall> record() {
    Sandbox box;
    const support::Variables variables = prepare(box);
    const std::string transcript = box.root() + "/strace.txt";
    std::vector<std::string> traced = {kStrace, "-f", "-o", transcript};
    for (const std::string& part : command()) traced.push_back(part);
    const support::RunOutcome run = support::runCommand(traced, box.work(), variables, 20);
    EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.output << run.errors;
    EXPECT_TRUE(temporariesIn(box).empty()) << "a whole run left " << *temporariesIn(box).begin();
    // Written whole, whatever the file system makes.
    if (GetParam().program == "bkstart") {
      EXPECT_EQ(box.contents("ERRLIST.TMP"), listOf(demonstrationRun().list));
    } else {
      const std::set<std::string> names = namesIn(box.path("metrics"));
      EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& name) {
        return name.size() > 5 && name.substr(name.size() - 5) == ".prom";
      })) << "no metrics file";
    }
    return callsAfter(fileContents(transcript).value_or(""), kProgramStart);
  }

  static KillOutcome killAt(const SyscallCall& call) {
    KillOutcome outcome;
    Sandbox box;
    const support::Variables variables = prepare(box);
    const support::RunOutcome killed = support::runCommand(
        killingCommand(call, command(), box.root() + "/killed.trace"), box.work(), variables, 20);
    outcome.killed = !killed.exited && !killed.timedOut;
    outcome.leftByKill = !temporariesIn(box).empty();
    // The next night's run of the same program, in the same folder.
    support::runCommand(command(), box.work(), variables, 20);
    outcome.leftOver = temporariesIn(box);
    return outcome;
  }
};

TEST_P(KilledAnywhereTest, NoTemporaryOutlivesTheNextRun) {
  const std::vector<SyscallCall> calls = record();
  ASSERT_FALSE(calls.empty()) << "the recorded run has no calls after its start";
  const std::vector<KillOutcome> outcomes =
      parallelMap<KillOutcome>(calls.size(), [&](size_t at) { return killAt(calls[at]); });
  int leftByKill = 0, leftOver = 0;
  for (size_t at = 0; at < calls.size(); ++at) {
    const std::string point = calls[at].name + "#" + std::to_string(calls[at].index);
    EXPECT_TRUE(outcomes[at].killed) << point << ": the run was not killed there";
    EXPECT_TRUE(outcomes[at].leftOver.empty())
        << point << ": the next run left " << *outcomes[at].leftOver.begin();
    leftByKill += outcomes[at].leftByKill;
    leftOver += !outcomes[at].leftOver.empty();
  }
  std::printf("%s: %zu kill points, %d left a temporary, %d still after the next run\n",
              ::testing::PrintToString(GetParam()).c_str(), calls.size(), leftByKill, leftOver);
}

INSTANTIATE_TEST_SUITE_P(Programs, KilledAnywhereTest,
                         ::testing::Values(KilledProgram{"bkstart", false, true},
                                           KilledProgram{"bkstart", false, false},
                                           KilledProgram{"bkreport", true, true},
                                           KilledProgram{"bkreport", true, false}),
                         [](const ::testing::TestParamInfo<KilledProgram>& info) {
                           return info.param.program + (info.param.metrics ? "WithMetrics" : "") +
                                  (info.param.unnamedFiles ? "" : "WithoutUnnamedFiles");
                         });

}  // namespace
}  // namespace faults
}  // namespace kestrel
