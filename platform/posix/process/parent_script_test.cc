/*
 * Checks which script is read out of a shell's command line. Most of the work is a table run
 * through scriptOfShell, which needs no real process, so shells that are not installed can be
 * covered too. The last test calls parentShellScript in a forked child, where the /proc lookup is
 * real and the parent is known to be the test runner.
 */
#include "platform/posix/process/parent_script.h"

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/command_line.h"

namespace kestrel {
namespace platform {
namespace {

using support::commandLine;

TEST(ParentScriptTest, TheScriptIsTheShellsFirstOperandAsGiven) {
  // The executable's name is given apart from the arguments because the two can differ:
  // "backup-shell" counts as a shell only through its executable "bash", while "ksh" is known by
  // its own name although its executable is "ksh93". An empty name stands for an executable that
  // could not be found out.
  const struct {
    std::vector<std::string> arguments;
    const char* executable;
    std::optional<std::string> script;
  } cases[] = {
      {{"sh", "nightly.bat"}, "dash", "nightly.bat"},
      {{"bash", "./nightly.bat"}, "bash", "./nightly.bat"},
      {{"dash", "-e", "x"}, "dash", "x"},
      {{"/bin/sh", "-x", "./nightly.bat"}, "dash", "./nightly.bat"},  // a shebang script
      {{"/bin/sh", "-ex", "/srv/NIGHTLY.BAT", "one", "two"}, "dash", "/srv/NIGHTLY.BAT"},
      {{"bash", "--norc", "x"}, "bash", "x"},
      {{"bash", "--rcfile", "rc", "x"}, "bash", "x"},
      {{"bash", "-o", "errexit", "x"}, "bash", "x"},
      {{"bash", "-eo", "pipefail", "+O", "extglob", "x"}, "bash", "x"},
      {{"sh", "-e", "--", "-odd.bat"}, "dash", "-odd.bat"},
      {{"sh", "-", "x"}, "dash", "x"},
      {{"-bash", "x"}, "bash", "x"},
      {{"zsh", "x"}, "zsh", "x"},
      {{"ksh", "x"}, "ksh93", "x"},
      {{"mksh", "x"}, "mksh", "x"},
      {{"ash", "x"}, "busybox", "x"},
      {{"busybox", "sh", "x"}, "busybox", "x"},
      {{"/usr/bin/busybox", "ash", "-e", "x"}, "busybox", "x"},
      {{"sh", "x"}, "busybox", "x"},         // busybox's sh by its link
      {{"backup-shell", "x"}, "bash", "x"},  // a shell started under another name
      {{"sh", "-c", "bkstart", "x"}, "dash", std::nullopt},
      {{"bash", "-ec", "bkstart"}, "bash", std::nullopt},
      {{"sh", "-s", "x"}, "dash", std::nullopt},
      {{"sh"}, "dash", std::nullopt},  // its standard input
      {{"sh", "-e"}, "dash", std::nullopt},
      {{"sh", "--"}, "dash", std::nullopt},
      {{"bash", "-o"}, "bash", std::nullopt},
      {{"sh", ""}, "dash", std::nullopt},
      {{"busybox", "ls", "x"}, "busybox", std::nullopt},
      {{"busybox", "x"}, "busybox", std::nullopt},
      {{"python3", "x"}, "python3.11", std::nullopt},
      {{"python3", "x"}, "", std::nullopt},
      {{"e2e_tests"}, "e2e_tests", std::nullopt},
      {{"shell", "x"}, "", std::nullopt},
      // The shell's own input: a pipe or a terminal the script is read from.
      {{"bash", "/dev/stdin"}, "bash", std::nullopt},
      {{"bash", "/dev/fd/63"}, "bash", std::nullopt},
      {{"sh", "/proc/self/fd/0"}, "dash", std::nullopt},
      {{"sh", "/proc/4711/fd/3"}, "dash", std::nullopt},
      {{"sh", "/srv/proc/fd.bat"}, "dash", "/srv/proc/fd.bat"},
      // A control character would make the list say more than the shell was given.
      {{"sh", "x.bat\rINJECTED.LOG"}, "dash", std::nullopt},
      {{"sh", "x.bat\nINJECTED.LOG"}, "dash", std::nullopt},
      {{"sh", "tab\t.bat"}, "dash", std::nullopt},
      {{"sh", "caf\xC3\xA9.bat"}, "dash", "caf\xC3\xA9.bat"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += "[" + argument + "]";
    EXPECT_EQ(scriptOfShell(commandLine(c.arguments), c.executable), c.script) << shown;
  }
}

TEST(ParentScriptTest, AnEmptyOrUnendedCommandLineIsRead) {
  EXPECT_EQ(scriptOfShell("", "sh"), std::nullopt);  // a process gone, or a kernel thread
  // The length is given because a plain literal would end at its inner zero byte. The four bytes
  // hold "sh", a zero and "x", with no zero after the last argument.
  EXPECT_EQ(scriptOfShell(std::string("sh\0x", 4), "dash"), "x");
}

TEST(ParentScriptTest, AChildOfTheTestRunnerHasNoShellForParent) {
  // The fork makes the test runner the parent, whatever started the runner itself.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The result travels in the exit status, 1 if a script was found. _exit leaves out the runner's
  // exit handlers and buffered output, which the child holds copies of.
  if (child == 0) _exit(parentShellScript() ? 1 : 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit status to trust, so WIFEXITED is asked first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
