#ifndef KESTREL_PLATFORM_HOSTED_OUTCOME_RUN_START_TEXT_H_
#define KESTREL_PLATFORM_HOSTED_OUTCOME_RUN_START_TEXT_H_

// The run's start in the metrics file, beside the last report: bkstart writes the file
// of its batch file and folder anew with the start and the last report's series as they
// were, and bkreport writes it anew with its report and that start. A run that started
// and never reported then stands out: its start is later than its report.

#include <stdint.h>

#include <string>
#include <string_view>

#include "platform/hosted/outcome/metrics_text.h"
#include "platform/hosted/report_outcome.h"

namespace kestrel {
namespace platform {

constexpr char kRunStartedGauge[] = "kestrel_run_started_timestamp_seconds";

// The most of an old metrics file that is read to keep what it holds; a larger one is
// no file of these programs', and nothing of it is kept. Of a smaller one, only lines
// as these programs write them for that batch file and folder are kept, each once: a
// file planted or damaged at the name makes no line the collector would refuse.
constexpr size_t kLongestKeptFile = 64 * 1024;

// The file the start goes into: the same as the report's for the batch name bkstart lists
// (the report's box shows it the same), `unknown` where it found none.
MetricsIdentity startIdentityOf(const RunStart& start, std::string_view folder);

// The file bkstart writes over `previous` (empty where there was none).
std::string startFileText(const MetricsIdentity& identity, int64_t unixSeconds,
                          std::string_view previous);

// The file bkreport writes over `previous`: the start kept from it, then `reportText`.
std::string reportFileText(std::string_view reportText, const MetricsIdentity& identity,
                           std::string_view previous);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_HOSTED_OUTCOME_RUN_START_TEXT_H_
