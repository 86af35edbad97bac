#ifndef KESTREL_PLATFORM_POSIX_PROCESS_BATCH_SHELLS_H_
#define KESTREL_PLATFORM_POSIX_PROCESS_BATCH_SHELLS_H_

// The shells that run the batch file, found by walking up from the program through its
// parent processes: the non-interactive shells, past the programs between them (timeout,
// flock, a retry wrapper), since a batch file may start the programs from a helper or
// a script of its own. Only the user's own processes are looked at; an interactive shell
// ends the walk. The batch file is the nearest script they read that runs bkstart.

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

struct FileIdentity {
  dev_t device;
  ino_t inode;
};

// A script file that a shell holds open and reads.
struct HeldScript {
  int descriptor;
  std::string name;  // the file name, without its directory
  FileIdentity identity;
};

// The scripts among a shell's held files, the one it reads now first: a file it sources
// comes before the script that sources it. A script shell's own script is the held file
// of its operand's name or identity; one the shell inherited from its parent
// (`parentHeld`) is not its own.
std::vector<HeldScript> scriptsOfShell(const Command& command, const std::vector<HeldFile>& held,
                                       const std::vector<HeldFile>& parentHeld,
                                       std::optional<FileIdentity> operandIdentity);

// Whether the script that `shell` holds open on `descriptor` runs bkstart.
using ScriptCheck = std::function<bool(pid_t shell, int descriptor)>;

struct BatchRun {
  bool known = false;                // a shell of the run reads a script that runs bkstart
  bool processesUnreadable = false;  // /proc could not be read, so none could be known
  pid_t shell = 0;                   // the shell that reads the batch file
  HeldScript script;                 // the batch file
  int64_t startNanoseconds = 0;      // when that shell started
};

// The run as the shells above `parent` show it: the nearest script they read that runs
// bkstart. None when the nearest shell reads no file (a pipe, -c): a script above it is
// a runner's, not the batch file, which nobody can read.
BatchRun batchRunOf(pid_t parent, uid_t user, const FactsLookup& factsOf,
                    const std::function<std::vector<HeldFile>(pid_t)>& heldFilesOf,
                    const ScriptCheck& runsBkstart);

// The run of this process, as /proc shows it.
BatchRun findBatchRun();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_PROCESS_BATCH_SHELLS_H_
