#include <windows.h>

#include "common/platform.h"
#include "platform/hosted/program_end.h"
#include "platform/windows/host.h"

namespace kestrel {
namespace platform {

void beginProgram(const char* /*purpose*/) {
  // A drive that is not ready is a failed call, never a dialog box that waits for
  // someone at the machine.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  installBreakHandler();
}

void endProgram() { ExitProcess(static_cast<UINT>(endOfProgram(*windowsEnd()))); }

}  // namespace platform
}  // namespace kestrel
