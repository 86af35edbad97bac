/*
 * Gathers the variables and terminal devices from which the process's screen is chosen.
 * currentEnvironment reads the variables first, because they decide whether terminals are looked
 * for at all. Device numbers come from fstat on the standard descriptors and from the tty_nr field
 * of /proc/self/stat, and both go through decodeDeviceNumber. Whatever cannot be read is left out,
 * not reported.
 */
#include "platform/posix/screen/environment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/screen/words.h"

extern char** environ;

namespace kestrel {
namespace platform {
EnvironmentVariables currentVariables() {
  EnvironmentVariables variables;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    // The first '=' ends the name, so "A=b=c" gives A the value "b=c".
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    variables.emplace(text.substr(0, equals), text.substr(equals + 1));
  }
  return variables;
}

namespace {

// A single read is enough here, as tty_nr stands near the start of the line. A file that cannot be
// opened or read gives an empty string.
std::string firstLineOf(const char* path) {
  std::string line;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return line;
  char buffer[1024];
  ssize_t got = read(fd, buffer, sizeof buffer);
  close(fd);
  if (got > 0) line.assign(buffer, static_cast<size_t>(got));
  return line.substr(0, line.find('\n'));
}

std::vector<TerminalDevice> currentTerminals() {
  std::vector<TerminalDevice> terminals;
  for (int fd = 0; fd <= 2; ++fd) {
    struct stat status;
    if (fstat(fd, &status) == 0 && S_ISCHR(status.st_mode)) {
      terminals.push_back(decodeDeviceNumber(status.st_rdev));
    }
  }
  // An empty line holds no ')' and so gives no number, which leaves the list with the descriptors'
  // devices alone.
  const std::optional<uint64_t> number = terminalNumberFromStat(firstLineOf("/proc/self/stat"));
  if (number && *number != 0) terminals.push_back(decodeDeviceNumber(*number));
  return terminals;
}

}  // namespace

Environment currentEnvironment() {
  Environment environment{currentVariables(), {}};
  // A named screen image is chosen before any terminal: they need not be looked for.
  if (variableOf(environment.variables, kScreenImageVariable).empty()) {
    environment.terminals = currentTerminals();
  }
  return environment;
}

// The low 8 bits of the minor number lie below the major's low 12, and its other bits above them:
// 0x108800 gives major 0x88 (136) and minor 0x100 (256). The cast to unsigned drops the high major
// bits that the shift by 12 carries into minor.
TerminalDevice decodeDeviceNumber(uint64_t number) {
  const uint64_t major = ((number >> 8) & 0xFFF) | ((number >> 32) & ~uint64_t{0xFFF});
  const uint64_t minor = (number & 0xFF) | ((number >> 12) & ~uint64_t{0xFF});
  return TerminalDevice{static_cast<unsigned>(major), static_cast<unsigned>(minor)};
}

std::optional<uint64_t> terminalNumberFromStat(std::string_view statLine) {
  // The command name in parentheses may hold spaces and parentheses of its own.
  const size_t nameEnd = statLine.rfind(')');
  if (nameEnd == std::string_view::npos) return std::nullopt;
  // The state, the parent, the group, the session, then tty_nr.
  const std::vector<std::string_view> fields = wordsOf(statLine.substr(nameEnd + 1));
  if (fields.size() < 5) return std::nullopt;
  // Field 0 is the state, a letter. The three after it must be numbers, or the line is not laid
  // out as expected and field 4 cannot be taken for tty_nr.
  for (size_t i = 1; i < 4; ++i) {
    if (!wholeNumberOf(fields[i])) return std::nullopt;
  }
  const std::optional<long long> terminal = wholeNumberOf(fields[4]);
  if (!terminal) return std::nullopt;
  // tty_nr is printed as a signed int.
  return static_cast<uint64_t>(static_cast<uint32_t>(*terminal));
}

}  // namespace platform
}  // namespace kestrel
