#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/platform.h"
#include "platform/hosted/pending_file.h"
#include "platform/posix/dos_files/dos_names.h"
#include "platform/posix/dos_files/errno_status.h"
#include "platform/posix/dos_files/read_ahead.h"
#include "platform/posix/dos_files/replacement.h"
#include "platform/posix/host.h"

// In this file:
//   Handles and their positions: what is known of each handle this layer opened.
//   Files being written: the new file, and the old one's bytes it holds until cut, as
//     platform/hosted/pending_file.h keeps them.
//   Opening for writing: the host calls the opens share, refusals, the replacement.
//   Reading, cutting and seeking: device input, the cut, short writes, 32-bit positions.
//   Opening for reading: opened first, looked at after.
//   The DOS handle functions: what platform.h declares.

namespace kestrel {
namespace platform {
namespace {

// ---- Handles and their positions ------------------------------------------------

// Opening never waits for a FIFO's other end and never takes a controlling terminal.
constexpr int kOpenFlags = O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
constexpr mode_t kAnyWriteBit = 0222;

// DOS's read-only attribute. Checked here because root could open the file anyway.
bool isReadOnlyFile(const struct stat& info) {
  return S_ISREG(info.st_mode) && (info.st_mode & kAnyWriteBit) == 0;
}

// A file and not a device, in DOS's sense.
bool isDiskFile(const struct stat& info) { return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode); }

// A disk file's position is kept here and given with every read and write (pread,
// pwrite), so that the explicit positioning before each block costs no call of its own.
// Devices, and handles this layer did not open, use the host's own position.
struct KeptPosition {
  bool kept = false;
  bool forWriting = false;
  off_t position = 0;
  ReadAhead ahead;
};

std::vector<KeptPosition>& keptPositions() {
  static std::vector<KeptPosition> byHandle;
  return byHandle;
}

KeptPosition* keptPositionOf(uint16_t handle) {
  std::vector<KeptPosition>& kept = keptPositions();
  if (handle >= kept.size() || !kept[handle].kept) return nullptr;
  return &kept[handle];
}

void keepPosition(uint16_t handle, bool forWriting) {
  std::vector<KeptPosition>& kept = keptPositions();
  if (handle >= kept.size()) kept.resize(handle + 1u);
  kept[handle] = KeptPosition{true, forWriting, 0, ReadAhead{}};
}

void forgetPosition(uint16_t handle) {
  if (KeptPosition* kept = keptPositionOf(handle)) *kept = KeptPosition{};
}

// ---- Files being written --------------------------------------------------------

// What the rule of the new file beside the old takes of Linux (hosted/pending_file.h).
struct PosixFileCalls {
  using File = int;
  using Replacement = platform::Replacement;
  static int none() { return -1; }
  static bool copyAll(int from, int to);
  static void close(int file) { ::close(file); }
  static bool complete(int file, Replacement* replacement) {
    return completeReplacement(file, replacement);
  }
  static void abandon(int file, Replacement* replacement) { abandonReplacement(file, replacement); }
  static DosStatus lastFailure() { return statusForErrno(errno); }
};

bool PosixFileCalls::copyAll(int from, int to) {
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t got = retryInterrupted([&] { return pread(from, buffer, sizeof buffer, at); });
    if (got <= 0) return got == 0;
    for (ssize_t put = 0; put < got;) {
      const ssize_t wrote =
          retryInterrupted([&] { return pwrite(to, buffer + put, got - put, at + put); });
      if (wrote <= 0) return false;
      put += wrote;
    }
    at += got;
  }
}

// A file being written, by its descriptor, and the name it goes to.
struct Pending {
  PendingFile<PosixFileCalls> file;
  HostName name;
};

std::vector<std::optional<Pending>>& pendingFiles() {
  static std::vector<std::optional<Pending>> byHandle;
  return byHandle;
}

void keepPending(uint16_t handle, Pending pending) {
  std::vector<std::optional<Pending>>& files = pendingFiles();
  if (handle >= files.size()) files.resize(handle + 1u);
  files[handle] = std::move(pending);
}

Pending* pendingFileOf(uint16_t handle) {
  std::vector<std::optional<Pending>>& files = pendingFiles();
  return handle < files.size() && files[handle] ? &*files[handle] : nullptr;
}

DosStatus settleOldContent(uint16_t handle, bool cutAtStart) {
  Pending* pending = pendingFileOf(handle);
  return pending == nullptr ? DosStatus::success() : pending->file.settle(handle, cutAtStart);
}

// Taken out of the table: the handle is being closed.
std::optional<Pending> takePending(uint16_t handle) {
  std::vector<std::optional<Pending>>& files = pendingFiles();
  if (handle >= files.size()) return std::nullopt;
  std::optional<Pending> pending = std::move(files[handle]);
  files[handle].reset();
  return pending;
}

// ---- Opening for writing --------------------------------------------------------

ssize_t hostPread(int descriptor, void* buffer, size_t count, off_t at) {
  return retryInterrupted([&] { return pread(descriptor, buffer, count, at); });
}

int openHost(const std::string& path, int flags) {
  return retryInterrupted([&] { return open(path.c_str(), flags, 0666); });
}

// `diskFile`: what was found at the name is a file, not a device.
DosStatus handleFor(int descriptor, bool diskFile, Access access, uint16_t* handle) {
  if (descriptor > 0xFFFF) {
    close(descriptor);
    return DosStatus::dosError(kDosTooManyOpenFiles);
  }
  *handle = static_cast<uint16_t>(descriptor);
  forgetPosition(*handle);
  if (diskFile) keepPosition(*handle, access == Access::kWriteOnly);
  return DosStatus::success();
}

// A handle that is open, but not for this direction, is refused as DOS refuses it.
DosStatus statusForHandleErrno(uint16_t handle, int error) {
  if (error == EBADF && fcntl(handle, F_GETFD) != -1) return DosStatus::dosError(kDosAccessDenied);
  return statusForErrno(error);
}

// The programs write only their work files, in a folder others may write to as well: a
// link planted under a work file's name, a device, a FIFO or a directory is refused, a
// read-only file too, as DOS refuses it.
DosStatus refusalToWrite(const struct stat& info) {
  if (!S_ISREG(info.st_mode) || isReadOnlyFile(info)) return DosStatus::dosError(kDosAccessDenied);
  return DosStatus::success();
}

// The host file a name means, as it stands: a link is looked at, not followed.
DosStatus findUnfollowed(const char* name, HostName* host, struct stat* info) {
  DosStatus resolved = resolveDosName(name, host);
  if (!resolved.ok()) return resolved;
  const std::string path = host->path();
  if (retryInterrupted([&] { return lstat(path.c_str(), info); }) != 0) {
    return statusForErrno(errno);
  }
  return DosStatus::success();
}

// In a folder with the sticky bit, only its owner, the file's owner and root may replace
// a file: anyone else's fails here as the create would, before anything is written.
DosStatus refusalToReplace(int directory, const struct stat& existing) {
  struct stat folder;
  if (fstat(directory, &folder) != 0) return statusForErrno(errno, NamePart::kDirectory);
  const uid_t user = geteuid();
  if ((folder.st_mode & S_ISVTX) != 0 && user != 0 && existing.st_uid != user &&
      folder.st_uid != user) {
    return DosStatus::dosError(kDosAccessDenied);
  }
  return DosStatus::success();
}

// Readable by whoever may read the folder, writable by its writer alone, less the umask.
constexpr mode_t kWrittenFileMode = 0644;

// Every file written is made anew and put at its name when its handle is closed
// (platform.h): what stood there before is never opened for writing.
DosStatus openReplacement(const char* name, bool toExist, uint16_t* handle) {
  HostName host;
  DosStatus resolved = resolveDosName(name, &host);
  if (!resolved.ok()) return resolved;
  if (host.file.empty()) return DosStatus::dosError(kDosAccessDenied);  // a directory
  const int directory = retryInterrupted(
      [&] { return open(host.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (directory < 0) return statusForErrno(errno, NamePart::kDirectory);
  struct stat existing;
  const bool exists = fstatat(directory, host.file.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  DosStatus refused = DosStatus::success();
  if (exists) {
    refused = refusalToWrite(existing);
    if (refused.ok()) refused = refusalToReplace(directory, existing);
  } else if (errno != ENOENT || toExist) {
    refused = statusForErrno(errno);  // a name the host cannot take is refused here
  }
  if (!refused.ok()) {
    close(directory);
    return refused;
  }
  // A create empties the file; an open for writing keeps what it holds, which must be
  // readable then.
  int original = -1;
  if (exists && toExist) {
    original = retryInterrupted([&] {
      return openat(directory, host.file.c_str(),
                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    });
    if (original < 0) {
      const int error = errno;
      close(directory);
      return statusForErrno(error);
    }
  }
  noteWrite();
  Replacement replacement;
  const int descriptor = beginReplacement(directory, host.file, kWrittenFileMode, &replacement);
  const int failure = errno;
  if (descriptor < 0 && original >= 0) close(original);
  if (descriptor < 0) return statusForErrno(failure, NamePart::kDirectory);
  DosStatus opened = handleFor(descriptor, true, Access::kWriteOnly, handle);
  if (!opened.ok()) {
    if (original >= 0) close(original);
    abandonReplacement(-1, &replacement);  // the descriptor went with the failure
    return opened;
  }
  keepPending(*handle, Pending{PendingFile<PosixFileCalls>(std::move(replacement), original),
                               std::move(host)});
  return opened;
}

// ---- Reading, cutting and seeking -----------------------------------------------

bool isNullDevice(const struct stat& info) {
  struct stat null;
  return S_ISCHR(info.st_mode) && stat("/dev/null", &null) == 0 && null.st_rdev == info.st_rdev;
}

// Whether a read now would give bytes, without waiting for any.
bool inputWaiting(uint16_t handle, const struct stat& info) {
  if (isNullDevice(info)) return false;  // always readable, never anything to read
  int waiting = 0;
  if (ioctl(handle, FIONREAD, &waiting) == 0) return waiting > 0;
  pollfd readable{handle, POLLIN, 0};
  if (retryInterrupted([&] { return poll(&readable, 1, 0); }) != 1) return false;
  return (readable.revents & POLLIN) != 0 && (readable.revents & POLLHUP) == 0;
}

// How DOS shortens a file: a write of no bytes ends it at the current position.
DosStatus cutAtCurrentPosition(uint16_t handle) {
  noteWrite();
  if (KeptPosition* kept = keptPositionOf(handle)) {
    if (!kept->forWriting) return DosStatus::dosError(kDosAccessDenied);
    DosStatus settled = settleOldContent(handle, kept->position == 0);
    if (!settled.ok()) return settled;
    if (retryInterrupted([&] { return ftruncate(handle, kept->position); }) == 0) {
      return DosStatus::success();
    }
    if (errno != EINVAL) return statusForHandleErrno(handle, errno);
    forgetPosition(handle);  // no longer a plain file: ask the host as for any handle
  }
  struct stat info;
  if (fstat(handle, &info) != 0) return statusForErrno(errno);
  if (!S_ISREG(info.st_mode)) return DosStatus::success();  // a device has no end to move
  int flags = fcntl(handle, F_GETFL);
  if (flags != -1 && (flags & O_ACCMODE) == O_RDONLY) return DosStatus::dosError(kDosAccessDenied);
  off_t position = lseek(handle, 0, SEEK_CUR);
  if (position < 0) return statusForHandleErrno(handle, errno);
  if (retryInterrupted([&] { return ftruncate(handle, position); }) != 0) {
    return statusForHandleErrno(handle, errno);
  }
  return DosStatus::success();
}

// Failures after which the bytes already stored are the answer: the caller sees the
// short count and calls the disk full.
bool endsWriteShort(int error) {
  return error == ENOSPC || error == EFBIG || error == EDQUOT || error == EAGAIN ||
         error == EWOULDBLOCK || error == EPIPE;
}

// DOS answers in 32 bits; a file longer than that must not wrap round to a short one.
uint32_t positionDosCanSay(off_t position) {
  constexpr off_t kLargest = 0xFFFFFFFF;
  return static_cast<uint32_t>(position > kLargest ? kLargest : position);
}

int whenceOf(SeekFrom from) {
  switch (from) {
    case SeekFrom::kStart:
      return SEEK_SET;
    case SeekFrom::kCurrent:
      return SEEK_CUR;
    case SeekFrom::kEnd:
      return SEEK_END;
  }
  return SEEK_SET;
}

// ---- Opening for reading --------------------------------------------------------

// A socket cannot be opened as a file: for reading, it stands in as a device that has
// nothing to give.
int openSocketInstead(const std::string& path, int error) {
  struct stat info;
  if (error == ENXIO && stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
    return openHost("/dev/null", O_RDONLY | kOpenFlags);
  }
  errno = error;
  return -1;
}

// The file is opened before it is looked at, which saves a call: the open itself tells
// whether the file is there, and what kind of file it is comes from the directory's
// listing when the name was found through one, else from the open handle's status.
DosStatus openForReading(const char* name, uint16_t* handle) {
  HostName host;
  DosStatus resolved = resolveDosName(name, &host, FileLookup::kLeftToOpen);
  if (!resolved.ok()) return resolved;
  int descriptor = openHost(host.path(), O_RDONLY | kOpenFlags);
  if (descriptor < 0 && errno == ENOENT) {
    bool respelt = false;
    DosStatus looked = respellFile(&host, &respelt);
    if (!looked.ok()) return looked;
    errno = ENOENT;
    if (respelt) descriptor = openHost(host.path(), O_RDONLY | kOpenFlags);
  }
  if (descriptor < 0) {
    descriptor = openSocketInstead(host.path(), errno);
    if (descriptor < 0) return statusForErrno(errno);
    host.listedType = DT_UNKNOWN;  // what is open is not what was listed
  }
  if (host.listedType == DT_REG) return handleFor(descriptor, true, Access::kReadOnly, handle);
  struct stat info;
  if (fstat(descriptor, &info) != 0) {
    const int error = errno;
    close(descriptor);
    return statusForErrno(error);
  }
  if (S_ISDIR(info.st_mode)) {
    close(descriptor);
    return DosStatus::dosError(kDosAccessDenied);
  }
  return handleFor(descriptor, S_ISREG(info.st_mode), Access::kReadOnly, handle);
}

}  // namespace

// ---- The DOS handle functions ---------------------------------------------------

DosStatus handleForOpenedFile(int descriptor, uint16_t* handle) {
  struct stat info;
  if (fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(descriptor);
    return DosStatus::dosError(kDosAccessDenied);
  }
  return handleFor(descriptor, S_ISREG(info.st_mode), Access::kReadOnly, handle);
}

DosStatus openFile(const char* name, Access access, uint16_t* handle) {
  if (access == Access::kReadOnly) return openForReading(name, handle);
  return openReplacement(name, true, handle);
}

DosStatus createFile(const char* name, uint16_t* handle) {
  return openReplacement(name, false, handle);
}

DosStatus closeHandle(uint16_t handle) {
  forgetPosition(handle);
  if (std::optional<Pending> pending = takePending(handle)) {
    noteWrite();
    const DosStatus closed = pending->file.close(handle);
    if (closed.ok()) rememberCreatedFile(pending->name);
    return closed;
  }
  // Interrupted or not, the host has let go of the descriptor: closing again could hit
  // one opened meanwhile.
  if (close(handle) == 0 || errno == EINTR) return DosStatus::success();
  return statusForErrno(errno);
}

DosStatus readHandle(uint16_t handle, void* buffer, uint16_t count, uint16_t* bytesRead) {
  *bytesRead = 0;
  KeptPosition* kept = keptPositionOf(handle);
  if (kept != nullptr) {
    ssize_t got = readAt(handle, kept->position, buffer, count, &kept->ahead, hostPread);
    if (got >= 0) {
      kept->position += got;
      *bytesRead = static_cast<uint16_t>(got);
      return DosStatus::success();
    }
    if (errno != ESPIPE) return statusForHandleErrno(handle, errno);
    forgetPosition(handle);  // swapped for a device since it was looked at
  }
  ssize_t got = retryInterrupted([&] { return read(handle, buffer, count); });
  if (got >= 0) {
    *bytesRead = static_cast<uint16_t>(got);
    return DosStatus::success();
  }
  if (errno == EAGAIN || errno == EWOULDBLOCK) return DosStatus::success();  // nothing waiting
  return statusForHandleErrno(handle, errno);
}

DosStatus writeHandle(uint16_t handle, const void* data, uint16_t count, uint16_t* bytesWritten) {
  *bytesWritten = 0;
  if (count == 0) return cutAtCurrentPosition(handle);
  noteWrite();
  DosStatus settled = settleOldContent(handle, false);
  if (!settled.ok()) return settled;
  const char* bytes = static_cast<const char*>(data);
  KeptPosition* kept = keptPositionOf(handle);
  size_t stored = 0;
  while (stored < count) {
    ssize_t put = kept != nullptr ? pwrite(handle, bytes + stored, count - stored, kept->position)
                                  : write(handle, bytes + stored, count - stored);
    if (put < 0 && errno == ESPIPE && kept != nullptr) {
      forgetPosition(handle);
      kept = nullptr;
      continue;
    }
    if (put > 0) {
      if (kept != nullptr) kept->position += put;
      stored += static_cast<size_t>(put);
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else if (put == 0 || endsWriteShort(errno)) {
      break;
    } else {
      *bytesWritten = static_cast<uint16_t>(stored);
      return statusForHandleErrno(handle, errno);
    }
  }
  *bytesWritten = static_cast<uint16_t>(stored);
  return DosStatus::success();
}

DosStatus seekHandle(uint16_t handle, int32_t offset, SeekFrom from, uint32_t* position) {
  *position = 0;
  if (from == SeekFrom::kEnd) {
    DosStatus settled = settleOldContent(handle, false);
    if (!settled.ok()) return settled;
  }
  KeptPosition* kept = keptPositionOf(handle);
  if (kept != nullptr && from != SeekFrom::kEnd) {
    const off_t reached = (from == SeekFrom::kStart ? 0 : kept->position) + offset;
    if (reached < 0) return statusForErrno(EINVAL);
    kept->position = reached;
    *position = positionDosCanSay(reached);
    return DosStatus::success();
  }
  off_t reached = lseek(handle, offset, whenceOf(from));
  if (reached >= 0 && kept != nullptr) kept->position = reached;
  if (reached >= 0) {
    *position = positionDosCanSay(reached);
    return DosStatus::success();
  }
  if (errno == ESPIPE) return DosStatus::success();  // devices stay at 0, as under DOS
  return statusForHandleErrno(handle, errno);
}

DosStatus deviceInformation(uint16_t handle, uint16_t* information) {
  *information = 0;
  if (keptPositionOf(handle) != nullptr) return DosStatus::success();  // a file, seen at open
  struct stat info;
  if (fstat(handle, &info) != 0) return statusForErrno(errno);
  if (isDiskFile(info)) return DosStatus::success();  // drive A:, as far as anyone asks
  *information = kIsDevice;
  if (inputWaiting(handle, info)) *information |= kDeviceHasInput;
  return DosStatus::success();
}

// A path as the kernel takes it, its ending zero aside.
uint16_t longestName() { return PATH_MAX - 1; }

DosStatus deleteFile(const char* name) {
  HostName host;
  struct stat info;
  DosStatus found = findUnfollowed(name, &host, &info);
  if (!found.ok()) return found;
  if (S_ISDIR(info.st_mode) || isReadOnlyFile(info)) return DosStatus::dosError(kDosAccessDenied);
  noteWrite();
  if (unlink(host.path().c_str()) != 0) return statusForErrno(errno);
  forgetRemovedFile(host);
  return DosStatus::success();
}

}  // namespace platform
}  // namespace kestrel
