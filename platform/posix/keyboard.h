#ifndef KESTREL_PLATFORM_POSIX_KEYBOARD_H_
#define KESTREL_PLATFORM_POSIX_KEYBOARD_H_

namespace kestrel {
namespace platform {

// Ctrl-Break on a terminal is Ctrl-C: from now on SIGINT only notes a break request,
// which takeBreakRequest takes; so do SIGTERM and SIGHUP, unless they were ignored.
void installBreakHandler();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_KEYBOARD_H_
