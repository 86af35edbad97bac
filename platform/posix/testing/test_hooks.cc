#include "platform/posix/testing/test_hooks.h"

#include <memory>
#include <utility>

#include "platform/hosted/report_outcome.h"
#include "platform/posix/display.h"

namespace kestrel {
namespace platform {

void useScreenImageDisplayForTesting(ScreenImage image) {
  useDisplay(OpenedDisplay{std::move(image), std::make_unique<DisplayOutput>(),
                           DisplaySource::kScreenImageFile},
             ScreenUse::kReadAndWrite);
}

ScreenImage displayedScreenForTesting() { return displayState().screen; }

bool displayCursorShownForTesting() { return displayState().cursorShown; }

unsigned tonesQueuedForTesting() { return displayState().tonesQueued; }

void chooseDisplayAgainForTesting() { dropDisplay(); }

void forgetReportOutcomeForTesting() { keptReportOutcome() = ReportOutcome{}; }

}  // namespace platform
}  // namespace kestrel
