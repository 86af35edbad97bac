/*
 * Checks how commandOf classifies a process from its command line and executable name, without
 * starting a process. A table pairs argument lists with the expected kind and operand, running
 * from script shells through command strings and standard input to programs that are no shell. Two
 * smaller tests cover the interactive flag and command lines that are empty or lack the last zero
 * byte.
 */
#include "platform/posix/process/shell_command.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/command_line.h"

namespace kestrel {
namespace platform {
namespace {

using support::commandLine;

// Short names that keep a table row on one line.
constexpr CommandKind kScript = CommandKind::kScriptShell;
constexpr CommandKind kString = CommandKind::kCommandShell;
constexpr CommandKind kInput = CommandKind::kInputShell;
constexpr CommandKind kOther = CommandKind::kOther;

// Brackets make empty arguments visible in a failure message: {"sh", ""} is shown as "[sh][]".
std::string shownArguments(const std::vector<std::string>& arguments) {
  std::string shown;
  for (const std::string& argument : arguments) shown += "[" + argument + "]";
  return shown;
}

// Option values must be skipped before the operand is found. In "bash -eo pipefail +O extglob x"
// the "o" steps over "pipefail" and the "O" over "extglob", which leaves "x" as the script.
TEST(ShellCommandTest, AShellsScriptIsItsFirstOperandAsGiven) {
  const struct {
    std::vector<std::string> arguments;
    // Decides the result only when the invoked name is neither a shell nor busybox: "backup-shell"
    // counts as a shell because its executable is bash. "" stands for an unknown executable.
    const char* executable;
    CommandKind kind;
    std::string operand;
  } cases[] = {
      {{"sh", "nightly.bat"}, "dash", kScript, "nightly.bat"},
      {{"bash", "./nightly.bat"}, "bash", kScript, "./nightly.bat"},
      {{"dash", "-e", "x"}, "dash", kScript, "x"},
      {{"/bin/sh", "-x", "./nightly.bat"}, "dash", kScript, "./nightly.bat"},  // a shebang script
      {{"/bin/sh", "-ex", "/srv/NIGHTLY.BAT", "one", "two"}, "dash", kScript, "/srv/NIGHTLY.BAT"},
      {{"bash", "--norc", "x"}, "bash", kScript, "x"},
      {{"bash", "--rcfile", "rc", "x"}, "bash", kScript, "x"},
      {{"bash", "-o", "errexit", "x"}, "bash", kScript, "x"},
      {{"bash", "-eo", "pipefail", "+O", "extglob", "x"}, "bash", kScript, "x"},
      {{"sh", "-e", "--", "-odd.bat"}, "dash", kScript, "-odd.bat"},
      {{"sh", "-", "x"}, "dash", kScript, "x"},
      {{"-bash", "x"}, "bash", kScript, "x"},
      {{"zsh", "x"}, "zsh", kScript, "x"},
      {{"ksh", "x"}, "ksh93", kScript, "x"},
      {{"ksh93", "x"}, "ksh93", kScript, "x"},
      {{"mksh", "x"}, "mksh", kScript, "x"},
      {{"lksh", "x"}, "lksh", kScript, "x"},
      {{"ash", "x"}, "busybox", kScript, "x"},
      {{"busybox", "sh", "x"}, "busybox", kScript, "x"},
      {{"/usr/bin/busybox", "ash", "-e", "x"}, "busybox", kScript, "x"},
      {{"sh", "x"}, "busybox", kScript, "x"},         // busybox's sh by its link
      {{"backup-shell", "x"}, "bash", kScript, "x"},  // a shell started under another name
      {{"sh", "/srv/proc/fd.bat"}, "dash", kScript, "/srv/proc/fd.bat"},
      {{"sh", "caf\xC3\xA9.bat"}, "dash", kScript, "caf\xC3\xA9.bat"},
      // A control character would make the list say more than the shell was given.
      {{"sh", "x.bat\rINJECTED.LOG"}, "dash", kScript, ""},
      {{"sh", "x.bat\nINJECTED.LOG"}, "dash", kScript, ""},
      {{"sh", "tab\t.bat"}, "dash", kScript, ""},
      {{"sh", "-c", "bkstart", "x"}, "dash", kString, ""},
      {{"bash", "-ec", "bkstart"}, "bash", kString, ""},
      {{"sh", "-s", "x"}, "dash", kInput, ""},
      {{"sh"}, "dash", kInput, ""},
      {{"sh", "-e"}, "dash", kInput, ""},
      {{"sh", "--"}, "dash", kInput, ""},
      {{"bash", "-o"}, "bash", kInput, ""},
      {{"sh", ""}, "dash", kInput, ""},
      // The shell's own input under a name: a pipe or a terminal the script is read from.
      {{"bash", "/dev/stdin"}, "bash", kInput, ""},
      {{"bash", "/dev/fd/63"}, "bash", kInput, ""},
      {{"sh", "/proc/self/fd/0"}, "dash", kInput, ""},
      {{"sh", "/proc/4711/fd/3"}, "dash", kInput, ""},
      {{"posh", "x"}, "posh", kScript, "x"},
      // A wrapper written as a shell script is a script shell like any other.
      {{"/bin/bash", "/usr/bin/cronic", "sh", "nightly.bat"}, "bash", kScript, "/usr/bin/cronic"},
      {{"timeout", "60", "bkstart"}, "timeout", kOther, ""},
      {{"/usr/bin/perl", "/usr/bin/chronic", "bkstart"}, "perl", kOther, ""},
      {{"busybox", "ls", "x"}, "busybox", kOther, ""},
      {{"busybox", "x"}, "busybox", kOther, ""},
      {{"python3", "x"}, "python3.11", kOther, ""},
      {{"python3", "x"}, "", kOther, ""},
      {{"perl", "timeout.pl"}, "perl", kOther, ""},
      {{"e2e_tests"}, "e2e_tests", kOther, ""},
      {{"shell", "x"}, "", kOther, ""},
  };
  // EXPECT checks don't stop the loop, so one run reports the failing rows together, and the
  // arguments printed tell which row each came from.
  for (const auto& c : cases) {
    const Command command = commandOf(commandLine(c.arguments), c.executable);
    EXPECT_EQ(command.kind, c.kind) << shownArguments(c.arguments);
    EXPECT_EQ(command.operand, c.operand) << shownArguments(c.arguments);
    // No row passes -i, so the flag must stay false throughout; a new row with that option belongs
    // in the next test.
    EXPECT_FALSE(command.interactiveOption) << shownArguments(c.arguments);
  }
}

// The flag must survive both ways out of the option scan: the first line runs out of arguments,
// while the second finds "i" after "e" in one cluster and goes on to the operand "x".
TEST(ShellCommandTest, TheInteractiveOptionIsSeenWhereverItStands) {
  EXPECT_TRUE(commandOf(commandLine({"bash", "-i"}), "bash").interactiveOption);
  EXPECT_TRUE(commandOf(commandLine({"sh", "-ei", "x"}), "dash").interactiveOption);
}

// An empty command line yields no arguments, so commandOf has to return before it looks at the
// first one.
TEST(ShellCommandTest, AnEmptyOrUnendedCommandLineIsRead) {
  EXPECT_EQ(commandOf("", "sh").kind, kOther);  // a process gone, or a kernel thread
  // The explicit length 4 carries the zero byte inside the literal, where a plain conversion would
  // stop after "sh". No zero follows "x", so argumentsOf must take the rest of the text as the
  // last argument.
  EXPECT_EQ(commandOf(std::string("sh\0x", 4), "dash").operand, "x");
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
