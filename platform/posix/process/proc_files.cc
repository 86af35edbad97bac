/*
 * Reads process details from /proc and cuts them into names and arguments. Failures come back as
 * an empty optional or an empty string, so callers can go on with what they have.
 */
#include "platform/posix/process/proc_files.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace kestrel {
namespace platform {

// Raw reads: the stream library would be most of the program's size and start-up.
std::optional<std::string> readProcFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      close(fd);
      // Bytes read before an error are dropped, so a caller never takes part of a file for the
      // whole.
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return bytes;
}

// The results are views into commandLine and stay valid only as long as its buffer does.
std::vector<std::string_view> argumentsOf(std::string_view commandLine) {
  std::vector<std::string_view> arguments;
  while (!commandLine.empty()) {
    size_t end = commandLine.find('\0');
    if (end == std::string_view::npos) end = commandLine.size();
    arguments.push_back(commandLine.substr(0, end));
    // Steps over the zero byte if there is one: "sh\0x" loses 3 characters, then the 1 that is
    // left.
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
  if (length <= 0) return "";
  return std::string(baseName(std::string_view(target, static_cast<size_t>(length))));
}

}  // namespace platform
}  // namespace kestrel
