/*
 * Finds the batch file by climbing from this process's parent. shellsOfRun collects the user's
 * non-interactive shells, scriptsOfShell picks the script files that one of them holds open, and
 * batchRunOf goes through both, nearest first, until a script runs bkstart. Process facts, held
 * files and the script check are passed in as functions, so the same search works on /proc,
 * through findBatchRun, or on tables.
 */
#include "platform/posix/process/batch_shells.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/hosted/run/batch_text.h"

namespace kestrel {
namespace platform {
namespace {

// Counts the wrappers passed over as well as the shells, and so also ends a walk whose parent ids
// lead in a circle.
constexpr int kLongestWalk = 64;  // processes, however deep a tree of scripts goes

// Terminal input counts only for a shell that reads its commands from there: "sh nightly.bat"
// typed at a prompt has the terminal as input too, yet it belongs to the run.
bool endsWalk(const RunShell& shell) {
  if (shell.command.interactiveOption) return true;
  return shell.command.kind == CommandKind::kInputShell && shell.facts.inputIsTerminal;
}

bool isShell(CommandKind kind) {
  return kind == CommandKind::kScriptShell || kind == CommandKind::kCommandShell ||
         kind == CommandKind::kInputShell;
}

// A descriptor keeps its number across fork and exec, so number, device and inode must all agree;
// the same file opened again under another number is the shell's own.
bool inheritedFromParent(const HeldFile& file, const std::vector<HeldFile>& parentHeld) {
  for (const HeldFile& parents : parentHeld) {
    if (parents.descriptor == file.descriptor && parents.device == file.device &&
        parents.inode == file.inode) {
      return true;
    }
  }
  return false;
}

// A script removed while it runs shows " (deleted)" behind its path: its name is gone.
bool isRemoved(const HeldFile& file) {
  constexpr std::string_view kRemoved = " (deleted)";
  const std::string& target = file.target;
  return target.size() >= kRemoved.size() &&
         target.compare(target.size() - kRemoved.size(), kRemoved.size(), kRemoved) == 0;
}

// Identity finds a script started through a link of another name. The name is the fallback when
// the operand leads nowhere: "./nightly.bat" matches "/srv/nightly.bat".
bool isOperandsFile(const HeldFile& file, std::string_view operand,
                    std::optional<FileIdentity> identity) {
  if (identity && identity->device == file.device && identity->inode == file.inode) return true;
  return !isRemoved(file) && baseName(file.target) == baseName(operand);
}

// A relative operand is looked up from the shell's present directory: "weekly.bat" of shell 20
// becomes "/proc/20/cwd/weekly.bat". If the shell has moved since, this may find nothing, which
// leaves the match to the name.
std::optional<FileIdentity> identityOfOperand(pid_t shell, const std::string& operand) {
  if (operand.empty()) return std::nullopt;
  const std::string path =
      operand.front() == '/' ? operand : "/proc/" + std::to_string(shell) + "/cwd/" + operand;
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

// Read through the shell's own descriptor: the very file it reads, whatever its name
// leads to now.
bool scriptRunsBkstart(pid_t shell, int descriptor) {
  const std::optional<std::string> text =
      readProcFile(descriptorPath(shell, descriptor), kLongestScriptLooked);
  return text && runsBkstart(*text, ScriptSyntax::kPosixShell);
}

// A fork without exec keeps the command line and the executable name, so a direct child that
// shares both is taken for a subshell.
bool isSubshellOf(const RunShell& shell, const RunShell& above) {
  return shell.facts.parent == above.process &&
         shell.facts.commandLine == above.facts.commandLine &&
         shell.facts.executableName == above.facts.executableName;
}

}  // namespace

std::vector<RunShell> shellsOfRun(pid_t parent, uid_t user, const FactsLookup& factsOf) {
  std::vector<RunShell> shells;
  pid_t process = parent;
  for (int step = 0; step < kLongestWalk && process > 1; ++step) {
    std::optional<ProcessFacts> facts = factsOf(process);
    // Another user's process ends the walk, even if shells of this user stand above it.
    if (!facts || facts->owner != user) break;
    RunShell shell{process, *facts, commandOf(facts->commandLine, facts->executableName)};
    if (isShell(shell.command.kind)) {
      if (endsWalk(shell)) break;
      shells.push_back(shell);
    }
    process = facts->parent;
  }
  return shells;
}

std::vector<HeldScript> scriptsOfShell(const Command& command, const std::vector<HeldFile>& held,
                                       const std::vector<HeldFile>& parentHeld,
                                       std::optional<FileIdentity> operandIdentity) {
  std::vector<const HeldFile*> own;
  for (const HeldFile& file : held) {
    if (file.readOnly && !inheritedFromParent(file, parentHeld)) own.push_back(&file);
  }
  int below = -1;  // the files a shell reads stand above its own script's descriptor
  const HeldFile* script = nullptr;
  if (command.kind == CommandKind::kScriptShell) {
    if (command.operand.empty()) return {};
    for (const HeldFile* file : own) {
      if (isOperandsFile(*file, command.operand, operandIdentity)) script = file;
    }
    // Without its own script's descriptor there is no telling which files stand above it, so none
    // are listed.
    if (script == nullptr) return {};
    below = script->descriptor;
  }
  std::vector<HeldScript> scripts;
  // Backwards, which relies on `held` being in ascending order of descriptors: 10 run-backups.sh
  // and 11 weekly.bat give 11 first, the file being sourced.
  for (auto file = own.rbegin(); file != own.rend(); ++file) {
    if ((*file)->descriptor <= below || isRemoved(**file)) continue;
    scripts.push_back(HeldScript{(*file)->descriptor, std::string(baseName((*file)->target)),
                                 FileIdentity{(*file)->device, (*file)->inode}});
  }
  // Added last, as the outermost script, and named by the operand: a link "nightly" to real.bat is
  // listed as "nightly".
  if (script != nullptr) {
    scripts.push_back(HeldScript{script->descriptor, std::string(baseName(command.operand)),
                                 FileIdentity{script->device, script->inode}});
  }
  return scripts;
}

BatchRun batchRunOf(pid_t parent, uid_t user, const FactsLookup& factsOf,
                    const std::function<std::vector<HeldFile>(pid_t)>& heldFilesOf,
                    const ScriptCheck& runsBkstart) {
  BatchRun run;
  const std::vector<RunShell> shells = shellsOfRun(parent, user, factsOf);
  if (shells.empty()) return run;
  bool readsFile = false;
  // A shell's parent is often the next shell up: what it holds is read once for both.
  std::vector<HeldFile> held = heldFilesOf(shells.front().process);
  for (size_t i = 0; i < shells.size(); ++i) {
    const RunShell& shell = shells[i];
    std::vector<HeldFile> parentHeld = heldFilesOf(shell.facts.parent);
    std::optional<FileIdentity> identity;
    if (shell.command.kind == CommandKind::kScriptShell) {
      identity = identityOfOperand(shell.process, shell.command.operand);
    }
    const std::vector<HeldScript> scripts =
        scriptsOfShell(shell.command, held, parentHeld, identity);
    // A subshell, ( ... ), reads what the shell it was forked from reads.
    const bool subshell = i + 1 < shells.size() && isSubshellOf(shell, shells[i + 1]);
    // Applies only until a shell that reads a file was met. Above a helper such as report.sh, a
    // "sh -c" without a file is passed over.
    if (!readsFile && scripts.empty() && !subshell) return run;
    readsFile = readsFile || !scripts.empty();
    for (const HeldScript& script : scripts) {
      if (!runsBkstart(shell.process, script.descriptor)) continue;
      run.known = true;
      run.shell = shell.process;
      run.script = script;
      run.startNanoseconds = shell.facts.startNanoseconds;
      return run;
    }
    if (i + 1 < shells.size()) {
      const pid_t next = shells[i + 1].process;
      // The move is harmless, as parentHeld is filled anew in the next round; past a wrapper the
      // next shell's files must be read afresh.
      held = next == shell.facts.parent ? std::move(parentHeld) : heldFilesOf(next);
    }
  }
  return run;
}

BatchRun findBatchRun() {
  // A process can normally read its own stat file, so a failure here points to /proc itself;
  // without this check it would look like a run with no shells.
  if (!readProcFile("/proc/self/stat")) {
    BatchRun unreadable;
    unreadable.processesUnreadable = true;
    return unreadable;
  }
  return batchRunOf(getppid(), geteuid(), factsOfProcess, heldFilesOf, scriptRunsBkstart);
}

}  // namespace platform
}  // namespace kestrel
