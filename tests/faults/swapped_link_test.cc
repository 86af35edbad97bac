// A neighbour who swaps a link in under a work file's name while bkstart is between
// looking at the name and opening what stands there: strace holds every open of the name
// for a while, and the swap comes in that while. Whatever the link leads to is never
// written; the work file is made anew or refused.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/faults/support/backup_scenarios.h"
#include "tests/faults/support/sandbox.h"
#include "tests/faults/support/spawned_program.h"
#include "tests/support/program_run.h"

namespace kestrel {
namespace faults {
namespace {

constexpr char kStrace[] = "/usr/bin/strace";
constexpr auto kHeld = std::chrono::milliseconds(800);  // how long each open is held
constexpr auto kSwapAfter = std::chrono::milliseconds(300);

enum class Link { kSymbolic, kHard };

// The name replaced at once by a link to `target`, as rename(2) replaces it.
bool swapInLink(const std::string& name, const std::string& target, Link kind) {
  const std::string made = name + ".planted";
  const int linked = kind == Link::kSymbolic ? symlink(target.c_str(), made.c_str())
                                             : link(target.c_str(), made.c_str());
  return linked == 0 && rename(made.c_str(), name.c_str()) == 0;
}

struct Swap {
  const char* name;
  Link kind;
};

class SwappedLinkTest : public ::testing::TestWithParam<Swap> {};

TEST_P(SwappedLinkTest, NothingIsWrittenThroughALinkSwappedInDuringTheOpen) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  if (GetParam().kind == Link::kHard && geteuid() != 0) {
    GTEST_SKIP() << "a hard link to a file of another's needs root (or protected_hardlinks off)";
  }
  Sandbox box;
  ASSERT_TRUE(box.ready());
  prepareForBkstart(box, demonstrationRun());
  const std::string victim = box.sibling() + "/victim";
  box.put("../sibling/victim", "precious\n");
  const std::string name = box.path(GetParam().name);
  const std::string held =
      std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(kHeld).count());

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(box.work().c_str()) != 0) _exit(126);
    // The name as bkstart gives it to openat, relative to its folder: strace matches it so.
    support::replaceProcess({kStrace, "-f", "-qq", "-o", box.root() + "/strace.txt", "-P",
                             GetParam().name, "-e", "trace=openat", "-e",
                             "inject=openat:delay_enter=" + held, support::programPath("bkstart")},
                            box.variables());
  }
  std::this_thread::sleep_for(kSwapAfter);
  ASSERT_TRUE(swapInLink(name, victim, GetParam().kind));
  bool timedOut = false;
  const int status = awaitProgram(child, 30, &timedOut);
  ASSERT_FALSE(timedOut);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  EXPECT_EQ(fileContents(victim), "precious\n");
  struct stat info;
  ASSERT_EQ(lstat(name.c_str(), &info), 0);
  struct stat target;
  ASSERT_EQ(stat(victim.c_str(), &target), 0);
  // Refused, the planted link still there, or replaced by a file of its own.
  EXPECT_TRUE(S_ISLNK(info.st_mode) || info.st_ino == target.st_ino ||
              (S_ISREG(info.st_mode) && info.st_nlink == 1))
      << std::oct << info.st_mode;
  // The strace transcript shows the open was indeed held with the swap in its while.
  const std::string transcript = fileContents(box.root() + "/strace.txt").value_or("");
  EXPECT_NE(transcript.find("(DELAY"), std::string::npos) << transcript;
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, SwappedLinkTest,
    ::testing::Values(Swap{"BATSTART", Link::kSymbolic}, Swap{"ERRLIST.TMP", Link::kSymbolic},
                      Swap{"BATSTART", Link::kHard}, Swap{"ERRLIST.TMP", Link::kHard}),
    [](const ::testing::TestParamInfo<Swap>& info) {
      return std::string(info.param.name[0] == 'B' ? "Stamp" : "List") +
             (info.param.kind == Link::kSymbolic ? "SymbolicLink" : "HardLink");
    });

}  // namespace
}  // namespace faults
}  // namespace kestrel
