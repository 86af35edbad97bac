#ifndef KESTREL_PLATFORM_POSIX_OUTCOME_REPLACE_FILE_H_
#define KESTREL_PLATFORM_POSIX_OUTCOME_REPLACE_FILE_H_

// A file replaced whole, for readers that may look at any moment: they find the old
// contents or the new, never a part, and a crash leaves one or the other.

#include <sys/types.h>

#include <string>
#include <string_view>

namespace kestrel {
namespace platform {

// `directory`/`name` replaced by `bytes` with `mode` (whatever the umask): written beside
// it, synced, and renamed over the old file, the directory synced after. 0, or the errno
// of the step that failed, with nothing left behind.
int replaceFile(const std::string& directory, const std::string& name, std::string_view bytes,
                mode_t mode);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_OUTCOME_REPLACE_FILE_H_
