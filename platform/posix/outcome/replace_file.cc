#include "platform/posix/outcome/replace_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/dos_files/replacement.h"
#include "platform/posix/screen/terminal_device.h"

namespace kestrel {
namespace platform {
namespace {

constexpr int kNameAttempts = 8;

bool writeSynced(int fd, std::string_view bytes, mode_t mode) {
  return writeAllTo(fd, bytes) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
}

}  // namespace

bool replaceFileThrough(int directory, const std::string& temporaryName, const std::string& name,
                        std::string_view bytes, mode_t mode) {
  // O_EXCL creates the file or fails: a link planted at the name is never followed.
  const int fd = openat(directory, temporaryName.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = writeSynced(fd, bytes, mode);
  const bool closed = close(fd) == 0;
  if (!written || !closed ||
      renameat(directory, temporaryName.c_str(), directory, name.c_str()) != 0) {
    const int failure = errno;
    unlinkat(directory, temporaryName.c_str(), 0);
    errno = failure;
    return false;
  }
  // The rename itself lasts only once the directory is on disk.
  fsync(directory);
  return true;
}

bool replaceFile(const std::string& directory, const std::string& name, std::string_view bytes,
                 mode_t mode) {
  const int opened = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (opened < 0) return false;
  bool replaced = false;
  for (int attempt = 0; attempt < kNameAttempts && !replaced; ++attempt) {
    const std::string temporaryName = temporaryNameFor(name);
    replaced = replaceFileThrough(opened, temporaryName, name, bytes, mode);
    // Only a name already taken is worth another try.
    if (!replaced && errno != EEXIST) break;
  }
  close(opened);
  return replaced;
}

}  // namespace platform
}  // namespace kestrel
