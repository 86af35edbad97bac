#ifndef KESTREL_PLATFORM_HOSTED_OUTCOME_METRICS_TEXT_H_
#define KESTREL_PLATFORM_HOSTED_OUTCOME_METRICS_TEXT_H_

// The report's outcome in the text format that node exporter's textfile collector reads.

#include <stdint.h>

#include <string>
#include <string_view>

#include "platform/hosted/report_outcome.h"

namespace kestrel {
namespace platform {

// kestrel_<stem>.prom: the stem is the batch name before its first ".", in lower case,
// with every byte but a letter, a digit or "_" written as "_"; "unknown" without a
// batch name or when nothing stands before the ".".
std::string metricsFileName(const ReportOutcome& outcome);

// `text` (UTF-8) as a label value goes between double quotes.
std::string escapedLabelValue(std::string_view text);

// One gauge for each of the report's figures, the duration left out without a start
// time; every series labelled with the batch name (empty when there is none).
std::string metricsText(const ReportOutcome& outcome, int64_t unixSeconds);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_HOSTED_OUTCOME_METRICS_TEXT_H_
