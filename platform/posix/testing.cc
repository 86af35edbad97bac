/*
 * Lets tests put an in-memory screen in place of the display in use, look at what was drawn and
 * sounded, and reset the state between cases. Installing and resetting go straight to
 * displayInUse(), while the readers go through chosenDisplay().
 */
#include "platform/posix/testing.h"

#include <memory>
#include <utility>

#include "platform/hosted/report_outcome.h"
#include "platform/posix/display.h"

namespace kestrel {
namespace platform {

void useScreenImageDisplayForTesting(ScreenImage image) {
  displayInUse() = displayOf(OpenedDisplay{std::move(image), std::make_unique<DisplayOutput>(),
                                           DisplaySource::kScreenImageFile},
                             ScreenUse::kReadAndWrite);
}

// Returned by value, so the test holds a snapshot that later drawing does not alter.
ScreenImage displayedScreenForTesting() { return chosenDisplay().screen; }

bool displayCursorShownForTesting() { return chosenDisplay().cursorShown; }

unsigned tonesQueuedForTesting() { return chosenDisplay().tonesQueued; }

void chooseDisplayAgainForTesting() { displayInUse().reset(); }

void forgetReportOutcomeForTesting() { keptReportOutcome() = ReportOutcome{}; }

}  // namespace platform
}  // namespace kestrel
