#ifndef KESTREL_PLATFORM_HOSTED_OUTCOME_METRICS_TEXT_H_
#define KESTREL_PLATFORM_HOSTED_OUTCOME_METRICS_TEXT_H_

// The report's outcome in the text format that node exporter's textfile collector reads.

#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/hosted/report_outcome.h"

namespace kestrel {
namespace platform {

// Whose report it is: the batch file, as the box names it (the list's batch name, else
// the one the run's shells read, else none), and the folder it runs in. Both UTF-8.
struct MetricsIdentity {
  std::string batch;
  std::string folder;
};

MetricsIdentity metricsIdentityOf(const ReportOutcome& outcome, std::string_view folder);

// kestrel_<stem>_<hash>.prom, one file for each batch file and folder: the stem is the
// batch name before its first "." for a person to read ("unknown" without one), the
// batch and the folder themselves written into the hash for the machine, so that no two
// share a file. Short enough for any file system whatever the names.
std::string metricsFileName(const MetricsIdentity& identity);

// `text` as a label value goes between double quotes: valid UTF-8, escaped, and never
// the same for two texts. A text that is no UTF-8 has each byte that is not spelt out as
// \xHH and each backslash doubled, as has one that holds "\x" already (as a label,
// before the escapes of the text format); every other text is as it stands.
std::string escapedLabelValue(std::string_view text);

// The labels every series of the file carries: batch="...",folder="...".
std::string seriesLabels(const MetricsIdentity& identity);

// One gauge as the file holds it: its HELP and TYPE lines and its one sample.
std::string gaugeText(const char* name, const char* help, const std::string& labels,
                      const std::string& value);

// The reasons for no verdict, as the series kestrel_no_verdict_reason names them.
std::string_view reasonName(NoVerdictReason reason);
constexpr std::string_view kEndedEarly = "ended_early";

// One gauge for each of the report's figures, the duration left out without a start
// time, the batch file's own exit status where it was told (KESTREL_BATCH_STATUS), and
// one series for each reason for no verdict, 1 for the one that holds; every series
// labelled with the batch and the folder.
std::string metricsText(const ReportOutcome& outcome, const MetricsIdentity& identity,
                        int64_t unixSeconds, std::optional<int32_t> batchStatus = std::nullopt);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_HOSTED_OUTCOME_METRICS_TEXT_H_
