/*
 * Finds the script a shell was told to run by reading its command line much as the shell would.
 * parentShellScript looks up the parent process in /proc, takes its command line and the name of
 * its executable, and hands both to scriptOfShell, which touches no files itself. That function
 * splits the line at its zero bytes, decides whether the process is a shell, then steps over
 * options until it meets the first operand. A process that is no shell, an unreadable command line
 * and a command string all end in an empty optional.
 */
#include "platform/posix/parent_script.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace kestrel {
namespace platform {
namespace {

constexpr std::string_view kShells[] = {"sh", "bash", "dash", "ash", "ksh", "mksh", "zsh"};

// Long options that take the next argument as their value (bash, zsh).
constexpr std::string_view kLongOptionsWithValue[] = {"--rcfile", "--init-file", "--emulate"};

// The views point into the caller's buffer, which must outlive them. Empty arguments are kept:
// "sh\0\0" gives "sh" and "".
std::vector<std::string_view> argumentsOf(std::string_view commandLine) {
  std::vector<std::string_view> arguments;
  while (!commandLine.empty()) {
    size_t end = commandLine.find('\0');
    if (end == std::string_view::npos) end = commandLine.size();
    arguments.push_back(commandLine.substr(0, end));
    commandLine.remove_prefix(end == commandLine.size() ? end : end + 1);
  }
  return arguments;
}

std::string_view baseName(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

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

// The index may lie past the end: for "sh --" the caller asks for argument 2 of a list of two.
std::optional<std::string> operandAt(const std::vector<std::string_view>& arguments, size_t i) {
  if (i >= arguments.size() || arguments[i].empty()) return std::nullopt;
  return std::string(arguments[i]);
}

// Raw reads: the stream library would be most of the program's size and start-up.
std::optional<std::string> readWhole(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  ssize_t got;
  // Read until 0 comes back, as files in /proc report a size of 0 and cannot be measured
  // beforehand.
  while ((got = read(fd, buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      close(fd);
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return bytes;
}

std::string executableBaseName(const std::string& link) {
  char target[PATH_MAX];
  // readlink adds no closing zero, so the length it returns must bound the view.
  ssize_t length = readlink(link.c_str(), target, sizeof target);
  if (length <= 0) return "";
  return std::string(baseName(std::string_view(target, static_cast<size_t>(length))));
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
      // Skips the value on top of the loop's own step: in "bash --rcfile rc x", i goes from 1 to
      // 3, where x is the script.
      if (takesValue(argument)) ++i;
      continue;
    }
    if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '+')) {
      return operandAt(arguments, i);
    }
    // Letters may be bundled, and each o or O takes one value: "-eo pipefail x" moves i from 1 to
    // 3.
    for (char letter : argument.substr(1)) {
      if (letter == 'c' || letter == 's') return std::nullopt;  // no script file
      if (letter == 'o' || letter == 'O') ++i;                   // -o errexit, -O extglob
    }
  }
  return std::nullopt;  // the shell reads its standard input
}

std::optional<std::string> parentShellScript() {
  const std::string process = "/proc/" + std::to_string(getppid());
  struct stat owner;
  // The owner of the /proc directory stands for the owner of the process, so another user's shell
  // is turned away before its command line is read.
  if (stat(process.c_str(), &owner) != 0 || owner.st_uid != getuid()) return std::nullopt;
  std::optional<std::string> commandLine = readWhole(process + "/cmdline");
  if (!commandLine) return std::nullopt;
  return scriptOfShell(*commandLine, executableBaseName(process + "/exe"));
}

}  // namespace platform
}  // namespace kestrel
