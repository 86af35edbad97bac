/*
 * Runs real programs through runCapturingOutput and checks the text, or the lack of any result,
 * that comes back. Every call but the one meant to overstay allows five seconds, so that a slow
 * machine does not fail it.
 */
#include "platform/posix/screen/child_process.h"

#include <stdlib.h>

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

using std::chrono::milliseconds;

EnvironmentVariables pathOnly() {
  const char* path = getenv("PATH");
  // An unset PATH gets a default, since a std::string cannot be built from the null that getenv
  // then returns.
  return EnvironmentVariables{{"PATH", path != nullptr ? path : "/usr/bin:/bin"}};
}

TEST(ChildProcessTest, CapturesOutputWithoutAShell) {
  // A shell would expand the $ and the *.
  EXPECT_EQ(runCapturingOutput({"printf", "%s|", "$HOME", "*"}, pathOnly(), milliseconds(5000)),
            "$HOME|*|");
}

TEST(ChildProcessTest, GivesTheChildExactlyTheEnvironmentAsked) {
  EnvironmentVariables variables = pathOnly();
  variables["KESTREL_PROBE"] = "a b";
  EXPECT_EQ(runCapturingOutput({"env"}, variables, milliseconds(5000)),
            "KESTREL_PROBE=a b\nPATH=" + variables["PATH"] + "\n");
}

TEST(ChildProcessTest, FailureGivesNothing) {
  EXPECT_FALSE(runCapturingOutput({"false"}, pathOnly(), milliseconds(5000)));
  // The exec fails in the forked child, which exits with 127, so the parent sees a failed program
  // as with `false`.
  EXPECT_FALSE(runCapturingOutput({"kestrel-no-such-program"}, pathOnly(), milliseconds(5000)));
  EXPECT_FALSE(runCapturingOutput({}, pathOnly(), milliseconds(5000)));
}

TEST(ChildProcessTest, KillsAChildThatOverstays) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(runCapturingOutput({"sleep", "30"}, pathOnly(), milliseconds(200)));
  // The bound lies between the 200 ms timeout and the 30 s sleep: it fails if the child is waited
  // for instead of killed.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(ChildProcessTest, StdinIsEmpty) {
  // An empty string, not nullopt: cat meets the end of /dev/null at once and exits with 0.
  EXPECT_EQ(runCapturingOutput({"cat"}, pathOnly(), milliseconds(5000)), "");
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
