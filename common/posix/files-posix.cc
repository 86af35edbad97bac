#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/platform.h"
#include "common/posix/dos_errors-posix.h"
#include "common/posix/dos_names-posix.h"

namespace kestrel {
namespace platform {
namespace {

// Opening never waits for a FIFO's other end and never takes a controlling terminal.
constexpr int kOpenFlags = O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
constexpr mode_t kAnyWriteBit = 0222;

int accessFlags(Access access) { return access == Access::kReadOnly ? O_RDONLY : O_WRONLY; }

// DOS's read-only attribute. Checked here because root could open the file anyway.
bool isReadOnlyFile(const struct stat& info) {
  return S_ISREG(info.st_mode) && (info.st_mode & kAnyWriteBit) == 0;
}

// A file and not a device, in DOS's sense.
bool isDiskFile(const struct stat& info) { return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode); }

int openHost(const std::string& path, int flags) {
  return retryInterrupted([&] { return open(path.c_str(), flags, 0666); });
}

int statHost(const std::string& path, struct stat* info) {
  return retryInterrupted([&] { return stat(path.c_str(), info); });
}

DosStatus handleFor(int descriptor, uint16_t* handle) {
  if (descriptor > 0xFFFF) {
    close(descriptor);
    return DosStatus::dosError(kDosTooManyOpenFiles);
  }
  *handle = static_cast<uint16_t>(descriptor);
  return DosStatus::success();
}

// A handle that is open, but not for this direction, is refused as DOS refuses it.
DosStatus statusForHandleErrno(uint16_t handle, int error) {
  if (error == EBADF && fcntl(handle, F_GETFD) != -1) return DosStatus::dosError(kDosAccessDenied);
  return statusForErrno(error);
}

DosStatus refusalToOpen(const struct stat& info, Access access) {
  if (S_ISDIR(info.st_mode)) return DosStatus::dosError(kDosAccessDenied);
  if (access == Access::kWriteOnly && isReadOnlyFile(info)) {
    return DosStatus::dosError(kDosAccessDenied);
  }
  return DosStatus::success();
}

int openResolved(const std::string& path, const struct stat& info, Access access) {
  // A socket cannot be opened; read from, it is a device that has nothing to give.
  if (S_ISSOCK(info.st_mode) && access == Access::kReadOnly) {
    return openHost("/dev/null", O_RDONLY | kOpenFlags);
  }
  return openHost(path, accessFlags(access) | kOpenFlags);
}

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

}  // namespace

DosStatus openFile(const char* name, Access access, uint16_t* handle) {
  HostName host;
  DosStatus resolved = resolveDosName(name, &host);
  if (!resolved.ok()) return resolved;
  std::string path = host.path();
  struct stat info;
  if (statHost(path, &info) != 0) return statusForErrno(errno);
  DosStatus refused = refusalToOpen(info, access);
  if (!refused.ok()) return refused;
  int descriptor = openResolved(path, info, access);
  if (descriptor < 0) return statusForErrno(errno);
  return handleFor(descriptor, handle);
}

DosStatus createFile(const char* name, uint16_t* handle) {
  HostName host;
  DosStatus resolved = resolveDosName(name, &host);
  if (!resolved.ok()) return resolved;
  std::string path = host.path();
  struct stat existing;
  const bool exists = statHost(path, &existing) == 0;
  if (exists && isReadOnlyFile(existing)) return DosStatus::dosError(kDosAccessDenied);
  // O_NONBLOCK too: an existing FIFO nobody reads must not hold the program. A new
  // file is made only here: never through a dangling link, which points elsewhere.
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | kOpenFlags | (exists ? 0 : O_EXCL);
  int descriptor = openHost(path, flags);
  if (descriptor < 0 && errno == EEXIST) return DosStatus::dosError(kDosAccessDenied);
  if (descriptor < 0) return statusForErrno(errno);
  rememberCreatedFile(host);
  return handleFor(descriptor, handle);
}

DosStatus closeHandle(uint16_t handle) {
  // Interrupted or not, the host has let go of the descriptor: closing again could hit
  // one opened meanwhile.
  if (close(handle) == 0 || errno == EINTR) return DosStatus::success();
  return statusForErrno(errno);
}

DosStatus readHandle(uint16_t handle, void* buffer, uint16_t count, uint16_t* bytesRead) {
  *bytesRead = 0;
  ssize_t got = retryInterrupted([&] { return read(handle, buffer, count); });
  if (got >= 0) {
    *bytesRead = static_cast<uint16_t>(got);
    return DosStatus::success();
  }
  if (errno == EAGAIN || errno == EWOULDBLOCK) return DosStatus::success();  // nothing waiting
  return statusForHandleErrno(handle, errno);
}

DosStatus writeHandle(uint16_t handle, const void* data, uint16_t count,
                      uint16_t* bytesWritten) {
  *bytesWritten = 0;
  if (count == 0) return cutAtCurrentPosition(handle);
  const char* bytes = static_cast<const char*>(data);
  size_t stored = 0;
  while (stored < count) {
    ssize_t put = write(handle, bytes + stored, count - stored);
    if (put > 0) {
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
  off_t reached = lseek(handle, offset, whenceOf(from));
  if (reached >= 0) {
    *position = static_cast<uint32_t>(reached);
    return DosStatus::success();
  }
  if (errno == ESPIPE) return DosStatus::success();  // devices stay at 0, as under DOS
  return statusForHandleErrno(handle, errno);
}

DosStatus deviceInformation(uint16_t handle, uint16_t* information) {
  *information = 0;
  struct stat info;
  if (fstat(handle, &info) != 0) return statusForErrno(errno);
  if (isDiskFile(info)) return DosStatus::success();  // drive A:, as far as anyone asks
  *information = kIsDevice;
  if (inputWaiting(handle, info)) *information |= kDeviceHasInput;
  return DosStatus::success();
}

}  // namespace platform
}  // namespace kestrel
