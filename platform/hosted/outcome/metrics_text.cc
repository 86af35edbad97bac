#include "platform/hosted/outcome/metrics_text.h"

#include "platform/hosted/cp437.h"

namespace kestrel {
namespace platform {
namespace {

bool keptInStem(char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '_';
}

char lowerCase(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

void addGauge(std::string& text, const char* name, const char* help, const std::string& label,
              const std::string& value) {
  text += std::string("# HELP ") + name + " " + help + "\n";
  text += std::string("# TYPE ") + name + " gauge\n";
  text += std::string(name) + "{batch=\"" + label + "\"} " + value + "\n";
}

}  // namespace

std::string metricsFileName(const ReportOutcome& outcome) {
  std::string stem;
  if (outcome.batchName) {
    for (const char byte : outcome.batchName->substr(0, outcome.batchName->find('.'))) {
      const char lower = lowerCase(byte);
      stem += keptInStem(lower) ? lower : '_';
    }
  }
  if (stem.empty()) stem = "unknown";
  return "kestrel_" + stem + ".prom";
}

std::string escapedLabelValue(std::string_view text) {
  std::string escaped;
  for (const char character : text) {
    switch (character) {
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
        escaped += character;
    }
  }
  return escaped;
}

std::string metricsText(const ReportOutcome& outcome, int64_t unixSeconds) {
  const std::string label = escapedLabelValue(cp437TextToUtf8(outcome.batchName.value_or("")));
  std::string text;
  addGauge(text, "kestrel_report_timestamp_seconds", "When bkreport last ran, in Unix time.", label,
           std::to_string(unixSeconds));
  addGauge(text, "kestrel_verdict_reached",
           "1 when bkreport reached its verdict on the error logs, 0 when it ended before it.",
           label, outcome.verdictReached ? "1" : "0");
  addGauge(text, "kestrel_error_logs_listed",
           "Error logs the list names, as far as bkreport read it.", label,
           std::to_string(outcome.logsListed));
  addGauge(text, "kestrel_error_logs_with_message", "Listed error logs that hold a message.", label,
           std::to_string(outcome.logsWithMessage));
  if (outcome.elapsedSeconds) {
    addGauge(text, "kestrel_backup_duration_seconds",
             "The backup run's elapsed time, from bkstart to bkreport, as the report computed it.",
             label, std::to_string(*outcome.elapsedSeconds));
  }
  return text;
}

}  // namespace platform
}  // namespace kestrel
