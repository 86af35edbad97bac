#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "common/platform.h"
#include "platform/posix/display.h"
#include "platform/posix/dos_files/errno_status.h"
#include "platform/posix/files.h"
#include "platform/posix/process/batch_shells.h"

namespace kestrel {
namespace platform {
namespace {

// File systems keep coarse times, some only to two seconds: a file written in the run's
// first moments may carry a time just before it.
constexpr int64_t kTimestampSlackNanoseconds = 2000000000;

// The shells that run the batch file name it for certain, however it was started: typed
// as `sh nightly.bat` behind any prompt, by a path, or from cron with no screen. Only
// when the display is a screen image are the shells not asked: the name on it is taken
// alone, as a PC's screen is.
const BatchRun& batchRun() {
  static const BatchRun run = displayIsScreenImageFile() ? BatchRun{} : findBatchRun();
  return run;
}

// The kernel's own record of a file: a library that fakes the clock fakes file times
// too, and the run's start comes from the kernel.
bool kernelStatus(int descriptor, struct statx* status) {
  return syscall(SYS_statx, descriptor, "", AT_EMPTY_PATH, STATX_MTIME | STATX_UID, status) == 0;
}

}  // namespace

uint16_t runningBatchFileName(uint8_t index, char* name, uint16_t capacity) {
  const BatchRun& run = batchRun();
  if (index >= run.scripts.size()) return 0;
  const std::string& script = run.scripts[index].second.name;
  if (script.empty() || script.size() > capacity) return 0;
  memcpy(name, script.data(), script.size());
  return static_cast<uint16_t>(script.size());
}

DosStatus openRunningBatchFile(uint16_t* handle) {
  const BatchRun& run = batchRun();
  if (run.scripts.empty()) return DosStatus::dosError(kDosFileNotFound);
  const std::string path =
      descriptorPath(run.scripts.front().first, run.scripts.front().second.descriptor);
  // A file of its own, opened again: the shell's position in it is left alone.
  const int descriptor = retryInterrupted(
      [&] { return open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
  if (descriptor < 0) return statusForErrno(errno);
  return handleForOpenedFile(descriptor, handle);
}

bool writtenDuringRun(uint16_t handle) {
  const BatchRun& run = batchRun();
  if (!run.known) return true;
  struct statx status;
  if (!kernelStatus(handle, &status)) return false;
  const bool owned = status.stx_uid == geteuid() || status.stx_uid == 0;
  const int64_t written =
      static_cast<int64_t>(status.stx_mtime.tv_sec) * 1000000000 + status.stx_mtime.tv_nsec;
  return owned && written >= run.startNanoseconds - kTimestampSlackNanoseconds;
}

}  // namespace platform
}  // namespace kestrel
