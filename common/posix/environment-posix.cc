/*
 * Takes a snapshot of the process's variables and of the devices it is attached to. Descriptors 0
 * to 2 come first and the controlling terminal last, so one device can be listed several times.
 * Both sources give a packed device number, which is split before it is stored.
 */
#include "common/posix/environment-posix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace kestrel {
namespace platform {
namespace {

EnvironmentVariables currentVariables() {
  EnvironmentVariables variables;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    // The first '=' splits the entry, so A=b=c gives A the value b=c.
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    variables.emplace(text.substr(0, equals), text.substr(equals + 1));
  }
  return variables;
}

std::vector<TerminalDevice> currentTerminals() {
  std::vector<TerminalDevice> terminals;
  for (int fd = 0; fd <= 2; ++fd) {
    struct stat status;
    if (fstat(fd, &status) == 0 && S_ISCHR(status.st_mode)) {
      terminals.push_back(decodeDeviceNumber(status.st_rdev));
    }
  }
  std::ifstream stat("/proc/self/stat");
  std::string line;
  if (std::getline(stat, line)) {
    const std::optional<uint64_t> number = terminalNumberFromStat(line);
    // 0 means that the process has no controlling terminal.
    if (number && *number != 0) terminals.push_back(decodeDeviceNumber(*number));
  }
  return terminals;
}

}  // namespace

Environment currentEnvironment() { return Environment{currentVariables(), currentTerminals()}; }

std::string variableOf(const EnvironmentVariables& variables, const std::string& name) {
  const auto found = variables.find(name);
  // An unset variable and an empty one look the same to the caller.
  return found == variables.end() ? std::string() : found->second;
}

TerminalDevice decodeDeviceNumber(uint64_t number) {
  // Both numbers are stored in two pieces: 0x108803 gives major 0x88 and, with bit 20 moved down
  // to bit 8, minor 0x103.
  const uint64_t major = ((number >> 8) & 0xFFF) | ((number >> 32) & ~uint64_t{0xFFF});
  const uint64_t minor = (number & 0xFF) | ((number >> 12) & ~uint64_t{0xFF});
  return TerminalDevice{static_cast<unsigned>(major), static_cast<unsigned>(minor)};
}

std::optional<uint64_t> terminalNumberFromStat(std::string_view statLine) {
  // The command name in parentheses may hold spaces and parentheses of its own.
  const size_t nameEnd = statLine.rfind(')');
  if (nameEnd == std::string_view::npos) return std::nullopt;
  std::istringstream fields(std::string(statLine.substr(nameEnd + 1)));
  std::string state;
  long long parent, group, session, terminal;
  // Three numbers stand between the state and the terminal: "7 (a) b) S 1 7 7 34817" gives 34817.
  if (!(fields >> state >> parent >> group >> session >> terminal)) return std::nullopt;
  // tty_nr is printed as a signed int.
  return static_cast<uint64_t>(static_cast<uint32_t>(terminal));
}

}  // namespace platform
}  // namespace kestrel
