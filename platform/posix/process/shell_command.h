#ifndef KESTREL_PLATFORM_POSIX_PROCESS_SHELL_COMMAND_H_
#define KESTREL_PLATFORM_POSIX_PROCESS_SHELL_COMMAND_H_

// What a process's command line says it does, for finding the shells that run a batch
// file: a shell and where it reads its commands, or another program.

#include <string>
#include <string_view>

namespace kestrel {
namespace platform {

enum class CommandKind {
  kOther,         // no shell: timeout, flock, a retry wrapper, the batch file's programs
  kScriptShell,   // a shell running a script file
  kCommandShell,  // a shell running a command string (-c)
  kInputShell,    // a shell reading its standard input (a pipe, a terminal, -s)
};

struct Command {
  CommandKind kind = CommandKind::kOther;
  // A script shell's operand exactly as the shell was given it; empty when it cannot be
  // trusted as a name (it holds a control character, which would add lines to the list).
  std::string operand;
  bool interactiveOption = false;  // -i
};

// `commandLine` as /proc/PID/cmdline holds it: every argument ended by a zero byte.
// `executableName` is the base name of the process's executable, empty when unknown.
Command commandOf(std::string_view commandLine, std::string_view executableName);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_PROCESS_SHELL_COMMAND_H_
