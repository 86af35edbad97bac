#include "platform/windows/outcome/pass_on_outcome.h"

#include <windows.h>

#include <vector>

#include "platform/hosted/outcome/metrics_text.h"
#include "platform/hosted/outcome/verdict.h"
#include "platform/hosted/outcome/verdict_lines.h"
#include "platform/windows/outcome/replace_file.h"
#include "platform/windows/outcome/standard_output.h"

namespace kestrel {
namespace platform {
namespace {

constexpr int64_t kFileTimeTicksPerSecond = 10000000;
constexpr int64_t kFileTimeOfUnixEpoch = 116444736000000000;  // 1970 in 1601's ticks

std::wstring variable(const wchar_t* name) {
  std::vector<wchar_t> value(32768);
  const DWORD length =
      GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  if (length == 0 || length >= value.size()) return std::wstring();
  return std::wstring(value.data(), length);
}

int64_t unixSecondsNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const int64_t ticks =
      static_cast<int64_t>((static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
  return (ticks - kFileTimeOfUnixEpoch) / kFileTimeTicksPerSecond;
}

// The file's name is ASCII by construction (metricsFileName).
std::wstring wideOfAscii(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

ProgramEndContext currentEndContext(bool plainRowsPrinted) {
  const std::wstring asked = variable(L"KESTREL_EXIT_STATUS");
  std::string exitStatusAsked;
  for (const wchar_t character : asked) exitStatusAsked += character < 0x80 ? character : '?';
  return ProgramEndContext{variable(L"KESTREL_METRICS_DIR"), exitStatusAsked, plainRowsPrinted,
                           unixSecondsNow()};
}

int passOnReportOutcome(const ReportOutcome& outcome, const ProgramEndContext& context) {
  if (!outcome.begun) return 0;
  if (context.plainRowsPrinted) {
    writeToStandardOutput(failingLogLines(outcome) + reasonLines(outcome, {}, Drives::kHostsOwn));
  }
  if (!context.metricsDirectory.empty()) {
    replaceFile(context.metricsDirectory, wideOfAscii(metricsFileName(outcome)),
                metricsText(outcome, context.unixSeconds));
  }
  return exitStatusFor(outcome, context.exitStatusAsked);
}

}  // namespace platform
}  // namespace kestrel
