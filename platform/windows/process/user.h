#ifndef KESTREL_PLATFORM_WINDOWS_PROCESS_USER_H_
#define KESTREL_PLATFORM_WINDOWS_PROCESS_USER_H_

// Who runs a process and whose a file is, for the batch run's rules: only this user's
// cmd.exe is read, and only this user's work files (or the system's) are believed.

#include <stdint.h>
#include <windows.h>

#include <memory>
#include <vector>

namespace kestrel {
namespace platform {

struct HandleCloser {
  void operator()(void* handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// Whether `process` runs as the user this process runs as.
bool runsAsThisUser(HANDLE process);

// Whether the file open as `file` is owned by this user, by the system or by the
// administrators (Windows' root).
bool ownedByThisUserOrTheSystem(HANDLE file);

// Where the owner of an open file comes from: Windows (GetSecurityInfo), unless a test
// of the rule above puts in an answer of its own. The owner's SID; false when none is
// told.
using FileOwnerLookup = bool (*)(HANDLE file, std::vector<uint8_t>* owner);
void setFileOwnerLookup(FileOwnerLookup lookup);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_PROCESS_USER_H_
