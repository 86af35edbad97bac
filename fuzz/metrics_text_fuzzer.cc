// The metrics file of arbitrary outcomes and folders, alone and over an arbitrary old
// file (as bkstart and bkreport write it): every line one that the exposition format
// accepts (a HELP or TYPE line, or a sample whose labels are escaped valid UTF-8), no
// series twice, and a file name of the characters a textfile collector reads.
// Input: flags, counts, the batch status, the batch name, the running batch name, the
// folder and the old file.

#include <stddef.h>
#include <stdint.h>

#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "platform/hosted/outcome/metrics_text.h"
#include "platform/hosted/outcome/run_start_text.h"
#include "platform/hosted/text/cp437.h"

namespace kestrel {
namespace fuzz {
namespace {

bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// One label value from its opening quote on: escaped as the format says and valid UTF-8;
// the position behind its closing quote, or npos.
size_t endOfLabelValue(std::string_view line, size_t at) {
  if (at >= line.size() || line[at] != '"') return std::string_view::npos;
  ++at;
  while (at < line.size() && line[at] != '"') {
    if (line[at] == '\\') {
      if (at + 1 >= line.size() ||
          std::string_view("\\\"n").find(line[at + 1]) == std::string_view::npos) {
        return std::string_view::npos;
      }
      at += 2;
      continue;
    }
    char32_t character;
    const size_t length = platform::decodeUtf8(line.substr(at), &character);
    if (length == 0 || character == '\n') return std::string_view::npos;
    at += length;
  }
  return at < line.size() ? at + 1 : std::string_view::npos;
}

bool isSample(std::string_view line) {
  size_t at = 0;
  while (at < line.size() && isNameCharacter(line[at])) ++at;
  if (at == 0 || at >= line.size() || line[at] != '{') return false;
  ++at;
  while (at < line.size() && line[at] != '}') {
    const size_t name = at;
    while (at < line.size() && isNameCharacter(line[at])) ++at;
    if (at == name || at >= line.size() || line[at] != '=') return false;
    at = endOfLabelValue(line, at + 1);
    if (at == std::string_view::npos) return false;
    if (at < line.size() && line[at] == ',') ++at;
  }
  if (at + 2 > line.size() || line[at] != '}' || line[at + 1] != ' ') return false;
  const std::string_view value = line.substr(at + 2);
  return !value.empty() && value.find_first_not_of("-0123456789") == std::string_view::npos;
}

// Every line of `text` one the format accepts, each sample's series once.
void checkLines(const std::string& text) {
  std::set<std::string> series;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const bool declared =
        line.rfind("# HELP kestrel_", 0) == 0 || line.rfind("# TYPE kestrel_", 0) == 0;
    check(declared || isSample(line), "a line the exposition format refuses");
    check(
        series
            .insert(declared ? line.substr(0, line.find(' ', 7)) : line.substr(0, line.rfind(' ')))
            .second,
        "a series or its HELP or TYPE twice");
  }
}

}  // namespace

int fuzzOneInput(const uint8_t* data, size_t size) {
  FuzzInput input{data, size};
  platform::ReportOutcome outcome;
  outcome.begun = true;
  const uint8_t flags = input.takeByte();
  outcome.verdictReached = (flags & 1) != 0;
  if ((flags & 2) != 0) outcome.elapsedSeconds = input.takeInt16() * 7;
  if ((flags & 4) != 0) {
    outcome.noVerdict = platform::NoVerdict{
        static_cast<platform::NoVerdictReason>(1 + input.takeByte() % 5), "", 0};
  }
  outcome.logsListed = input.takeByte();
  outcome.logsWithMessage = input.takeByte();
  outcome.logsMissing = input.takeByte();
  if ((flags & 8) != 0) outcome.batchName = asString(input.takeShortText());
  if ((flags & 16) != 0) outcome.runningBatchName = asString(input.takeShortText());
  std::optional<int32_t> batchStatus;
  if ((flags & 32) != 0) batchStatus = input.takeInt16();
  const std::string folder = asString(input.takeText(1024));
  const std::string previous = asString(input.takeText(8192));

  const platform::MetricsIdentity identity = platform::metricsIdentityOf(outcome, folder);
  const std::string name = platform::metricsFileName(identity);
  check(name.rfind("kestrel_", 0) == 0 && name.size() > 5 &&
            name.compare(name.size() - 5, 5, ".prom") == 0,
        "the file is no kestrel_*.prom");
  check(name.size() < 128, "the file's name is long");
  for (const char c : name)
    check(isNameCharacter(c) || c == '.', "the file's name holds an odd byte");

  const std::string report = platform::metricsText(outcome, identity, 1798020000, batchStatus);
  checkLines(report);
  const std::string started = platform::startFileText(identity, 1798019000, previous);
  checkLines(started);
  checkLines(platform::reportFileText(report, identity, started));
  checkLines(platform::reportFileText(report, identity, previous));
  return 0;
}

}  // namespace fuzz
}  // namespace kestrel
