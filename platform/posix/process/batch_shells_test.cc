/*
 * Checks the search for the batch file on made-up processes and open files, looked up by process
 * id in maps that take the place of /proc. The first three tests follow the search stage by stage:
 * the walk up through the shells, the scripts that one shell holds, and the choice of the script
 * that runs bkstart. The last two give the /proc parsers short texts. In the tables a child has a
 * higher id than its parent, so the highest key is the process where a walk begins.
 */
#include "platform/posix/process/batch_shells.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/command_line.h"

namespace kestrel {
namespace platform {
namespace {

using support::commandLine;

constexpr uid_t kUser = 1000;

// The start time is derived from the parent's id, so shells at different heights get different
// ones: a parent of 10 gives 10000. That lets the batch file test tell whose start time was taken.
ProcessFacts process(pid_t parent, const std::vector<std::string>& arguments,
                     const std::string& executable, bool terminalInput = false,
                     uid_t owner = kUser) {
  ProcessFacts facts;
  facts.parent = parent;
  facts.owner = owner;
  facts.commandLine = commandLine(arguments);
  facts.executableName = executable;
  facts.startNanoseconds = parent * 1000;
  facts.inputIsTerminal = terminalInput;
  return facts;
}

// An id that the table lacks gives no facts, as a process that has gone away would, and the walk
// stops there.
std::vector<pid_t> walk(const std::map<pid_t, ProcessFacts>& table, pid_t from) {
  std::vector<pid_t> shells;
  for (const RunShell& shell : shellsOfRun(from, kUser, [&](pid_t id) {
         auto found = table.find(id);
         return found == table.end() ? std::nullopt : std::optional<ProcessFacts>(found->second);
       })) {
    shells.push_back(shell.process);
  }
  return shells;
}

// In the longest case the walk starts at 40, passes over timeout, takes 30, passes over perl at
// 25, takes 24 and 20, and stops at 5, which belongs to user 0. In the sudo case the very first
// process belongs to user 0, so the user's own shell above it is not reached.
TEST(BatchShellsTest, TheWalkTakesTheNonInteractiveShellsAboveTheProgram) {
  const struct {
    const char* what;
    std::map<pid_t, ProcessFacts> table;
    std::vector<pid_t> shells;
  } cases[] = {
      {"typed at a prompt",
       {{20, process(10, {"sh", "nightly.bat"}, "dash")},
        {10, process(1, {"-bash"}, "bash", true)}},
       {20}},
      {"wrappers, a script of the batch file's own, cron's shell",
       {{40, process(30, {"timeout", "60", "bkstart"}, "timeout")},
        {30, process(25, {"sh", "report.sh"}, "dash")},
        {25, process(24, {"/usr/bin/perl", "/usr/bin/chronic", "sh", "report.sh"}, "perl")},
        {24, process(20, {"sh", "nightly.bat"}, "dash")},
        {20, process(5, {"/bin/sh", "-c", "cd /srv && sh nightly.bat"}, "dash")},
        {5, process(1, {"/usr/sbin/cron", "-f"}, "cron", false, 0)}},
       {30, 24, 20}},
      {"a script fed through a pipe",
       {{20, process(10, {"sh"}, "dash")}, {10, process(1, {"bash"}, "bash", true)}},
       {20}},
      {"started by hand at a prompt", {{10, process(1, {"bash"}, "bash", true)}}, {}},
      {"an interactive shell asked for by -i", {{10, process(1, {"sh", "-i"}, "dash")}}, {}},
      {"another user's shell",
       {{20, process(10, {"sudo", "bkstart"}, "sudo", false, 0)},
        {10, process(1, {"sh", "nightly.bat"}, "dash")}},
       {}},
      {"a program that is no shell is passed over",
       {{20, process(10, {"python3", "retry.py", "bkstart"}, "python3.11")},
        {10, process(1, {"sh", "nightly.bat"}, "dash")}},
       {10}},
      {"a process that went away", {}, {}},
  };
  for (const auto& c : cases) {
    // An empty table has no last key; 99 then stands for a parent that no longer exists.
    const pid_t first = c.table.empty() ? 99 : c.table.rbegin()->first;
    EXPECT_EQ(walk(c.table, first), c.shells) << c.what;
  }
}

// The device is 1 for every file, so identities differ by inode alone, and FileIdentity{1, 7}
// means the file made with inode 7.
HeldFile held(int descriptor, const std::string& target, ino_t inode, bool readOnly = true) {
  return HeldFile{descriptor, target, 1, inode, readOnly};
}

// Descriptor and name in one string, so that a comparison of lists checks the order as well as
// both values.
std::vector<std::string> names(const std::vector<HeldScript>& scripts) {
  std::vector<std::string> shown;
  for (const HeldScript& script : scripts) {
    shown.push_back(std::to_string(script.descriptor) + " " + script.name);
  }
  return shown;
}

// The command comes from the real parser, so these cases also depend on what commandOf makes of an
// operand.
Command shellRunning(const std::string& operand) {
  return commandOf(commandLine({"sh", operand}), "dash");
}

// Two cases turn on the parser. For "/dev/stdin" the held file is listed under its own name, which
// happens only if the command is not taken for a script shell with that operand. For the name with
// a line break nothing is listed although the held file bears the same name, so the operand must
// come back empty.
TEST(BatchShellsTest, AShellsScriptsAreTheFilesItHoldsAboveItsOwnScript) {
  const std::vector<HeldFile> none;
  const struct {
    const char* what;
    Command command;
    // In ascending order of descriptors, as scriptsOfShell needs. With data.txt at 10 and the
    // script at 255, the 10 is below the script and is dropped; with the script at 10, a sourced
    // file at 11 is kept and comes first.
    std::vector<HeldFile> held;
    // Filled only in the case of the inherited file, where the same descriptor, device and inode
    // on both sides leave the shell with nothing of its own.
    std::vector<HeldFile> parentHeld;
    // Left unset, the match rests on the name alone; that is why a script whose target ends in "
    // (deleted)" is not found. The link case sets it, since "nightly" and "real.bat" share no
    // name.
    std::optional<FileIdentity> operand;
    std::vector<std::string> scripts;
  } cases[] = {
      {"bash's own",
       shellRunning("./nightly.bat"),
       {held(255, "/srv/nightly.bat", 7)},
       none,
       {},
       {"255 nightly.bat"}},
      {"found on PATH",
       shellRunning("weekly.bat"),
       {held(10, "/usr/local/bin/weekly.bat", 7)},
       none,
       {},
       {"10 weekly.bat"}},
      {"a file it sources, first",
       shellRunning("run-backups.sh"),
       {held(10, "/srv/run-backups.sh", 7), held(11, "/srv/weekly.bat", 8)},
       none,
       {},
       {"11 weekly.bat", "10 run-backups.sh"}},
      {"a redirection below its script is no script",
       shellRunning("nightly.bat"),
       {held(10, "/srv/data.txt", 6), held(255, "/srv/nightly.bat", 7)},
       none,
       {},
       {"255 nightly.bat"}},
      {"what it inherited is its parent's",
       commandOf(commandLine({"sh"}), "dash"),
       {held(10, "/srv/outer.zsh", 5)},
       {held(10, "/srv/outer.zsh", 5)},
       {},
       {}},
      {"a log it writes is no script",
       shellRunning("nightly.bat"),
       {held(10, "/srv/nightly.bat", 7), held(11, "/srv/trace.log", 8, false)},
       none,
       {},
       {"10 nightly.bat"}},
      {"its script by a link, told by identity",
       shellRunning("nightly"),
       {held(10, "/srv/real.bat", 7)},
       none,
       FileIdentity{1, 7},
       {"10 nightly"}},
      {"no held file of its operand's name",
       shellRunning("nightly.bat"),
       {held(10, "/srv/other.bat", 7)},
       none,
       {},
       {}},
      {"a file it sources, removed while it runs",
       shellRunning("run-backups.sh"),
       {held(10, "/srv/run-backups.sh", 7), held(11, "/srv/tonight.sh (deleted)", 8)},
       none,
       {},
       {"10 run-backups.sh"}},
      {"its script removed",
       shellRunning("weekly.bat"),
       {held(10, "/srv/weekly.bat (deleted)", 7)},
       none,
       {},
       {}},
      {"a name it cannot list",
       shellRunning("x.bat\nEVIL.LOG"),
       {held(10, "/srv/x.bat\nEVIL.LOG", 7)},
       none,
       {},
       {}},
      {"fed from a pipe", commandOf(commandLine({"sh"}), "dash"), none, none, {}, {}},
      {"fed from the file itself",
       commandOf(commandLine({"sh", "/dev/stdin"}), "dash"),
       {held(10, "/srv/nightly.bat", 7)},
       none,
       {},
       {"10 nightly.bat"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(names(scriptsOfShell(c.command, c.held, c.parentHeld, c.operand)), c.scripts)
        << c.what;
  }
}

// The batch file is the nearest script the shells read that runs bkstart: what runs it,
// what it runs, and what it holds open are passed over.
TEST(BatchShellsTest, TheBatchFileIsTheNearestScriptThatRunsBkstart) {
  using Held = std::map<pid_t, std::vector<HeldFile>>;
  // With settings.conf at 12 and weekly.bat at 10, the settings file is asked about first, does
  // not run bkstart, and the search goes on to the script. In the piped case shell 30 holds no
  // file, and its command line differs from that of 20, so it is no subshell: the search ends
  // there, although runner.sh would have passed the check.
  const struct {
    const char* what;
    std::map<pid_t, ProcessFacts> table;
    Held held;
    // Full paths, compared with a held file's target. Left empty for the runner that read the
    // sourced file whole, because the only file it still holds does not name bkstart.
    std::vector<std::string> runningBkstart;  // the scripts that name it
    std::string batchFile;                    // empty: none known
    // 0 where no run is known, the value a fresh BatchRun starts with.
    pid_t shell;
  } cases[] = {
      {"the batch file's own shell",
       {{20, process(10, {"sh", "weekly.bat"}, "dash")}, {10, process(1, {"bash"}, "bash", true)}},
       {{20, {held(10, "/srv/weekly.bat", 7)}}},
       {"/srv/weekly.bat"},
       "weekly.bat",
       20},
      {"a helper around the program",
       {{30, process(20, {"sh", "./log-run", "bkstart"}, "dash")},
        {20, process(10, {"sh", "weekly.bat"}, "dash")},
        {10, process(1, {"bash"}, "bash", true)}},
       {{30, {held(10, "/srv/log-run", 6)}}, {20, {held(10, "/srv/weekly.bat", 7)}}},
       {"/srv/weekly.bat"},
       "weekly.bat",
       20},
      {"a settings file held above the script",
       {{20, process(10, {"zsh", "weekly.bat"}, "zsh")}, {10, process(1, {"bash"}, "bash", true)}},
       {{20, {held(10, "/srv/weekly.bat", 7), held(12, "/srv/settings.conf", 8)}}},
       {"/srv/weekly.bat"},
       "weekly.bat",
       20},
      {"a runner that sources the batch file",
       {{20, process(10, {"sh", "run-backups.sh"}, "dash")},
        {10, process(1, {"bash"}, "bash", true)}},
       {{20, {held(10, "/srv/run-backups.sh", 6), held(11, "/srv/weekly.bat", 7)}}},
       {"/srv/weekly.bat"},
       "weekly.bat",
       20},
      {"a runner that read the sourced batch file whole",
       {{20, process(10, {"bash", "run-backups.sh"}, "bash")},
        {10, process(1, {"bash"}, "bash", true)}},
       {{20, {held(255, "/srv/run-backups.sh", 6)}}},
       {},
       "",
       0},
      {"the batch file's report from a script of its own",
       {{30, process(20, {"sh", "report.sh"}, "dash")},
        {20, process(15, {"sh", "weekly.bat"}, "dash")},
        {15, process(10, {"sh", "-c", "while :; do sh weekly.bat; sleep 86400; done"}, "dash")},
        {10, process(1, {"bash"}, "bash", true)}},
       {{30, {held(10, "/srv/report.sh", 6)}}, {20, {held(10, "/srv/weekly.bat", 7)}}},
       {"/srv/weekly.bat"},
       "weekly.bat",
       20},
      {"a script fed through a pipe, under a runner that runs bkstart",
       {{30, process(20, {"sh"}, "dash")},
        {20, process(10, {"sh", "runner.sh"}, "dash")},
        {10, process(1, {"bash"}, "bash", true)}},
       {{20, {held(10, "/srv/runner.sh", 6)}}},
       {"/srv/runner.sh"},
       "",
       0},
  };
  for (const auto& c : cases) {
    const pid_t first = c.table.rbegin()->first;
    const auto factsOf = [&](pid_t id) {
      auto found = c.table.find(id);
      return found == c.table.end() ? std::nullopt : std::optional<ProcessFacts>(found->second);
    };
    // A process without an entry holds no files, so a case lists only the shells whose files
    // matter.
    const auto heldOf = [&](pid_t id) {
      auto found = c.held.find(id);
      return found == c.held.end() ? std::vector<HeldFile>{} : found->second;
    };
    // Takes the place of reading the script's text: the descriptor is traced to its target, and
    // the case says whether that path runs bkstart.
    const auto runs = [&](pid_t shell, int descriptor) {
      for (const HeldFile& file : heldOf(shell)) {
        if (file.descriptor != descriptor) continue;
        for (const std::string& path : c.runningBkstart) {
          if (file.target == path) return true;
        }
      }
      return false;
    };
    const BatchRun run = batchRunOf(first, kUser, factsOf, heldOf, runs);
    EXPECT_EQ(run.known, !c.batchFile.empty()) << c.what;
    EXPECT_EQ(run.script.name, c.batchFile) << c.what;
    EXPECT_EQ(run.shell, c.shell) << c.what;
    // Asked only of a known run: for shell 0 the table has no entry, and at() would throw.
    if (run.known) EXPECT_EQ(run.startNanoseconds, c.table.at(c.shell).startNanoseconds) << c.what;
  }
}

TEST(ProcFilesTest, TheStatFieldsBehindANameThatHoldsAnything) {
  // The name in parentheses holds spaces and parentheses of its own, so the fields can be counted
  // only from the last ")". Behind it come the state S, the parent 42 and, as field 22 of the
  // whole line, the start ticks 987654.
  const std::string stat =
      "4711 (a) b (c)) S 42 4711 4711 0 -1 4194560 117 0 0 0 0 0 0 0 20 0 1 0 "
      "987654 2215936 238 18446744073709551615";
  const std::optional<ProcessStat> parsed = processStatOf(stat);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->parent, 42);
  EXPECT_EQ(parsed->startTicks, 987654u);
  // Cut off inside the name, so no closing parenthesis marks where the fields begin.
  EXPECT_FALSE(processStatOf("4711 (cut"));
  // The parent is there but the line ends before the start ticks; half a result is not given.
  EXPECT_FALSE(processStatOf("4711 (x) S 42"));
}

TEST(ProcFilesTest, TheBootTimeFromItsLine) {
  // Found by its label on the third line, past lines that hold other numbers.
  EXPECT_EQ(bootTimeOf("cpu  1 2 3\nintr 5\nbtime 1798817513\nprocesses 9\n"), 1798817513);
  EXPECT_EQ(bootTimeOf("cpu  1 2 3\n"), std::nullopt);
  // A label without a number counts as no boot time, and not as 0.
  EXPECT_EQ(bootTimeOf("btime x\n"), std::nullopt);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
