/*
 * Turns strace transcripts into lists of system calls to disturb, and those into strace command
 * lines. callsAfter reads a recorded run and numbers its calls by name; injectionPoints pairs each
 * call with the errors that fit it. injectingCommand and killingCommand then build the command for
 * one such call. The numbers hold for a later run only as far as it makes the same calls in the
 * same order. closesOfNewFiles reads the same kind of transcript to find the closes that matter
 * for a file about to get its name.
 */
#include "tests/faults/support/syscall_points.h"

#include <map>
#include <regex>
#include <sstream>

namespace kestrel {
namespace faults {

// Left open after the signal's name, so it matches whatever arguments follow.
const char kProgramStart[] = "rt_sigaction(SIGINT";

namespace {

// A call without a row here gets no injection points, so a new call must be added to be tested.
const std::map<std::string, std::vector<std::string>>& fittingErrors() {
  static const std::map<std::string, std::vector<std::string>> table = {
      {"openat", {"EACCES", "EMFILE", "ENOMEM", "EIO", "EINTR"}},
      {"open", {"EACCES", "EMFILE", "ENOMEM", "EIO", "EINTR"}},
      {"read", {"EIO", "EINTR", "ENOMEM"}},
      {"pread64", {"EIO", "EINTR", "ENOMEM"}},
      {"write", {"EIO", "ENOSPC", "EINTR"}},
      {"pwrite64", {"EIO", "ENOSPC", "EINTR"}},
      {"close", {"EIO", "EINTR"}},
      {"newfstatat", {"EACCES", "ENOMEM", "EIO"}},
      {"fstat", {"ENOMEM", "EIO"}},
      {"statx", {"EACCES", "ENOMEM", "EIO"}},
      {"getdents64", {"EIO", "ENOMEM"}},
      {"lseek", {"EIO"}},
      {"ftruncate", {"EIO", "EINTR", "EACCES"}},
      {"fcntl", {"EINTR", "EACCES"}},
      {"getcwd", {"ENOMEM", "EACCES"}},
      {"ioctl", {"EIO", "EINTR"}},
      {"poll", {"EINTR", "ENOMEM"}},
      {"clock_nanosleep", {"EINTR"}},
      {"ppoll", {"EINTR", "ENOMEM"}},
      {"mmap", {"ENOMEM"}},
      {"unlink", {"EIO", "EACCES"}},
      {"rename", {"EIO", "EACCES"}},
      {"renameat", {"EIO", "EACCES", "ENOSPC"}},
      {"renameat2", {"EIO", "EACCES", "ENOSPC"}},
      {"linkat", {"EIO", "EACCES", "ENOSPC"}},
      {"unlinkat", {"EIO", "EACCES"}},
      {"fsync", {"EIO"}},
      {"readlink", {"EIO", "EACCES"}},
  };
  return table;
}

}  // namespace

// Takes the word between the process id and the first parenthesis: "1234  openat(AT_FDCWD" gives
// "openat". A line without an id in front is not understood, so the transcript must come from
// strace -f.
std::string syscallNameOf(const std::string& line) {
  // strace pads the process id with blanks to a fixed width.
  size_t start = line.find(' ');
  if (start == std::string::npos) return "";
  start = line.find_first_not_of(' ', start);
  if (start == std::string::npos) return "";
  size_t end = line.find('(', start);
  if (end == std::string::npos || end == start) return "";
  std::string name = line.substr(start, end - start);
  for (char c : name) {
    // Turns away lines such as "<... read resumed>", which may hold a parenthesis further on but
    // do not start a call.
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return "";
  }
  return name;
}

std::vector<SyscallCall> callsAfter(const std::string& transcript, const std::string& marker) {
  std::vector<SyscallCall> calls;
  std::map<std::string, int> seen;
  bool started = false;
  std::istringstream lines(transcript);
  for (std::string line; std::getline(lines, line);) {
    const std::string name = syscallNameOf(line);
    if (name.empty()) continue;
    // Counted before the marker is looked for, so calls of the loader use up numbers too. After
    // three openat calls ahead of the marker, the first one behind it gets index 4.
    const int index = ++seen[name];
    if (!started && line.find(marker) == std::string::npos) continue;
    // The marker's own line is the first call kept.
    started = true;
    calls.push_back({name, index});
  }
  return calls;
}

// Follows each new file through three lines of one process: the openat that made it, its close,
// and the next renameat or renameat2. If process 7 gets descriptor 3, closes it as the
// transcript's fourth close and then renames to "A", the result is {4: "A"}. A new file that is
// closed but not renamed afterwards gets no entry.
std::map<int, std::string> closesOfNewFiles(const std::string& transcript) {
  // Only digits are accepted as the result, so a failed open, which returns -1, does not match.
  static const std::regex made(R"re(^(\d+) +openat\(.*O_TMPFILE.*\) = (\d+))re");
  static const std::regex closed(R"re(^(\d+) +close\((\d+)\))re");
  static const std::regex renamed(R"re(^(\d+) +renameat2?\([^,]*, "[^"]*", [^,]*, "([^"]*)")re");
  std::map<int, std::string> closes;
  std::map<std::string, std::string> madeByProcess;  // "pid fd" of a new file still open
  std::map<std::string, int> awaitingName;           // pid: the close whose rename comes next
  int closeIndex = 0;
  std::istringstream lines(transcript);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, made)) {
      madeByProcess[match[1].str() + " " + match[2].str()] = "";
    } else if (std::regex_search(line, match, closed)) {
      // Closes of other files count as well, since the index is a place among them all.
      ++closeIndex;
      const std::string key = match[1].str() + " " + match[2].str();
      // Erasing the key matters because descriptor numbers are used again: a later close of 3 may
      // belong to an ordinary file.
      if (madeByProcess.erase(key) != 0) awaitingName[match[1]] = closeIndex;
    } else if (std::regex_search(line, match, renamed) && awaitingName.count(match[1]) != 0) {
      closes[awaitingName[match[1]]] = match[2];
      awaitingName.erase(match[1]);
    }
  }
  return closes;
}

