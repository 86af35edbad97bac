/*
 * Answers questions about the batch file that is running and about files already open by DOS
 * handle. The answers about the batch file rest on one search, made on first use and kept for the
 * life of the process. Handles are turned into Windows handles before their identity, owner or
 * write time is checked.
 */
#include <string.h>
#include <windows.h>

#include "common/platform.h"
#include "platform/hosted/run/time_of_day.h"
#include "platform/windows/dos_files/file_status.h"
#include "platform/windows/host.h"
#include "platform/windows/process/batch_file.h"
#include "platform/windows/process/user.h"

namespace kestrel {
namespace platform {
namespace {

constexpr int64_t kNanosecondsPerFileTimeTick = 100;

const RunningBatchFile& batchRun() {
  // The search starts from the row above the cursor, so it depends on what the console shows at
  // the first call; later output cannot change the result.
  static const RunningBatchFile run = findRunningBatchFile(rowAboveCursor());
  return run;
}

}  // namespace

uint16_t runningBatchFileName(char* name, uint16_t capacity) {
  const RunningBatchFile& run = batchRun();
  // The name is copied without a terminating zero, so it may fill the buffer exactly. A longer one
  // gives 0, not a shortened name.
  if (!run.known || run.name.empty() || run.name.size() > capacity) return 0;
  memcpy(name, run.name.data(), run.name.size());
  return static_cast<uint16_t>(run.name.size());
}

DosStatus openRunningBatchFile(uint16_t* handle) {
  const RunningBatchFile& run = batchRun();
  if (!run.known) return DosStatus::dosError(kDosFileNotFound);
  const HANDLE file = openForReading(run.path);
  if (file == INVALID_HANDLE_VALUE) return DosStatus::dosError(kDosFileNotFound);
  return handleForOpenedFile(file, handle);
}

bool isRunningBatchFile(uint16_t handle) {
  const RunningBatchFile& run = batchRun();
  const std::optional<FileIdentity> identity = identityOf(windowsHandleOf(handle));
  // A file index is unique only within its volume, so both must match.
  return run.known && identity && identity->volume == run.identity.volume &&
         identity->index == run.identity.index;
}

WorkFileOrigin workFileOrigin(uint16_t handle) {
  const HANDLE file = windowsHandleOf(handle);
  FILETIME written;
  if (!GetFileTime(file, nullptr, nullptr, &written)) return WorkFileOrigin::kBeforeTheRun;
  if (!ownedByThisUserOrTheSystem(file)) return WorkFileOrigin::kAnotherUser;
  const RunningBatchFile& run = batchRun();
  // File times count in 100 ns ticks, so the allowance is divided down to ticks. It keeps a file
  // whose coarse timestamp falls just before the start from being taken for an older one.
  if (run.known && ticksOf(written) <
                       run.startTicks - kCoarseFileTimeNanoseconds / kNanosecondsPerFileTimeTick) {
    return WorkFileOrigin::kBeforeTheRun;
  }
  return WorkFileOrigin::kBelievable;
}

bool lastWrittenTime(uint16_t handle, int64_t* time) {
  FILETIME written;
  if (!GetFileTime(windowsHandleOf(handle), nullptr, nullptr, &written)) return false;
  *time = ticksOf(written);
  return true;
}

}  // namespace platform
}  // namespace kestrel
