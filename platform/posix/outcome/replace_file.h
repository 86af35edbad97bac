#ifndef KESTREL_PLATFORM_POSIX_OUTCOME_REPLACE_FILE_H_
#define KESTREL_PLATFORM_POSIX_OUTCOME_REPLACE_FILE_H_

// A file replaced whole, for readers that may look at any moment: they find the old
// contents or the new, never a part.

#include <sys/types.h>

#include <string>
#include <string_view>

namespace kestrel {
namespace platform {

// `directory`/`name` replaced by `bytes` with `mode` (whatever the umask): written to a
// new temporary file in the same directory, synced, and renamed over the old file.
// False, with nothing left behind, when a step fails.
bool replaceFile(const std::string& directory, const std::string& name, std::string_view bytes,
                 mode_t mode);

// The same through a temporary file of the name given, in the directory open as
// `directory`. The name must be free: whatever stands there, a link included, is left
// alone and the call fails.
bool replaceFileThrough(int directory, const std::string& temporaryName, const std::string& name,
                        std::string_view bytes, mode_t mode);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_OUTCOME_REPLACE_FILE_H_
