#ifndef KESTREL_BKREPORT_REPORT_SCREEN_H_
#define KESTREL_BKREPORT_REPORT_SCREEN_H_

// The report box: four rows in white on red across the bottom of the screen, lifted
// into place by the console's own wrap and scroll.

#include "bkreport/report_state.h"
#include "common/console.h"
#include "common/text.h"

namespace kestrel {

constexpr int16_t kBrightWhite = 15;
constexpr int16_t kRed = 4;
constexpr int16_t kBlack = 0;

// The box with the total time, or "Start time not available", on its bottom border.
FileError drawReportBox(ReportState& report);

// " for: " and the batch name on the top border, behind the title.
FileError showBatchName(Console& console, TextView batchName);

}  // namespace kestrel

#endif  // KESTREL_BKREPORT_REPORT_SCREEN_H_
