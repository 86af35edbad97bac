#ifndef KESTREL_PLATFORM_POSIX_PROCESS_BATCH_SHELLS_H_
#define KESTREL_PLATFORM_POSIX_PROCESS_BATCH_SHELLS_H_

// The shells that run the batch file, found by walking up from the program through its
// parent processes: the nearest non-interactive shell, through programs that only start
// another (timeout, flock, nice, ...), and the non-interactive shells above it, since a
// batch file may start the programs from a script of its own. Only the user's own
// processes are looked at; an interactive shell ends the walk.

#include <stdint.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/process/proc_files.h"
#include "platform/posix/process/shell_command.h"

namespace kestrel {
namespace platform {

struct RunShell {
  pid_t process;
  ProcessFacts facts;
  Command command;
};

using FactsLookup = std::function<std::optional<ProcessFacts>(pid_t)>;

// Nearest first; empty when the program was started by no such shell.
std::vector<RunShell> shellsOfRun(pid_t parent, uid_t user, const FactsLookup& factsOf);

// A script file that a shell holds open and reads.
struct HeldScript {
  int descriptor;
  std::string name;  // the file name, without its directory
};

struct FileIdentity {
  dev_t device;
  ino_t inode;
};

// The scripts among a shell's held files, the one it reads now first: a file it sources
// comes before the script that sources it. A script shell's own script is the held file
// of its operand's name or identity; one the shell inherited from its parent
// (`parentHeld`) is not its own.
std::vector<HeldScript> scriptsOfShell(const Command& command, const std::vector<HeldFile>& held,
                                       const std::vector<HeldFile>& parentHeld,
                                       std::optional<FileIdentity> operandIdentity);

struct BatchRun {
  bool known = false;
  int64_t startNanoseconds = 0;  // when the outermost of the shells started
  // Every shell's scripts, the nearest shell's first, none when the nearest reads no
  // file; the shell that holds each open.
  std::vector<std::pair<pid_t, HeldScript>> scripts;
};

// The run of this process, as /proc shows it.
BatchRun findBatchRun();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_PROCESS_BATCH_SHELLS_H_
