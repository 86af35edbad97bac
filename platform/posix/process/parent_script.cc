#include "platform/posix/process/parent_script.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/posix/process/proc_files.h"

namespace kestrel {
namespace platform {
namespace {

constexpr std::string_view kShells[] = {"sh", "bash", "dash", "ash", "ksh", "mksh", "zsh"};

// Long options that take the next argument as their value (bash, zsh).
constexpr std::string_view kLongOptionsWithValue[] = {"--rcfile", "--init-file", "--emulate"};

// A login shell's argv[0] starts with "-".
bool isShellName(std::string_view name) {
  if (!name.empty() && name.front() == '-') name.remove_prefix(1);
  for (std::string_view shell : kShells) {
    if (name == shell) return true;
  }
  return false;
}

bool takesValue(std::string_view longOption) {
  for (std::string_view option : kLongOptionsWithValue) {
    if (longOption == option) return true;
  }
  return false;
}

// Where the shell's own arguments start, or 0 when the process is no shell. Busybox
// is a shell only when it runs its sh, by name or as its first argument.
size_t shellArgumentsStart(const std::vector<std::string_view>& arguments,
                           std::string_view executableName) {
  std::string_view invoked = baseName(arguments[0]);
  if (invoked == "busybox") {
    return arguments.size() > 1 && isShellName(baseName(arguments[1])) ? 2 : 0;
  }
  if (isShellName(invoked)) return 1;
  return executableName != "busybox" && isShellName(executableName) ? 1 : 0;
}

// The shell's own input, under the names that reach it: reading it would eat the
// script the shell is running.
bool namesShellInput(std::string_view path) {
  if (path == "/dev/stdin" || path.substr(0, 8) == "/dev/fd/") return true;
  if (path.substr(0, 6) != "/proc/") return false;
  return path.find("/fd/") != std::string_view::npos;
}

// A control character would go into the list as it stands, a CR or LF as a line of its
// own.
bool holdsControlCharacter(std::string_view path) {
  for (char c : path) {
    if (static_cast<unsigned char>(c) < 0x20) return true;
  }
  return false;
}

std::optional<std::string> operandAt(const std::vector<std::string_view>& arguments, size_t i) {
  if (i >= arguments.size() || arguments[i].empty()) return std::nullopt;
  if (namesShellInput(arguments[i]) || holdsControlCharacter(arguments[i])) return std::nullopt;
  return std::string(arguments[i]);
}

}  // namespace

std::optional<std::string> scriptOfShell(std::string_view commandLine,
                                         std::string_view executableName) {
  const std::vector<std::string_view> arguments = argumentsOf(commandLine);
  if (arguments.empty()) return std::nullopt;
  size_t i = shellArgumentsStart(arguments, executableName);
  if (i == 0) return std::nullopt;
  for (; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (argument == "--" || argument == "-") return operandAt(arguments, i + 1);
    if (argument.substr(0, 2) == "--") {
      if (takesValue(argument)) ++i;
      continue;
    }
    if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '+')) {
      return operandAt(arguments, i);
    }
    for (char letter : argument.substr(1)) {
      if (letter == 'c' || letter == 's') return std::nullopt;  // no script file
      if (letter == 'o' || letter == 'O') ++i;                  // -o errexit, -O extglob
    }
  }
  return std::nullopt;  // the shell reads its standard input
}

std::optional<std::string> parentShellScript() {
  const std::string process = "/proc/" + std::to_string(getppid());
  struct stat owner;
  if (stat(process.c_str(), &owner) != 0 || owner.st_uid != getuid()) return std::nullopt;
  std::optional<std::string> commandLine = readProcFile(process + "/cmdline");
  if (!commandLine) return std::nullopt;
  return scriptOfShell(*commandLine, executableBaseName(process + "/exe"));
}

}  // namespace platform
}  // namespace kestrel
