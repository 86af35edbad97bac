#include "platform/posix/process/shell_command.h"

#include <vector>

#include "platform/posix/process/proc_files.h"

namespace kestrel {
namespace platform {
namespace {

constexpr std::string_view kShells[] = {"sh",   "bash", "dash", "ash",   "ksh", "ksh93",
                                        "mksh", "lksh", "zsh",  "rbash", "posh"};

// Long options that take the next argument as their value (bash, zsh).
constexpr std::string_view kLongOptionsWithValue[] = {"--rcfile", "--init-file", "--emulate"};

template <size_t N>
bool isOneOf(std::string_view name, const std::string_view (&names)[N]) {
  for (std::string_view known : names) {
    if (name == known) return true;
  }
  return false;
}

// A login shell's argv[0] starts with "-".
bool isShellName(std::string_view name) {
  if (!name.empty() && name.front() == '-') name.remove_prefix(1);
  return isOneOf(name, kShells);
}

bool takesValue(std::string_view longOption) { return isOneOf(longOption, kLongOptionsWithValue); }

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

// The shell's own input, under the names that reach it.
bool namesShellInput(std::string_view path) {
  if (path == "/dev/stdin" || path.substr(0, 8) == "/dev/fd/") return true;
  if (path.substr(0, 6) != "/proc/") return false;
  return path.find("/fd/") != std::string_view::npos;
}

bool holdsControlCharacter(std::string_view path) {
  for (char c : path) {
    if (static_cast<unsigned char>(c) < 0x20) return true;
  }
  return false;
}

Command scriptCommand(std::string_view operand, bool interactive) {
  if (operand.empty() || namesShellInput(operand)) {
    return Command{CommandKind::kInputShell, "", interactive};
  }
  const std::string trusted = holdsControlCharacter(operand) ? "" : std::string(operand);
  return Command{CommandKind::kScriptShell, trusted, interactive};
}

Command shellCommand(const std::vector<std::string_view>& arguments, size_t i) {
  bool interactive = false;
  for (; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (argument == "--" || argument == "-") {
      if (i + 1 >= arguments.size()) break;
      return scriptCommand(arguments[i + 1], interactive);
    }
    if (argument.substr(0, 2) == "--") {
      if (takesValue(argument)) ++i;
      continue;
    }
    if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '+')) {
      return scriptCommand(argument, interactive);
    }
    for (char letter : argument.substr(1)) {
      if (letter == 'c') return Command{CommandKind::kCommandShell, "", interactive};
      if (letter == 's') return Command{CommandKind::kInputShell, "", interactive};
      if (letter == 'i') interactive = true;
      if (letter == 'o' || letter == 'O') ++i;  // -o errexit, -O extglob
    }
  }
  return Command{CommandKind::kInputShell, "", interactive};
}

}  // namespace

Command commandOf(std::string_view commandLine, std::string_view executableName) {
  const std::vector<std::string_view> arguments = argumentsOf(commandLine);
  if (arguments.empty()) return Command{};
  const size_t shellStart = shellArgumentsStart(arguments, executableName);
  if (shellStart > 0) return shellCommand(arguments, shellStart);
  return Command{};
}

}  // namespace platform
}  // namespace kestrel
