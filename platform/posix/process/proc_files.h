#ifndef KESTREL_PLATFORM_POSIX_PROCESS_PROC_FILES_H_
#define KESTREL_PLATFORM_POSIX_PROCESS_PROC_FILES_H_

// What /proc tells of a process: its command line, its executable, its parent, when it
// started, and the files it holds open.

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {
namespace platform {

// The whole of a small file such as /proc/PID/cmdline, or its first `longest` bytes;
// nothing when it cannot be read.
std::optional<std::string> readProcFile(const std::string& path, size_t longest = SIZE_MAX);

// The arguments of a command line as /proc/PID/cmdline holds it: each ended by a zero
// byte (the last one's may be missing).
std::vector<std::string_view> argumentsOf(std::string_view commandLine);

std::string_view baseName(std::string_view path);

// The base name of what a link such as /proc/PID/exe points at; empty when unknown.
std::string executableBaseName(const std::string& link);

// /proc/PID/stat: the fields that follow the command's name, which is in parentheses and
// may hold anything, a ")" included.
struct ProcessStat {
  pid_t parent;
  uint64_t startTicks;  // since boot, in clock ticks
};
std::optional<ProcessStat> processStatOf(std::string_view stat);

// When the system booted, from /proc/stat's "btime" line, in seconds since the epoch.
std::optional<int64_t> bootTimeOf(std::string_view systemStat);

// What the batch run is found from, for one process.
struct ProcessFacts {
  pid_t parent = 0;
  uid_t owner = 0;
  std::string commandLine;
  std::string executableName;
  int64_t startNanoseconds = 0;  // since the epoch, as the kernel's clock has it
  bool inputIsTerminal = false;  // its standard input is a terminal
};
std::optional<ProcessFacts> factsOfProcess(pid_t process);

// A file that a process holds open on a descriptor a shell keeps its scripts on: 10 and
// up, where no redirection of a script's own usually goes.
struct HeldFile {
  int descriptor;
  std::string target;  // the path the kernel shows for it
  dev_t device;
  ino_t inode;
  bool readOnly;
};
// The plain files among them, in the order of their descriptors.
std::vector<HeldFile> heldFilesOf(pid_t process);

// The path that opens what a process holds on a descriptor.
std::string descriptorPath(pid_t process, int descriptor);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_PROCESS_PROC_FILES_H_
