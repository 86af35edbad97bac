#include "platform/hosted/outcome/run_start_text.h"

#include <set>

#include "platform/hosted/text/cp437.h"

namespace kestrel {
namespace platform {
namespace {

constexpr std::string_view kHelp = "# HELP ";
constexpr std::string_view kType = "# TYPE ";

bool startsWith(std::string_view text, std::string_view front) {
  return text.substr(0, front.size()) == front;
}

// A name of these programs' series: kestrel_ and lower-case letters and _.
bool isSeriesName(std::string_view name) {
  if (!startsWith(name, "kestrel_") || name.size() == 8) return false;
  for (const char c : name) {
    if ((c < 'a' || c > 'z') && c != '_') return false;
  }
  return true;
}

bool consists(std::string_view text, std::string_view of) {
  return !text.empty() && text.find_first_not_of(of) == std::string_view::npos;
}

// The series a kept line belongs to, where it is a line these programs write for the
// batch file and folder of `labels`: a HELP line of plain text, a gauge's TYPE line, or a
// sample of those labels (and a reason) with a whole number. Empty for any other line.
std::string_view seriesOfLine(std::string_view line, std::string_view labels) {
  if (startsWith(line, kHelp) || startsWith(line, kType)) {
    const bool help = startsWith(line, kHelp);
    line.remove_prefix(kHelp.size());
    const std::string_view name = line.substr(0, line.find(' '));
    const std::string_view rest = line.substr(std::min(line.size(), name.size() + 1));
    const bool plain =
        help ? rest.find_first_of("\\\n") == std::string_view::npos : rest == "gauge";
    return isSeriesName(name) && plain ? name : std::string_view();
  }
  const std::string_view name = line.substr(0, line.find('{'));
  if (!isSeriesName(name) || !startsWith(line.substr(name.size()), "{" + std::string(labels))) {
    return std::string_view();
  }
  std::string_view rest = line.substr(name.size() + 1 + labels.size());
  if (startsWith(rest, ",reason=\"")) {
    rest.remove_prefix(9);
    const size_t quote = rest.find('"');
    if (quote == std::string_view::npos ||
        !consists(rest.substr(0, quote), "abcdefghijklmnopqrstuvwxyz_"))
      return std::string_view();
    rest.remove_prefix(quote + 1);
  }
  if (!startsWith(rest, "} ")) return std::string_view();
  rest.remove_prefix(2);
  if (startsWith(rest, "-")) rest.remove_prefix(1);
  return consists(rest, "0123456789") ? name : std::string_view();
}

// The whole lines of `previous` that belong to the start's series (`start` true), or to
// every other series of these programs', for the batch file and folder of `identity`;
// each line once, so that the file stays one the collector takes.
std::string keptLines(std::string_view previous, const MetricsIdentity& identity, bool start) {
  if (previous.size() > kLongestKeptFile) return "";
  const std::string labels = seriesLabels(identity);
  std::set<std::string_view> seen;
  std::string kept;
  for (size_t end; (end = previous.find('\n')) != std::string_view::npos;) {
    const std::string_view line = previous.substr(0, end);
    previous.remove_prefix(end + 1);
    const std::string_view series = seriesOfLine(line, labels);
    if (series.empty() || (series == kRunStartedGauge) != start) continue;
    const std::string_view once = startsWith(line, "#")
                                      ? line.substr(0, kHelp.size() + series.size())
                                      : line.substr(0, line.rfind(' '));
    if (!seen.insert(once).second) continue;
    kept += std::string(line) + "\n";
  }
  return kept;
}

}  // namespace

MetricsIdentity startIdentityOf(const RunStart& start, std::string_view folder) {
  return MetricsIdentity{cp437TextToUtf8(start.batchName.value_or("")), std::string(folder)};
}

std::string startFileText(const MetricsIdentity& identity, int64_t unixSeconds,
                          std::string_view previous) {
  return gaugeText(kRunStartedGauge,
                   "When bkstart last ran, in Unix time: the start of the last backup run.",
                   seriesLabels(identity), std::to_string(unixSeconds)) +
         keptLines(previous, identity, false);
}

std::string reportFileText(std::string_view reportText, const MetricsIdentity& identity,
                           std::string_view previous) {
  return keptLines(previous, identity, true) + std::string(reportText);
}

}  // namespace platform
}  // namespace kestrel
