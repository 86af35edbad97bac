#ifndef KESTREL_PLATFORM_POSIX_SCREEN_CHOICE_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_CHOICE_H_

#include <stdint.h>

#include "platform/posix/screen/environment.h"
#include "platform/posix/screen/screen_image_file.h"

namespace kestrel {
namespace platform {

enum class DisplaySource : uint8_t {
  kScreenImageFile,  // KESTREL_SCREEN
  kVirtualConsole,
  kTmux,
  kNone,  // a blank screen, the cursor on its bottom row
};

struct DisplayChoice {
  DisplaySource source;
  ScreenImage image;
};

// The first of these that applies: the image KESTREL_SCREEN names (blank, the cursor
// at the top left, when it is missing or damaged); the screen of the virtual console
// the process runs on; its tmux pane; none. A console or pane narrower than 80 columns
// comes back 80 wide, blank to the right.
DisplayChoice chooseDisplay(const Environment& environment);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_CHOICE_H_
