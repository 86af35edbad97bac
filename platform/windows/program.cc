#include <windows.h>

#include "common/platform.h"
#include "platform/hosted/program_end.h"
#include "platform/windows/host.h"
#include "platform/windows/outcome/host_end.h"

namespace kestrel {
namespace platform {

void beginProgram(const char* /*purpose*/) {
  // A drive that is not ready is a failed call, never a dialog box that waits for
  // someone at the machine.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  installBreakHandler();
}

void endProgram() {
  WindowsEnd host;
  ExitProcess(static_cast<UINT>(endOfProgram(host)));
}

}  // namespace platform
}  // namespace kestrel
