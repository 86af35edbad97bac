#ifndef KESTREL_PLATFORM_WINDOWS_DISPLAY_H_
#define KESTREL_PLATFORM_WINDOWS_DISPLAY_H_

// What the rest of the Windows layer asks of its display beyond platform/hosted/display.h.

#include <string>

namespace kestrel {
namespace platform {

// The text cmd echoed on the row above the cursor as the program found it (code page
// 437, trailing blanks left off): the row the screen rule reads.
std::string rowAboveCursor();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_DISPLAY_H_
