#ifndef KESTREL_BKREPORT_REPORT_SCREEN_H_
#define KESTREL_BKREPORT_REPORT_SCREEN_H_

// What the report shows: four rows in white on red across the bottom of the screen,
// lifted into place by the console's own wrap and scroll, and the verdict inside them.

#include <stdint.h>

#include "bkreport/elapsed_time.h"
#include "common/console.h"
#include "common/failure.h"
#include "common/text.h"

namespace kestrel {

// The box with the total time, or "Start time not available", on its bottom border.
FileError drawReportBox(Console& console, bool startMissing, const ElapsedTime& elapsed);

// " for: " and the batch name on the top border, behind the title.
FileError showBatchName(Console& console, TextView batchName);

// "All error log files are empty.", or a beep and the warning with the count of logs
// holding a message and the pattern of their names.
FileError writeVerdict(Console& console, int32_t logCount, TextView logPattern);

}  // namespace kestrel

#endif  // KESTREL_BKREPORT_REPORT_SCREEN_H_