std::vector<std::string> errorsFitting(const std::string& syscall) {
  auto found = fittingErrors().find(syscall);
  return found == fittingErrors().end() ? std::vector<std::string>{} : found->second;
}

// Makes one point for each fitting error, in the order of the calls: a read and an fsync give
// three and one, four in all.
std::vector<InjectionPoint> injectionPoints(const std::vector<SyscallCall>& calls) {
  std::vector<InjectionPoint> points;
  for (const SyscallCall& call : calls) {
    for (const std::string& error : errorsFitting(call.name)) points.push_back({call, error});
  }
  return points;
}

// For the fifth read and EIO this gives "inject=read:error=EIO:when=5". A plain number in when=
// picks that single call, so later reads go through.
std::vector<std::string> injectingCommand(const InjectionPoint& point, const std::string& program,
                                          const std::string& trace) {
  const std::string& name = point.call.name;
  return {"/usr/bin/strace",
          "-f",
          "-o",
          trace,
          "-e",
          "trace=" + name,
          "-e",
          "inject=" + name + ":error=" + point.error + ":when=" + std::to_string(point.call.index),
          program};
}

// Takes a whole command with its arguments, which may itself be a wrapper around the program, and
// appends it after strace's own options.
std::vector<std::string> killingCommand(const SyscallCall& call,
                                        const std::vector<std::string>& command,
                                        const std::string& trace) {
  std::vector<std::string> line = {
      "/usr/bin/strace",
      "-f",
      "-qq",
      "-o",
      trace,
      "-e",
      "trace=" + call.name,
      "-e",
      "inject=" + call.name + ":signal=SIGKILL:when=" + std::to_string(call.index)};
  line.insert(line.end(), command.begin(), command.end());
  return line;
}

}  // namespace faults
}  // namespace kestrel
