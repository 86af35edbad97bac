#include "platform/posix/dos_files/directory_watch.h"

#include <errno.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace kestrel {
namespace platform {
namespace {

constexpr uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                  IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// File systems whose every change is made through this kernel, which tells of it. On a
// network or user-space file system another machine's files come unannounced.
bool changesAllPassHere(const std::string& directory) {
  struct statfs system;
  if (statfs(directory.c_str(), &system) != 0) return false;
  switch (static_cast<unsigned long>(system.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case 0x2FC12FC1:  // ZFS
      return true;
    default:
      return false;
  }
}

int watcher() {
  static const int descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  return descriptor;
}

EntryChange changeOf(const inotify_event& event) {
  if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0) return EntryChange::kMade;
  if ((event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) return EntryChange::kRemoved;
  return EntryChange::kUnknown;  // the directory itself went, or the queue overflowed
}

}  // namespace

int watchDirectory(const std::string& directory) {
  if (watcher() < 0 || !changesAllPassHere(directory)) return -1;
  return inotify_add_watch(watcher(), directory.c_str(), kEntryEvents);
}

std::vector<DirectoryChange> takeDirectoryChanges() {
  std::vector<DirectoryChange> changes;
  if (watcher() < 0) return changes;
  alignas(inotify_event) char buffer[65536];
  for (;;) {
    const ssize_t got = read(watcher(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const inotify_event& event = *reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
      if ((event.mask & IN_IGNORED) != 0) continue;  // follows a removal already told
      const int watch = (event.mask & IN_Q_OVERFLOW) != 0 ? -1 : event.wd;
      changes.push_back(
          DirectoryChange{watch, changeOf(event), event.len > 0 ? std::string(event.name) : ""});
    }
  }
  return changes;
}

}  // namespace platform
}  // namespace kestrel
