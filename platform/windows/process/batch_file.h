#ifndef KESTREL_PLATFORM_WINDOWS_PROCESS_BATCH_FILE_H_
#define KESTREL_PLATFORM_WINDOWS_PROCESS_BATCH_FILE_H_

// The batch file that runs the program: the nearest one, up the chain of parent cmd.exe
// processes, that runs bkstart. Each cmd names the one it runs on its command line
// (`cmd /c nightly.bat`, Task Scheduler, Explorer) or, typed at its prompt, in the
// command it echoed on the screen.

#include <stdint.h>
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {
namespace platform {

// A cmd.exe that runs this program: the parent, its parent and so on while each is a
// cmd.exe of the same user. Another user's process is never read (parent_process.cc).
struct CmdProcess {
  std::wstring commandLine;
  int64_t startTicks;  // its creation, in FILETIME's 100 ns since 1601
};

// From the parent up: the chain of cmd.exe processes of this user that this process
// runs under, nearest first; empty when the parent is none.
std::vector<CmdProcess> parentCmdChain();

// Which file a handle is open on, whatever name led to it.
struct FileIdentity {
  DWORD volume;
  uint64_t index;
};
std::optional<FileIdentity> identityOf(HANDLE file);

struct RunningBatchFile {
  bool known = false;
  std::wstring path;        // as cmd names it, found as cmd finds it
  std::string name;         // its file name: code page 437 where that holds it, else UTF-8
  FileIdentity identity{};  //
  int64_t startTicks = 0;   // when the cmd that runs it started, in FILETIME's 100 ns
};

// `rowAboveCursor` is the prompt row as the program found it (code page 437), asked only
// for a cmd whose command line names no batch file.
RunningBatchFile findRunningBatchFile(std::string_view rowAboveCursor);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_PROCESS_BATCH_FILE_H_
