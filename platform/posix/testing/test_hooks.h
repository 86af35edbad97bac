#ifndef KESTREL_PLATFORM_POSIX_TESTING_TEST_HOOKS_H_
#define KESTREL_PLATFORM_POSIX_TESTING_TEST_HOOKS_H_

// Hooks for tests that run the host's parts in their own process. They are built into
// the tests only (kestrel_posix_testing), never into the programs.

#include "platform/posix/screen/screen_image_file.h"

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

// As before any report began.
void forgetReportOutcomeForTesting();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_TESTING_TEST_HOOKS_H_
