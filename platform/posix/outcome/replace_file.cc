/*
 * Replaces a file through a Replacement begun in its directory, filled, given its mode and only
 * then completed, with failures returned as errno values.
 */
#include "platform/posix/outcome/replace_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/dos_files/replacement.h"
#include "platform/posix/screen/terminal_device.h"

namespace kestrel {
namespace platform {

int replaceFile(const std::string& directory, const std::string& name, std::string_view bytes,
                mode_t mode) {
  const int opened = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (opened < 0) return errno;
  Replacement replacement;
  // Only the owner may open it while it is filled; fchmod sets the final mode, which the umask
  // does not cut.
  const int descriptor = beginReplacement(opened, name, 0600, &replacement);
  if (descriptor < 0) return errno;
  if (!writeAllTo(descriptor, bytes) || fchmod(descriptor, mode) != 0) {
    // Saved first, since abandoning may change errno; EIO keeps a failure from returning 0.
    const int error = errno != 0 ? errno : EIO;
    abandonReplacement(descriptor, &replacement);
    return error;
  }
  return completeReplacement(descriptor, &replacement, Durability::kSynced) ? 0 : errno;
}

}  // namespace platform
}  // namespace kestrel
