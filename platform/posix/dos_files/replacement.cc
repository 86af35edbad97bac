#include "platform/posix/dos_files/replacement.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/posix/screen/terminal_device.h"

namespace kestrel {
namespace platform {
namespace {

constexpr int kNameAttempts = 8;
constexpr char kTemporaryStem[] = ".kestrel.";
constexpr size_t kTemporaryDigits = 16;

// ---- Temporaries held and let go of ---------------------------------------------

// A temporary file is locked by the process that writes it for as long as it holds it,
// from before it has a name until it is renamed or removed (an open file description's
// lock, let go of when the process ends however it ends). One that stands at a name of
// ours unlocked was left by a program killed half way, and the next run removes it.
flock wholeFile(short type) {
  flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

// False only when another process holds the file: where the file system keeps no locks,
// nothing can be told, and no run removes what it cannot tell was let go of.
bool holdFile(int descriptor) {
  flock lock = wholeFile(F_WRLCK);
  return fcntl(descriptor, F_OFD_SETLK, &lock) == 0 || (errno != EAGAIN && errno != EACCES);
}

bool isTemporaryName(const char* name) {
  constexpr size_t kStem = sizeof kTemporaryStem - 1;
  if (strncmp(name, kTemporaryStem, kStem) != 0 || strlen(name) != kStem + kTemporaryDigits) {
    return false;
  }
  for (const char* digit = name + kStem; *digit != '\0'; ++digit) {
    if (!((*digit >= '0' && *digit <= '9') || (*digit >= 'a' && *digit <= 'f'))) return false;
  }
  return true;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A plain file of this user's with no other name: never a link, a device, another user's
// file or one linked in from elsewhere.
bool mayBeOurs(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_uid == geteuid() && info.st_nlink == 1;
}

// Removed only while this process holds it, and only if the name still means the file
// that was looked at and locked.
void removeIfLetGo(int directory, const char* name) {
  struct stat listed;
  if (fstatat(directory, name, &listed, AT_SYMLINK_NOFOLLOW) != 0 || !mayBeOurs(listed)) return;
  const int held =
      openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (held < 0) return;
  flock lock = wholeFile(F_RDLCK);
  struct stat opened, now;
  if (fstat(held, &opened) == 0 && sameFile(opened, listed) &&
      fcntl(held, F_OFD_SETLK, &lock) == 0 &&
      fstatat(directory, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, listed)) {
    unlinkat(directory, name, 0);
  }
  close(held);
}

void removeTemporariesLetGo(int directory) {
  const int listed = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* stream = fdopendir(listed);
  if (stream == nullptr) {
    close(listed);
    return;
  }
  while (const dirent* entry = readdir(stream)) {
    if (isTemporaryName(entry->d_name)) removeIfLetGo(directory, entry->d_name);
  }
  closedir(stream);
}

// ---- Making the new file --------------------------------------------------------

uint64_t unpredictableNumber() {
  uint64_t number = 0;
  if (getentropy(&number, sizeof number) == 0) return number;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(getpid()) << 32) ^
         static_cast<uint64_t>(now.tv_sec);
}

// O_EXCL makes the file or fails, so neither a link nor a file planted at the name is
// ever taken over. A run that removes what was let go of may come between the create and
// the lock: the file is ours only once locked and still at its name (else EEXIST).
int createAt(Replacement* replacement, const std::string& name, mode_t mode) {
  const int descriptor =
      openat(replacement->directory, name.c_str(),
             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
  if (descriptor < 0) return -1;
  struct stat made, named;
  if (holdFile(descriptor) && fstat(descriptor, &made) == 0 &&
      fstatat(replacement->directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      sameFile(made, named)) {
    replacement->temporaryName = name;
    return descriptor;
  }
  close(descriptor);
  errno = EEXIST;
  return -1;
}

// Where the file system has no unnamed files, a fresh name of its own.
int createNamed(Replacement* replacement, mode_t mode) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const int descriptor = createAt(replacement, temporaryName(), mode);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

// An unnamed file gets a name only once it is complete: a program killed before then
// leaves nothing behind. Root may link the descriptor itself; anyone, its /proc name.
bool nameUnnamedFile(int descriptor, Replacement* replacement) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    replacement->temporaryName = temporaryName();
    const char* temporary = replacement->temporaryName.c_str();
    if (linkat(descriptor, "", replacement->directory, temporary, AT_EMPTY_PATH) == 0) return true;
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    if (linkat(AT_FDCWD, self.c_str(), replacement->directory, temporary, AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno != EEXIST) break;
  }
  replacement->temporaryName.clear();
  return false;
}

void dropTemporaryName(Replacement* replacement) {
  if (!replacement->temporaryName.empty()) {
    unlinkat(replacement->directory, replacement->temporaryName.c_str(), 0);
  }
}

void finish(Replacement* replacement) {
  close(replacement->directory);
  *replacement = Replacement{};
}

// A failed start takes the directory with it, errno kept.
int begun(int descriptor, Replacement* replacement) {
  if (descriptor < 0) {
    const int error = errno;
    finish(replacement);
    errno = error;
  }
  return descriptor;
}

}  // namespace

std::string temporaryName() {
  char name[32];
  snprintf(name, sizeof name, ".kestrel.%016llx",
           static_cast<unsigned long long>(unpredictableNumber()));
  return name;
}

int beginReplacement(int directory, const std::string& name, mode_t mode,
                     Replacement* replacement) {
  removeTemporariesLetGo(directory);
  *replacement = Replacement{directory, name, ""};
  int descriptor = openat(directory, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, mode);
  if (descriptor >= 0) {
    holdFile(descriptor);  // nobody else can reach it before it has a name
  } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
    // Not every file system makes unnamed files; the rest refuse for their own reasons.
    descriptor = createNamed(replacement, mode);
  }
  return begun(descriptor, replacement);
}

int beginNamedReplacement(int directory, const std::string& name, const std::string& temporaryName,
                          mode_t mode, Replacement* replacement) {
  *replacement = Replacement{directory, name, ""};
  return begun(createAt(replacement, temporaryName, mode), replacement);
}

bool completeReplacement(int descriptor, Replacement* replacement, Durability durability) {
  const bool synced = durability != Durability::kSynced || fsync(descriptor) == 0;
  const bool named =
      synced && (!replacement->temporaryName.empty() || nameUnnamedFile(descriptor, replacement));
  // The lock stays with a second descriptor while the file is closed and renamed.
  const int keeper = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  // A file that did not close whole is not put in place: an interrupted close too may
  // have lost what a network file system had still to write.
  const bool closed = close(descriptor) == 0;
  const bool placed = named && closed &&
                      renameat(replacement->directory, replacement->temporaryName.c_str(),
                               replacement->directory, replacement->name.c_str()) == 0;
  const int error = errno;
  if (!placed) dropTemporaryName(replacement);
  if (keeper >= 0) close(keeper);
  // The rename itself lasts only once the directory is on disk.
  if (placed && durability == Durability::kSynced) fsync(replacement->directory);
  finish(replacement);
  errno = error;
  return placed;
}

void abandonReplacement(int descriptor, Replacement* replacement) {
  dropTemporaryName(replacement);  // while still held
  if (descriptor >= 0) close(descriptor);
  finish(replacement);
}

int replaceFile(const std::string& directory, const std::string& name, std::string_view bytes,
                mode_t mode) {
  const int opened = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (opened < 0) return errno;
  Replacement replacement;
  const int descriptor = beginReplacement(opened, name, 0600, &replacement);
  if (descriptor < 0) return errno;
  if (!writeAllTo(descriptor, bytes) || fchmod(descriptor, mode) != 0) {
    const int error = errno != 0 ? errno : EIO;
    abandonReplacement(descriptor, &replacement);
    return error;
  }
  return completeReplacement(descriptor, &replacement, Durability::kSynced) ? 0 : errno;
}

}  // namespace platform
}  // namespace kestrel
