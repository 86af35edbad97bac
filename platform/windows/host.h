#ifndef KESTREL_PLATFORM_WINDOWS_HOST_H_
#define KESTREL_PLATFORM_WINDOWS_HOST_H_

// What the parts of the Windows layer ask of each other beyond platform.h.

#include <stdint.h>
#include <windows.h>

#include <memory>
#include <string>

#include "common/platform.h"
#include "platform/hosted/program_end.h"

namespace kestrel {
namespace platform {

// ---- Display --------------------------------------------------------------------

// The text cmd echoed on the row above the cursor as the program found it (code page
// 437, trailing blanks left off): the row the screen rule reads.
std::string rowAboveCursor();

// ---- Files ----------------------------------------------------------------------

// The Windows handle behind a handle of this layer; INVALID_HANDLE_VALUE for none.
HANDLE windowsHandleOf(uint16_t handle);

// Opens `path` for reading, sharing it with every other program: another may read, write
// or remove it meanwhile.
HANDLE openForReading(const std::wstring& path);

// Takes over a file the host opened itself for reading, as a handle of this layer.
DosStatus handleForOpenedFile(HANDLE opened, uint16_t* handle);

// ---- Program ----------------------------------------------------------------------

// What the program's end (platform/hosted/program_end.h) asks of Windows
// (outcome/host_end.cc).
std::unique_ptr<HostEnd> windowsEnd();

// ---- Keyboard break -------------------------------------------------------------

// Ctrl-C and Ctrl-Break are DOS's Ctrl-Break: from now on either only notes a break
// request, which takeBreakRequest takes.
void installBreakHandler();

// What the handler answers Windows for each event: true (handled) for the two breaks,
// false for closing, logging off and shutting down, which end the program as Windows
// ends it.
BOOL WINAPI noteBreakEvent(DWORD event);

// ---- Speaker --------------------------------------------------------------------

// The report's tone as Beep takes it: the PC timer's divisor as a frequency.
uint32_t toneHertz();

// How long waitForTone holds the program for `ticks` of the system clock, in
// milliseconds; none when no tone was sounded (plain rows for a reader with no
// screen).
uint32_t toneWaitMilliseconds(uint8_t ticks, bool toneSounded);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_HOST_H_
