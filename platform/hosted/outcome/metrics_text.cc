/*
 * Turns a report's outcome into a metrics file in the Prometheus text format, and gives that file
 * its name. An identity of batch name and folder is made first; it feeds both the file name,
 * through a readable stem and a hash, and the labels on the samples. The text is built by
 * appending gauges to one string, and nothing here writes to disk. The reasons for a missing
 * verdict come out as one gauge with a sample per reason, so reasonName and kReasonNames must
 * agree.
 */
#include "platform/hosted/outcome/metrics_text.h"

#include <stdio.h>

#include "platform/hosted/text/cp437.h"

namespace kestrel {
namespace platform {
namespace {

// Counted in bytes; the hash tells apart names that are cut to the same stem.
constexpr size_t kLongestStem = 64;

// Every name reasonName gives, once each, in the order the file lists them.
constexpr std::string_view kReasonNames[] = {
    "no_list",
    "list_not_this_runs",
    "list_of_another_user",
    "list_older_than_stamp",
    "list_of_another_batch",
    "no_log_listed",
    "list_not_read",
    "log_not_opened",
    "name_too_long",
    "stamp_not_read",
    "screen_not_written",
    kEndedEarly,
};

// Takes lower case only, so stemOf lowers each byte first.
bool keptInStem(char byte) { return (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9'); }

char lowerCase(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

// FNV-1a: 64 bits are plenty for the reports of one machine.
uint64_t hashOf(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const char byte : bytes) {
    // Without the cast, a byte above 127 could be sign-extended where char is signed and change
    // the hash.
    hash ^= static_cast<unsigned char>(byte);
    hash *= 1099511628211ull;
  }
  return hash;
}

// "Night-Run.bat" gives "night_run". Each byte of a multibyte character becomes its own
// underscore.
std::string stemOf(std::string_view batch) {
  std::string stem;
  // With no dot, find gives npos and substr keeps the whole name.
  for (const char byte : batch.substr(0, batch.find('.'))) {
    if (stem.size() == kLongestStem) break;
    const char lower = lowerCase(byte);
    stem += keptInStem(lower) ? lower : '_';
  }
  // Reached for an empty name and for one that starts with a dot.
  return stem.empty() ? "unknown" : stem;
}

// Kept apart from addSample because a gauge has one HELP and TYPE pair, however many samples
// follow.
void addGauge(std::string& text, const char* name, const char* help) {
  text += std::string("# HELP ") + name + " " + help + "\n";
  text += std::string("# TYPE ") + name + " gauge\n";
}

// Labels and value go in as they are, so label values must be escaped beforehand.
void addSample(std::string& text, const char* name, const std::string& labels,
               const std::string& value) {
  text += std::string(name) + "{" + labels + "} " + value + "\n";
}

void addSeries(std::string& text, const char* name, const char* help, const std::string& labels,
               const std::string& value) {
  addGauge(text, name, help);
  addSample(text, name, labels, value);
}

bool isUtf8WithoutEscapes(std::string_view text) {
  // Text that already holds \x is sent to spelledOut even when it is valid UTF-8, or it could look
  // like a spelled-out byte.
  if (text.find("\\x") != std::string_view::npos) return false;
  while (!text.empty()) {
    char32_t character;
    const size_t length = decodeUtf8(text, &character);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

// Each byte that is no UTF-8 as \xHH, each backslash doubled: a code that reads back one
// way only, so no two texts come out alike.
std::string spelledOut(std::string_view text) {
  std::string spelled;
  while (!text.empty()) {
    char32_t character;
    const size_t length = decodeUtf8(text, &character);
    if (length == 0) {
      // Room for the backslash, the x, two hex digits and the closing null.
      char byte[5];
      snprintf(byte, sizeof byte, "\\x%02x", static_cast<unsigned char>(text[0]));
      spelled += byte;
      // Only the one bad byte is skipped, so decoding picks up again at the next.
      text.remove_prefix(1);
      continue;
    }
    spelled += text[0] == '\\' ? std::string_view("\\\\") : text.substr(0, length);
    text.remove_prefix(length);
  }
  return spelled;
}

std::string_view reasonHeld(const ReportOutcome& outcome) {
  // The empty text matches no name in kReasonNames, which leaves every reason at 0 after a
  // verdict.
  if (outcome.verdictReached) return "";
  // A run that recorded no reason counts as ended early.
  return outcome.noVerdict ? reasonName(outcome.noVerdict->reason) : kEndedEarly;
}

}  // namespace

MetricsIdentity metricsIdentityOf(const ReportOutcome& outcome, std::string_view folder) {
  // The outcome's batchName wins over runningBatchName; with neither, the batch is empty and the
  // file's stem becomes "unknown".
  const std::string batch =
      outcome.batchName ? *outcome.batchName : outcome.runningBatchName.value_or("");
  return MetricsIdentity{cp437TextToUtf8(batch), std::string(folder)};
}

std::string metricsFileName(const MetricsIdentity& identity) {
  // Sixteen hex digits, padded with zeros, and the closing null.
  char hash[17];
  // The zero byte between the two parts keeps folder "a" with batch "bc" from hashing the same
  // bytes as folder "ab" with batch "c".
  snprintf(hash, sizeof hash, "%016llx",
           static_cast<unsigned long long>(
               hashOf(identity.folder + std::string(1, '\0') + identity.batch)));
  return "kestrel_" + stemOf(identity.batch) + "_" + hash + ".prom";
}

// Two layers: spelledOut makes the text valid UTF-8 where needed, then the format's own escapes
// are added. A lone byte FF becomes \xff and then \\xff, while C:\a skips the first layer and
// becomes C:\\a.
std::string escapedLabelValue(std::string_view text) {
  // A folder's name is the host's bytes, which need not be UTF-8.
  const std::string label = isUtf8WithoutEscapes(text) ? std::string(text) : spelledOut(text);
  std::string escaped;
  for (const char byte : label) {
    switch (byte) {
      case '\\':
        escaped += "\\\\";
        break;
      case '"':
        escaped += "\\\"";
        break;
      case '\n':
        escaped += "\\n";
        break;
      default:
        escaped += byte;
    }
  }
  return escaped;
}

// Gives the labels without braces, so that metricsText can append the reason label.
std::string seriesLabels(const MetricsIdentity& identity) {
  return "batch=\"" + escapedLabelValue(identity.batch) + "\",folder=\"" +
         escapedLabelValue(identity.folder) + "\"";
}

// Gives a single gauge laid out as in metricsText; `labels` must already be escaped, as
// seriesLabels leaves them.
std::string gaugeText(const char* name, const char* help, const std::string& labels,
                      const std::string& value) {
  std::string text;
  addSeries(text, name, help, labels, value);
  return text;
}

// Several reasons may share a name, as kLogNotOpened and kLogNotSized do. A new name must also go
// into kReasonNames, or no sample would show 1 for it.
std::string_view reasonName(NoVerdictReason reason) {
  switch (reason) {
    case NoVerdictReason::kNoList:
      return "no_list";
    case NoVerdictReason::kListNotThisRuns:
      return "list_not_this_runs";
    case NoVerdictReason::kListOfAnotherUser:
      return "list_of_another_user";
    case NoVerdictReason::kListOlderThanStamp:
      return "list_older_than_stamp";
    case NoVerdictReason::kListOfAnotherBatch:
    case NoVerdictReason::kListNotOfThisBatch:
      return "list_of_another_batch";
    case NoVerdictReason::kNoLogListed:
      return "no_log_listed";
    case NoVerdictReason::kListNotRead:
    case NoVerdictReason::kNoDotInBatchName:
      return "list_not_read";
    case NoVerdictReason::kLogNotOpened:
    case NoVerdictReason::kLogNotSized:
      return "log_not_opened";
    case NoVerdictReason::kNameTooLong:
      return "name_too_long";
    case NoVerdictReason::kStampNotRead:
      return "stamp_not_read";
    case NoVerdictReason::kScreenNotWritten:
      return "screen_not_written";
    // Leaves the switch for the same result as a value that matches no case.
    case NoVerdictReason::kStopped:
      break;
  }
  return kEndedEarly;
}

std::string metricsText(const ReportOutcome& outcome, const MetricsIdentity& identity,
                        int64_t unixSeconds, std::optional<int32_t> batchStatus) {
  const std::string labels = seriesLabels(identity);
  std::string text;
  addSeries(text, "kestrel_report_timestamp_seconds", "When bkreport last ran, in Unix time.",
            labels, std::to_string(unixSeconds));
  addSeries(text, "kestrel_verdict_reached",
            "1 when bkreport reached its verdict on the error logs, 0 when it ended before it.",
            labels, outcome.verdictReached ? "1" : "0");
  addSeries(text, "kestrel_error_logs_listed",
            "Error logs the list names, as far as bkreport read it.", labels,
            std::to_string(outcome.logsListed));
  addSeries(text, "kestrel_error_logs_with_message", "Listed error logs that hold a message.",
            labels, std::to_string(outcome.logsWithMessage));
  addSeries(text, "kestrel_error_logs_missing",
            "Listed error logs that are not there, which count as empty.", labels,
            std::to_string(outcome.logsMissing));
  // An unknown duration leaves the series out, since a 0 would read as a measured time. The batch
  // status below is treated likewise.
  if (outcome.elapsedSeconds) {
    addSeries(text, "kestrel_backup_duration_seconds",
              "The backup run's elapsed time, from bkstart to bkreport, as the report computed it.",
              labels, std::to_string(*outcome.elapsedSeconds));
  }
  if (batchStatus) {
    addSeries(text, "kestrel_batch_exit_status",
              "The batch file's own exit status, as KESTREL_BATCH_STATUS gave it to bkreport.",
              labels, std::to_string(*batchStatus));
  }
  // One heading serves all the samples that the loop below adds.
  addGauge(text, "kestrel_no_verdict_reason",
           "Why bkreport reached no verdict: 1 for the reason that holds, 0 for the others; "
           "all 0 after a verdict.");
  const std::string_view held = reasonHeld(outcome);
  // Every reason is written each time, so one that no longer holds drops to 0 instead of
  // vanishing.
  for (std::string_view name : kReasonNames) {
    addSample(text, "kestrel_no_verdict_reason", labels + ",reason=\"" + std::string(name) + "\"",
              name == held ? "1" : "0");
  }
  return text;
}

}  // namespace platform
}  // namespace kestrel
