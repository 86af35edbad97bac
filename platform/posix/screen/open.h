#ifndef KESTREL_PLATFORM_POSIX_SCREEN_OPEN_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_OPEN_H_

#include <memory>

#include "common/platform.h"
#include "platform/hosted/display.h"
#include "platform/posix/screen/choice.h"
#include "platform/posix/screen/environment.h"
#include "platform/posix/screen/output.h"
#include "platform/posix/screen/screen_image_file.h"

namespace kestrel {
namespace platform {

// The display in the order screen readback looks for it: the screen image file
// KESTREL_SCREEN names; else, when standard output is a terminal that takes escape
// sequences, a 25 x 80 stand-in over its bottom rows and first 80 columns, drawn in
// escape sequences: on the virtual console as its screen devices show it, in its own
// font, beeping with its tone; on any other terminal as a tmux pane shows it, or blank
// with the cursor where the terminal reports it. Else a blank 25 x 80 screen that is
// printed, as plain rows, on standard output when the program ends.
// A display only read is the screen as readback finds it, told of nothing.
OpenedDisplay openDisplay(const Environment& environment, ScreenUse use);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_OPEN_H_
