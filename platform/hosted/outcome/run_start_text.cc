#include "platform/hosted/outcome/run_start_text.h"

#include "platform/hosted/cp437.h"

namespace kestrel {
namespace platform {
namespace {

// The series a line of the text format belongs to: the name a sample starts with, or
// the one its HELP or TYPE line names.
std::string_view seriesOfLine(std::string_view line) {
  for (std::string_view comment : {"# HELP ", "# TYPE "}) {
    if (line.substr(0, comment.size()) == comment) {
      line.remove_prefix(comment.size());
      return line.substr(0, line.find(' '));
    }
  }
  return line.substr(0, line.find_first_of("{ "));
}

// The whole lines of `previous` that belong to the start's series (`start` true), or to
// every other series of these programs'.
std::string keptLines(std::string_view previous, bool start) {
  if (previous.size() > kLongestKeptFile) return "";
  std::string kept;
  for (size_t end; (end = previous.find('\n')) != std::string_view::npos;) {
    const std::string_view line = previous.substr(0, end + 1);
    previous.remove_prefix(end + 1);
    const std::string_view series = seriesOfLine(line.substr(0, end));
    if (series.substr(0, 8) != "kestrel_") continue;
    if ((series == kRunStartedGauge) == start) kept += line;
  }
  return kept;
}

}  // namespace

MetricsIdentity startIdentityOf(const RunStart& start, std::string_view folder) {
  return MetricsIdentity{cp437TextToUtf8(start.batchName.value_or("")), std::string(folder)};
}

std::string startFileText(const MetricsIdentity& identity, int64_t unixSeconds,
                          std::string_view previous) {
  return std::string("# HELP ") + kRunStartedGauge +
         " When bkstart last ran, in Unix time: the start of the last backup run.\n" + "# TYPE " +
         kRunStartedGauge + " gauge\n" + kRunStartedGauge + "{" + seriesLabels(identity) + "} " +
         std::to_string(unixSeconds) + "\n" + keptLines(previous, false);
}

std::string reportFileText(std::string_view reportText, std::string_view previous) {
  return keptLines(previous, true) + std::string(reportText);
}

}  // namespace platform
}  // namespace kestrel
