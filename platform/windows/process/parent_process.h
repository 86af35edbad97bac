#ifndef KESTREL_PLATFORM_WINDOWS_PROCESS_PARENT_PROCESS_H_
#define KESTREL_PLATFORM_WINDOWS_PROCESS_PARENT_PROCESS_H_

// The cmd.exe processes that run this program: the parent, its parent and so on while
// each is a cmd.exe of the same user. Another user's process is never read.

#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrel {
namespace platform {

struct CmdProcess {
  std::wstring commandLine;
  int64_t startTicks;  // its creation, in FILETIME's 100 ns since 1601
};

// From the parent up: the chain of cmd.exe processes of this user that this process
// runs under, nearest first; empty when the parent is none.
std::vector<CmdProcess> parentCmdChain();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_PROCESS_PARENT_PROCESS_H_
