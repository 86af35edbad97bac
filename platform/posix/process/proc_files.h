#ifndef KESTREL_PLATFORM_POSIX_PROCESS_PROC_FILES_H_
#define KESTREL_PLATFORM_POSIX_PROCESS_PROC_FILES_H_

// What /proc tells of a process: its command line and its executable.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {
namespace platform {

// The whole of a small file such as /proc/PID/cmdline; nothing when it cannot be read.
std::optional<std::string> readProcFile(const std::string& path);

// The arguments of a command line as /proc/PID/cmdline holds it: each ended by a zero
// byte (the last one's may be missing).
std::vector<std::string_view> argumentsOf(std::string_view commandLine);

std::string_view baseName(std::string_view path);

// The base name of what a link such as /proc/PID/exe points at; empty when unknown.
std::string executableBaseName(const std::string& link);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_PROCESS_PROC_FILES_H_
