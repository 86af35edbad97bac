/*
 * Lets tests install an in-memory screen as the display, read back its cells, cursor flag and tone
 * count from the shared display state, and clear that state and the report outcomes between cases.
 */
#include "platform/posix/testing/test_hooks.h"

#include <memory>
#include <utility>

#include "platform/hosted/display.h"
#include "platform/hosted/report_outcome.h"

namespace kestrel {
namespace platform {

void useScreenImageDisplayForTesting(ScreenImage image) {
  OpenedDisplay opened{std::move(image), std::make_unique<DisplayOutput>()};
  // Set before the call below, which moves `opened` away.
  opened.standsForPc = true;
  useDisplay(std::move(opened), ScreenUse::kReadAndWrite);
}

ScreenImage displayedScreenForTesting() { return displayState().screen; }

bool displayCursorShownForTesting() { return displayState().cursorShown; }

unsigned tonesQueuedForTesting() { return displayState().tonesQueued; }

void chooseDisplayAgainForTesting() { dropDisplay(); }

void forgetReportOutcomeForTesting() { forgetOutcomes(); }

}  // namespace platform
}  // namespace kestrel
