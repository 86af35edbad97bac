/*
 * Finds a listed log's host path and, through an open handle, its size: the handle is asked by
 * /proc and fstat, while a name alone is resolved as a DOS name and made absolute.
 */
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/hosted/report_outcome.h"
#include "platform/posix/dos_files/dos_names.h"

namespace kestrel {
namespace platform {
namespace {

// As the file service hands a name to DOS: a to z in capitals.
std::string dosNameOf(const std::string& listedPath) {
  std::string name = listedPath;
  for (char& byte : name) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
  }
  return name;
}

std::string absolute(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  char directory[PATH_MAX];
  if (getcwd(directory, sizeof directory) == nullptr) return path;
  // With /srv/backup current, ./logs/A.LOG becomes /srv/backup/logs/A.LOG; only one leading ./ is
  // dropped.
  const std::string relative = path.rfind("./", 0) == 0 ? path.substr(2) : path;
  return std::string(directory) + "/" + relative;
}

}  // namespace

LogOnHost logOnHost(const std::string& listedPath, std::optional<uint16_t> handle) {
  LogOnHost onHost;
  if (handle) {
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(*handle);
    const ssize_t length = readlink(link.c_str(), target, sizeof target);
    // readlink writes no terminating null, so its returned length bounds the copy.
    if (length > 0) onHost.path.assign(target, static_cast<size_t>(length));
    struct stat info;
    // Only a regular file's st_size is taken; for a pipe, a device or a closed handle bytes stays
    // unset.
    if (fstat(*handle, &info) == 0 && S_ISREG(info.st_mode)) {
      onHost.bytes = static_cast<uint64_t>(info.st_size);
    }
    return onHost;
  }
  // Without a handle bytes stays unset, even where a file stands at the path.
  HostName host;
  if (resolveDosName(dosNameOf(listedPath).c_str(), &host).ok())
    onHost.path = absolute(host.path());
  return onHost;
}

}  // namespace platform
}  // namespace kestrel
