/*
 * Answers --help and --version before the program proper does its work. The command line is saved
 * during start-up, or read from /proc when that gave nothing, as arguments that each end in a zero
 * byte. It is searched for a request, and the answer is written to standard output and ends the
 * process; with no request, control returns to the caller.
 */
#include "platform/posix/information_request.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace kestrel {
namespace platform {
namespace {

struct ProgramUse {
  std::string_view name;
  std::string_view purpose;
};

constexpr ProgramUse kUses[] = {
    {"bkstart",
     "The first command of a backup batch file: writes the start time into BATSTART and\n"
     "lists in ERRLIST.TMP every error log that the batch file names with /b=\"path\".\n"},
    {"bkreport",
     "The last command of a backup batch file: draws the report box with the time since\n"
     "bkstart ran, and tells whether any error log listed in ERRLIST.TMP holds a message.\n"},
};

// A program run under a name that is not in the table gets the usage text without a purpose.
std::string usageOf(std::string_view programName) {
  std::string usage = "Usage: " + std::string(programName) + " [--help | --version]\n";
  for (const ProgramUse& use : kUses) {
    if (use.name == programName) usage += use.purpose;
  }
  usage += "It takes no other arguments and ignores any it is given. See " +
           std::string(programName) + "(1).\n";
  return usage;
}

std::string versionOf(std::string_view programName) {
  return std::string(programName) + " (KESTREL) " KESTREL_VERSION "\n";
}

// glibc hands main's arguments to the functions of .init_array as well; main() itself
// is shared with DOS, which has none. Kept as /proc/self/cmdline spells them.
std::string* keptCommandLine = nullptr;

void keepCommandLine(int count, char** arguments, char**) {
  // Static, so that the pointer set below stays valid after this function returns.
  static std::string kept;
  for (int i = 0; i < count && arguments[i] != nullptr; ++i) {
    kept.append(arguments[i]);
    kept.push_back('\0');
  }
  keptCommandLine = &kept;
}

[[gnu::section(".init_array"), gnu::used]] void (*const keepAtStart)(int, char**, char**) =
    keepCommandLine;

// Where the C library passed nothing, the kernel's copy; raw reads, as this runs before
// every program and most are asked for nothing.
std::string ownCommandLine() {
  if (keptCommandLine != nullptr && !keptCommandLine->empty()) return *keptCommandLine;
  std::string bytes;
  int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(got));
  close(fd);
  return bytes;
}

// The link's target comes without a terminating zero, so only its length marks the end. Gives an
// empty name if the link cannot be read.
std::string executableBaseName() {
  char target[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", target, sizeof target);
  if (length <= 0) return "";
  std::string_view path(target, static_cast<size_t>(length));
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Goes on after a partial write and gives up at the first that fails or stores nothing.
void writeAll(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t written = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

}  // namespace

// The first argument that matches exactly decides. In "bkstart\0x\0--help\0" the name's 7
// characters and its zero are dropped, "x" is passed over and --help gives kUsage.
InformationRequest informationRequestOf(std::string_view commandLine) {
  size_t end = commandLine.find('\0');
  if (end == std::string_view::npos) return InformationRequest::kNone;  // the name alone
  commandLine.remove_prefix(end + 1);
  while (!commandLine.empty()) {
    end = commandLine.find('\0');
    std::string_view argument = commandLine.substr(0, end);
    if (argument == "--help") return InformationRequest::kUsage;
    if (argument == "--version") return InformationRequest::kVersion;
    // A last argument without a zero byte takes all that is left. Adding 1 to npos would wrap
    // round to 0, and the loop would never end.
    commandLine.remove_prefix(end == std::string_view::npos ? commandLine.size() : end + 1);
  }
  return InformationRequest::kNone;
}

std::string answerTo(InformationRequest request, std::string_view programName) {
  switch (request) {
    case InformationRequest::kUsage:
      return usageOf(programName);
    case InformationRequest::kVersion:
      return versionOf(programName);
    case InformationRequest::kNone:
      break;
  }
  return "";
}

void answerInformationRequest() {
  const InformationRequest request = informationRequestOf(ownCommandLine());
  if (request == InformationRequest::kNone) return;
  writeAll(answerTo(request, executableBaseName()));
  // Skips exit handlers and the flushing of stdio; the answer went out through write, so nothing
  // of it is left in a buffer.
  _exit(0);
}

}  // namespace platform
}  // namespace kestrel
