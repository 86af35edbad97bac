#ifndef KESTREL_PLATFORM_POSIX_DOS_FILES_REPLACEMENT_H_
#define KESTREL_PLATFORM_POSIX_DOS_FILES_REPLACEMENT_H_

// A file made anew beside the one at its name, and put in that one's place only once it
// is complete: a reader finds the old file or the whole new one, and nothing that stood
// at the name (a hard link, another user's file) is ever written through.

#include <stdint.h>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace kestrel {
namespace platform {

struct Replacement {
  int directory = -1;         // the directory the file goes into, open
  std::string name;           // its name there
  std::string temporaryName;  // empty while the file has no name at all (O_TMPFILE)
};

// A new empty file of the user's own, `mode` less the umask, that is to replace `name`
// in `directory` (which the replacement takes over): without a name where the file
// system can, else under a temporary one, held locked until it is complete. The
// temporaries that killed runs of this user's left in the directory are removed first.
// Its descriptor, or -1 with errno set, the directory then closed.
int beginReplacement(int directory, const std::string& name, mode_t mode, Replacement* replacement);

// The same under `temporaryName`, which must be free: whatever stands there, a link or a
// file, is left alone and the call fails (EEXIST).
int beginNamedReplacement(int directory, const std::string& name, const std::string& temporaryName,
                          mode_t mode, Replacement* replacement);

// How far a completed replacement is made to last.
enum class Durability : uint8_t {
  kAsTheSystemKeepsIt,
  kSynced,  // the file's bytes on disk before its rename, the rename after it
};

// Closes `descriptor` and puts its file at the name. False, with errno set and the old
// file left as it was, when a step fails: the new file is gone then.
bool completeReplacement(int descriptor, Replacement* replacement,
                         Durability durability = Durability::kAsTheSystemKeepsIt);

// Closes `descriptor` (unless it is -1, closed already) and drops the new file.
void abandonReplacement(int descriptor, Replacement* replacement);

// `directory`/`name` replaced by `bytes` with `mode` (whatever the umask): written beside
// it, synced, and renamed over the old file, the directory synced after, for readers
// that may look at any moment: they find the old contents or the new, never a part, and
// a crash leaves one or the other. 0, or the errno of the step that failed, with nothing
// left behind.
int replaceFile(const std::string& directory, const std::string& name, std::string_view bytes,
                mode_t mode);

// A short temporary name, new each time, that no reader looking for "*.prom" files or
// for the work files takes for one.
std::string temporaryName();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_DOS_FILES_REPLACEMENT_H_
