/*
 * Reads and parses what Linux shows of processes under /proc. readProcFile fetches the bytes,
 * while argumentsOf, processStatOf and bootTimeOf work on text alone and so need no live process.
 * factsOfProcess joins them with the boot time to place a process's start on the wall clock, and
 * heldFilesOf walks the process's fd directory. A process can end between two reads, so failures
 * come back as nothing, an empty string or a skipped entry. Only the boot time is kept between
 * calls, fixed at its first use.
 */
#include "platform/posix/process/proc_files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "platform/posix/screen/words.h"

namespace kestrel {
namespace platform {
namespace {

constexpr int kFirstShellDescriptor = 10;
constexpr int64_t kNanosecondsPerSecond = 1000000000;

// Linux's terminals: the virtual consoles and serial lines, /dev/tty and the console,
// and the pseudo-terminals of terminal emulators, tmux and ssh.
bool isTerminalDevice(dev_t device) {
  const unsigned number = major(device);
  return number == 4 || number == 5 || (number >= 136 && number <= 143);
}

std::string processPath(pid_t process) { return "/proc/" + std::to_string(process); }

// A count as /proc prints it: digits only, no sign.
std::optional<uint64_t> countOf(std::string_view word) {
  // The first character is tested here so that "-5" is refused before the cast below could turn it
  // into a huge unsigned number. It also refuses the "." and ".." that heldFilesOf meets in a
  // directory listing.
  if (word.empty() || word.front() < '0' || word.front() > '9') return std::nullopt;
  const std::optional<long long> number = wholeNumberOf(word);
  if (!number) return std::nullopt;
  return static_cast<uint64_t>(*number);
}

bool isReadOnly(pid_t process, int descriptor) {
  // The fdinfo file has a line such as "flags:\t0100002", in octal. Skipping the 6 characters of
  // "flags:" leaves strtoul to pass over the tab; masked with O_ACCMODE this gives 2, read and
  // write, so false. An unreadable file or a missing line also counts as not read-only.
  std::optional<std::string> info =
      readProcFile(processPath(process) + "/fdinfo/" + std::to_string(descriptor));
  if (!info) return false;
  const size_t flags = info->find("flags:");
  if (flags == std::string::npos) return false;
  const char* octal = info->c_str() + flags + 6;
  return (strtoul(octal, nullptr, 8) & O_ACCMODE) == O_RDONLY;
}

// The kernel's clocks, asked without the C library: a library that fakes the clock for
// the programs must not move the boot.
std::optional<int64_t> kernelClock(clockid_t clock) {
  struct timespec now;
  if (syscall(SYS_clock_gettime, clock, &now) != 0) return std::nullopt;
  return static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

// In nanoseconds since the epoch: the wall clock less the time since boot, both as the
// kernel has them now; where they cannot be had, /proc/stat's line, in whole seconds.
std::optional<int64_t> bootTime() {
  // Computed once, so start times taken at different moments share one base and stay comparable
  // even if the wall clock is set in between. A failure is kept as well.
  static const std::optional<int64_t> booted = []() -> std::optional<int64_t> {
    const std::optional<int64_t> now = kernelClock(CLOCK_REALTIME);
    const std::optional<int64_t> sinceBoot = kernelClock(CLOCK_BOOTTIME);
    if (now && sinceBoot) return *now - *sinceBoot;
    const std::optional<std::string> stat = readProcFile("/proc/stat");
    const std::optional<int64_t> seconds = stat ? bootTimeOf(*stat) : std::nullopt;
    if (!seconds) return std::nullopt;
    return *seconds * kNanosecondsPerSecond;
  }();
  return booted;
}

}  // namespace

// Raw reads: the stream library would be most of the program's size and start-up.
std::optional<std::string> readProcFile(const std::string& path, size_t longest) {
  // O_NONBLOCK keeps the open from waiting on a FIFO with no writer, O_NOCTTY keeps a terminal
  // from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of programs started
  // meanwhile.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  // A read may return less than was asked, so only 0 counts as the end. With `longest` 5000 and
  // full reads, the requests are 4096 and then 904 bytes; with 0 nothing is read and the result is
  // an empty string.
  while (bytes.size() < longest) {
    const ssize_t got = read(fd, buffer, std::min(sizeof buffer, longest - bytes.size()));
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    // A failure part way drops the bytes already read, so a caller doesn't take a fragment for the
    // whole.
    if (got < 0) {
      close(fd);
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return bytes;
}

// The views point into the caller's buffer, which must outlive them. An empty argument is kept:
// "sh\0\0" gives "sh" and "".
std::vector<std::string_view> argumentsOf(std::string_view commandLine) {
  std::vector<std::string_view> arguments;
  while (!commandLine.empty()) {
    size_t end = commandLine.find('\0');
    if (end == std::string_view::npos) end = commandLine.size();
    arguments.push_back(commandLine.substr(0, end));
    // Without a closing zero byte there is nothing to step over, and removing end + 1 characters
    // would go beyond the view.
    commandLine.remove_prefix(end == commandLine.size() ? end : end + 1);
  }
  return arguments;
}

std::string_view baseName(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string executableBaseName(const std::string& link) {
  char target[PATH_MAX];
  ssize_t length = readlink(link.c_str(), target, sizeof target);
  // readlink adds no terminating zero, so the name is built from the returned length.
  if (length <= 0) return "";
  return std::string(baseName(std::string_view(target, static_cast<size_t>(length))));
}

std::optional<ProcessStat> processStatOf(std::string_view stat) {
  // The last ")" ends the name, since the fields after it hold none: "42 (a) b) S 7 ..." leaves
  // "S" as field 0 and "7" as the parent.
  const size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string_view::npos) return std::nullopt;
  // After the name: state (0), parent (1), ... start time (19).
  const std::vector<std::string_view> fields = wordsOf(stat.substr(nameEnd + 1));
  if (fields.size() < 20) return std::nullopt;
  const std::optional<uint64_t> parent = countOf(fields[1]);
  const std::optional<uint64_t> start = countOf(fields[19]);
  if (!parent || !start) return std::nullopt;
  return ProcessStat{static_cast<pid_t>(*parent), *start};
}

std::optional<int64_t> bootTimeOf(std::string_view systemStat) {
  size_t line = 0;
  while (line < systemStat.size()) {
    size_t end = systemStat.find('\n', line);
    if (end == std::string_view::npos) end = systemStat.size();
    const std::vector<std::string_view> fields = wordsOf(systemStat.substr(line, end - line));
    const std::optional<uint64_t> seconds =
        fields.size() >= 2 && fields[0] == "btime" ? countOf(fields[1]) : std::nullopt;
    // A btime line whose number can't be read doesn't end the search; the next line is tried.
    if (seconds) return static_cast<int64_t>(*seconds);
    line = end + 1;
  }
  return std::nullopt;
}

std::optional<ProcessFacts> factsOfProcess(pid_t process) {
  const std::string path = processPath(process);
  struct stat owner;
  if (stat(path.c_str(), &owner) != 0) return std::nullopt;
  std::optional<std::string> statText = readProcFile(path + "/stat");
  std::optional<ProcessStat> stat = statText ? processStatOf(*statText) : std::nullopt;
  std::optional<std::string> commandLine = readProcFile(path + "/cmdline");
  const std::optional<int64_t> booted = bootTime();
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  // These are required together, but an empty command line passes, as a kernel thread has one. The
  // executable's name and the terminal test below may fail and leave "" and false.
  if (!stat || !commandLine || !booted || ticksPerSecond <= 0) return std::nullopt;

  ProcessFacts facts;
  facts.parent = stat->parent;
  facts.owner = owner.st_uid;
  facts.commandLine = std::move(*commandLine);
  facts.executableName = executableBaseName(path + "/exe");
  const uint64_t ticks = stat->startTicks;
  const uint64_t perSecond = static_cast<uint64_t>(ticksPerSecond);
  // Whole seconds and the remainder are converted apart, because ticks times a billion would
  // overflow 64 bits after about 5.8 years at 100 ticks a second. At that rate 12345 ticks give
  // 123 s and 45 * 1000000000 / 100 = 450000000 ns.
  facts.startNanoseconds =
      *booted + static_cast<int64_t>(ticks / perSecond) * kNanosecondsPerSecond +
      static_cast<int64_t>(ticks % perSecond * kNanosecondsPerSecond / perSecond);
  struct stat input;
  // The leading :: is needed because the local variable `stat` hides the function here.
  facts.inputIsTerminal = ::stat((path + "/fd/0").c_str(), &input) == 0 && S_ISCHR(input.st_mode) &&
                          isTerminalDevice(input.st_rdev);
  return facts;
}

std::vector<HeldFile> heldFilesOf(pid_t process) {
  std::vector<HeldFile> held;
  const std::string directory = processPath(process) + "/fd";
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return held;
  while (const dirent* entry = readdir(listing)) {
    const std::optional<uint64_t> number = countOf(entry->d_name);
    // The upper bound keeps the cast to int below from changing the number.
    if (!number || *number < kFirstShellDescriptor || *number > INT_MAX) continue;
    const int descriptor = static_cast<int>(*number);
    const std::string link = directory + "/" + entry->d_name;
    struct stat info;
    char target[PATH_MAX];
    const ssize_t length = readlink(link.c_str(), target, sizeof target);
    // stat follows the link to the open file itself, so pipes, sockets and terminals drop out
    // here, as does a descriptor closed since the listing was read.
    if (stat(link.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || length <= 0) continue;
    held.push_back(HeldFile{descriptor, std::string(target, static_cast<size_t>(length)),
                            info.st_dev, info.st_ino, isReadOnly(process, descriptor)});
  }
  closedir(listing);
  // readdir promises no order, so the descriptors are sorted by number to keep the order the
  // header states.
  std::sort(held.begin(), held.end(),
            [](const HeldFile& a, const HeldFile& b) { return a.descriptor < b.descriptor; });
  return held;
}

std::string descriptorPath(pid_t process, int descriptor) {
  return processPath(process) + "/fd/" + std::to_string(descriptor);
}

}  // namespace platform
}  // namespace kestrel
