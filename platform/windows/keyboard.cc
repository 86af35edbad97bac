#include "common/platform.h"
#include "platform/windows/host.h"

namespace kestrel {
namespace platform {
namespace {

// The handler runs on a thread of its own.
volatile LONG breakRequested = 0;

}  // namespace

BOOL WINAPI noteBreakEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  InterlockedExchange(&breakRequested, 1);
  return TRUE;
}

void installBreakHandler() {
  // A Ctrl-C ignored by the parent (a cmd started with it off) is ignored here too, as
  // a child inherits it; the handler turns it back on.
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(noteBreakEvent, TRUE);
}

// A second break between the test and the clearing is the same request.
bool takeBreakRequest() { return InterlockedExchange(&breakRequested, 0) != 0; }

void discardKeyboardInput() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  if (input != INVALID_HANDLE_VALUE && input != nullptr && GetConsoleMode(input, &mode)) {
    FlushConsoleInputBuffer(input);
  }
}

}  // namespace platform
}  // namespace kestrel
