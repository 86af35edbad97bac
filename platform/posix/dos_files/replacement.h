#ifndef KESTREL_PLATFORM_POSIX_DOS_FILES_REPLACEMENT_H_
#define KESTREL_PLATFORM_POSIX_DOS_FILES_REPLACEMENT_H_

// A file made anew beside the one at its name, and put in that one's place only once it
// is complete: a reader finds the old file or the whole new one, and nothing that stood
// at the name (a hard link, another user's file) is ever written through.

#include <sys/types.h>

#include <string>

namespace kestrel {
namespace platform {

struct Replacement {
  int directory = -1;         // the directory the file goes into, open
  std::string name;           // its name there
  std::string temporaryName;  // empty while the file has no name at all (O_TMPFILE)
};

// A new empty file of the user's own, `mode` less the umask, that is to replace `name`
// in `directory` (which the replacement takes over); its descriptor, or -1 with errno
// set, the directory then closed.
int beginReplacement(int directory, const std::string& name, mode_t mode, Replacement* replacement);

// Closes `descriptor` and puts its file at the name. False, with errno set and the old
// file left as it was, when a step fails: the new file is gone then.
bool completeReplacement(int descriptor, Replacement* replacement);

// Closes `descriptor` (unless it is -1, closed already) and drops the new file.
void abandonReplacement(int descriptor, Replacement* replacement);

// A temporary name for `name` that no reader looking for "*.prom" files takes for one.
std::string temporaryNameFor(const std::string& name);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_DOS_FILES_REPLACEMENT_H_
