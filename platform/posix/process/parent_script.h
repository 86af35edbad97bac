#ifndef KESTREL_PLATFORM_POSIX_PROCESS_PARENT_SCRIPT_H_
#define KESTREL_PLATFORM_POSIX_PROCESS_PARENT_SCRIPT_H_

// Which script a shell runs, as its command line shows it. Where no screen can be read
// back, the script of the shell that started bkstart is the batch file.

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {
namespace platform {

// `commandLine` as /proc/PID/cmdline holds it: every argument ended by a zero byte.
// `executableName` is the base name of the process's executable, empty when unknown.
// The script operand exactly as the shell was given it; nothing when the process is no
// shell, or a shell that reads a command string (-c) or its standard input.
std::optional<std::string> scriptOfShell(std::string_view commandLine,
                                         std::string_view executableName);

// The script of this process's parent shell; nothing when the parent is no shell
// running a script, or belongs to another user.
std::optional<std::string> parentShellScript();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_PROCESS_PARENT_SCRIPT_H_
