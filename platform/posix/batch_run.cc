#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "common/platform.h"
#include "platform/hosted/display.h"
#include "platform/hosted/run/time_of_day.h"
#include "platform/posix/dos_files/errno_status.h"
#include "platform/posix/host.h"

namespace kestrel {
namespace platform {
namespace {

// The kernel's own record of a file: a library that fakes the clock fakes file times
// too, and the run's start comes from the kernel.
bool kernelStatus(int descriptor, struct statx* status) {
  return syscall(SYS_statx, descriptor, "", AT_EMPTY_PATH, STATX_MTIME | STATX_UID | STATX_INO,
                 status) == 0;
}

int64_t nanosecondsOf(const struct statx_timestamp& time) {
  return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

// The shells that run the batch file name it for certain, however it was started: typed
// as `sh nightly.bat` behind any prompt, by a path, or from cron with no screen. Only
// when the display is a screen image are the shells not asked: the name on it is taken
// alone, as a PC's screen is.
const BatchRun& batchRun() {
  static const BatchRun run = displayStandsForPc() ? BatchRun{} : findBatchRun();
  return run;
}

uint16_t runningBatchFileName(char* name, uint16_t capacity) {
  const BatchRun& run = batchRun();
  const std::string& script = run.script.name;
  if (!run.known || script.empty() || script.size() > capacity) return 0;
  memcpy(name, script.data(), script.size());
  return static_cast<uint16_t>(script.size());
}

DosStatus openRunningBatchFile(uint16_t* handle) {
  const BatchRun& run = batchRun();
  if (!run.known) return DosStatus::dosError(kDosFileNotFound);
  const std::string path = descriptorPath(run.shell, run.script.descriptor);
  // A file of its own, opened again: the shell's position in it is left alone.
  const int descriptor = retryInterrupted(
      [&] { return open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
  if (descriptor < 0) return statusForErrno(errno);
  return handleForOpenedFile(descriptor, handle);
}

bool isRunningBatchFile(uint16_t handle) {
  const BatchRun& run = batchRun();
  struct stat opened;
  return run.known && fstat(handle, &opened) == 0 && opened.st_dev == run.script.identity.device &&
         opened.st_ino == run.script.identity.inode;
}

// A screen image stands for a PC under DOS, where every work file is taken as it stands.
WorkFileOrigin workFileOrigin(uint16_t handle) {
  if (displayStandsForPc()) return WorkFileOrigin::kBelievable;
  struct statx status;
  if (!kernelStatus(handle, &status)) return WorkFileOrigin::kBeforeTheRun;
  if (status.stx_uid != geteuid() && status.stx_uid != 0) return WorkFileOrigin::kAnotherUser;
  const BatchRun& run = batchRun();
  if (run.known &&
      nanosecondsOf(status.stx_mtime) < run.startNanoseconds - kCoarseFileTimeNanoseconds) {
    return WorkFileOrigin::kBeforeTheRun;
  }
  return WorkFileOrigin::kBelievable;
}

bool lastWrittenTime(uint16_t handle, int64_t* time) {
  struct statx status;
  if (displayStandsForPc() || !kernelStatus(handle, &status)) return false;
  *time = nanosecondsOf(status.stx_mtime);
  return true;
}

}  // namespace platform
}  // namespace kestrel
