#ifndef KESTREL_PLATFORM_WINDOWS_KEYBOARD_H_
#define KESTREL_PLATFORM_WINDOWS_KEYBOARD_H_

#include <windows.h>

namespace kestrel {
namespace platform {

// Ctrl-C and Ctrl-Break are DOS's Ctrl-Break: from now on either only notes a break
// request, which takeBreakRequest takes.
void installBreakHandler();

// What the handler answers Windows for each event: true (handled) for the two breaks,
// false for closing, logging off and shutting down, which end the program as Windows
// ends it.
BOOL WINAPI noteBreakEvent(DWORD event);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_KEYBOARD_H_
