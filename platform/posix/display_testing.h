#ifndef KESTREL_PLATFORM_POSIX_DISPLAY_TESTING_H_
#define KESTREL_PLATFORM_POSIX_DISPLAY_TESTING_H_

// For tests that run the console in their own process, on no terminal and no file.

#include "platform/posix/screen/screen_image.h"

namespace kestrel {
namespace platform {

// From now on the display is `image`, held in memory only, its cursor shown; whatever
// display was in use before is dropped without being finished.
void useScreenImageDisplayForTesting(ScreenImage image);

// The display's cells and cursor as they stand.
ScreenImage displayedScreenForTesting();

bool displayCursorShownForTesting();

// Tones queued since the display was chosen.
unsigned tonesQueuedForTesting();

// Drops the display in use without finishing it, so the next display call chooses one
// from the process's environment again.
void chooseDisplayAgainForTesting();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_DISPLAY_TESTING_H_
