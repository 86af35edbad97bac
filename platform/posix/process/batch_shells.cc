#include "platform/posix/process/batch_shells.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace kestrel {
namespace platform {
namespace {

constexpr int kLongestWalk = 64;  // processes, however deep a tree of scripts goes

bool endsWalk(const RunShell& shell) {
  if (shell.command.interactiveOption) return true;
  return shell.command.kind == CommandKind::kInputShell && shell.facts.inputIsTerminal;
}

bool isShell(CommandKind kind) {
  return kind == CommandKind::kScriptShell || kind == CommandKind::kCommandShell ||
         kind == CommandKind::kInputShell;
}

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

bool isOperandsFile(const HeldFile& file, std::string_view operand,
                    std::optional<FileIdentity> identity) {
  if (identity && identity->device == file.device && identity->inode == file.inode) return true;
  return !isRemoved(file) && baseName(file.target) == baseName(operand);
}

std::optional<FileIdentity> identityOfOperand(pid_t shell, const std::string& operand) {
  if (operand.empty()) return std::nullopt;
  const std::string path =
      operand.front() == '/' ? operand : "/proc/" + std::to_string(shell) + "/cwd/" + operand;
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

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
    if (!facts || facts->owner != user) break;
    RunShell shell{process, *facts, commandOf(facts->commandLine, facts->executableName)};
    if (shell.command.kind != CommandKind::kPassThrough) {
      if (!isShell(shell.command.kind) || endsWalk(shell)) break;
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
    if (script == nullptr) return {};
    below = script->descriptor;
  }
  std::vector<HeldScript> scripts;
  for (auto file = own.rbegin(); file != own.rend(); ++file) {
    if ((*file)->descriptor <= below || isRemoved(**file)) continue;
    scripts.push_back(HeldScript{(*file)->descriptor, std::string(baseName((*file)->target))});
  }
  if (script != nullptr) {
    scripts.push_back(HeldScript{script->descriptor, std::string(baseName(command.operand))});
  }
  return scripts;
}

BatchRun findBatchRun() {
  BatchRun run;
  const std::vector<RunShell> shells = shellsOfRun(getppid(), geteuid(), factsOfProcess);
  if (shells.empty()) return run;
  run.known = true;
  run.startNanoseconds = shells.back().facts.startNanoseconds;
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
    // A nearest shell that reads no file (a pipe) runs a batch file nobody can read: a
    // script above it is a runner's, not that batch file. A subshell, ( ... ), reads
    // what the shell it was forked from reads.
    if (run.scripts.empty() && scripts.empty() &&
        !(i + 1 < shells.size() && isSubshellOf(shell, shells[i + 1]))) {
      break;
    }
    for (const HeldScript& script : scripts) run.scripts.emplace_back(shell.process, script);
    if (i + 1 < shells.size()) {
      const pid_t next = shells[i + 1].process;
      held = next == shell.facts.parent ? std::move(parentHeld) : heldFilesOf(next);
    }
  }
  return run;
}

}  // namespace platform
}  // namespace kestrel
