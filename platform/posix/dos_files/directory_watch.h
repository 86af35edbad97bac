#ifndef KESTREL_PLATFORM_POSIX_DOS_FILES_DIRECTORY_WATCH_H_
#define KESTREL_PLATFORM_POSIX_DOS_FILES_DIRECTORY_WATCH_H_

// What changed in directories since they were read: the names made and removed, as the
// kernel tells them. A directory read once is then kept up to date for the cost of its
// changes, however many entries it holds and however often something else writes there.

#include <string>
#include <vector>

namespace kestrel {
namespace platform {

enum class EntryChange { kMade, kRemoved, kUnknown };

struct DirectoryChange {
  int watch;  // -1 with kUnknown: of every watched directory
  EntryChange change;
  std::string name;
};

// A watch on `directory`, made before it is read, or -1 where the kernel cannot tell all
// of its changes (a file system other machines write to as well) or has no watch to give.
int watchDirectory(const std::string& directory);

// Every change seen since the last call, in the order they happened. A kUnknown change
// means that the directory's entries may have changed unseen, and that its watch is gone.
std::vector<DirectoryChange> takeDirectoryChanges();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_DOS_FILES_DIRECTORY_WATCH_H_
