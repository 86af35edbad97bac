#include "platform/windows/outcome/pass_on_outcome.h"

#include <windows.h>

#include <vector>

#include "platform/hosted/outcome/metrics_text.h"
#include "platform/hosted/outcome/verdict.h"
#include "platform/hosted/outcome/verdict_lines.h"
#include "platform/hosted/variable_names.h"
#include "platform/windows/files.h"
#include "platform/windows/outcome/replace_file.h"
#include "platform/windows/outcome/standard_output.h"

namespace kestrel {
namespace platform {
namespace {

constexpr int64_t kFileTimeTicksPerSecond = 10000000;
constexpr int64_t kFileTimeOfUnixEpoch = 116444736000000000;  // 1970 in 1601's ticks

// The metrics file's name is ASCII by construction (metricsFileName), as the variables'
// names are.
std::wstring wideOfAscii(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::wstring variable(const char* name) {
  std::vector<wchar_t> value(32768);
  const DWORD length = GetEnvironmentVariableW(wideOfAscii(name).c_str(), value.data(),
                                               static_cast<DWORD>(value.size()));
  if (length == 0 || length >= value.size()) return std::wstring();
  return std::wstring(value.data(), length);
}

int64_t unixSecondsNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return (ticksOf(now) - kFileTimeOfUnixEpoch) / kFileTimeTicksPerSecond;
}

std::string utf8Of(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                        length, nullptr, nullptr);
  }
  return bytes;
}

std::string currentFolder() {
  std::vector<wchar_t> folder(32768);
  const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
  if (length == 0 || length >= folder.size()) return std::string();
  return utf8Of(std::wstring(folder.data(), length));
}

std::string messageOf(unsigned long error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 ? utf8Of(std::wstring(text, length)) : std::string();
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == '.' || message.back() == ' ')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(error) : message;
}

void writeMetrics(const ReportOutcome& outcome, const ProgramEndContext& context) {
  const MetricsIdentity identity = metricsIdentityOf(outcome, context.folder);
  const std::string name = metricsFileName(identity);
  const unsigned long error = replaceFile(context.metricsDirectory, wideOfAscii(name),
                                          metricsText(outcome, identity, context.unixSeconds));
  if (error != 0) {
    writeToStandardError("bkreport: the metrics file " + utf8Of(context.metricsDirectory) + "\\" +
                         name + " was not written: " + messageOf(error) + "\n");
  }
}

}  // namespace

ProgramEndContext currentEndContext(bool plainRowsPrinted) {
  const std::wstring asked = variable(kExitStatusVariable);
  std::string exitStatusAsked;
  for (const wchar_t character : asked) exitStatusAsked += character < 0x80 ? character : '?';
  return ProgramEndContext{variable(kMetricsFolderVariable), exitStatusAsked, plainRowsPrinted,
                           unixSecondsNow(), currentFolder()};
}

int passOnReportOutcome(const ReportOutcome& outcome, const ProgramEndContext& context) {
  if (!outcome.begun) return 0;
  if (context.plainRowsPrinted) {
    writeToStandardOutput(failingLogLines(outcome) + reasonLines(outcome, {}, Drives::kHostsOwn));
  }
  if (!context.metricsDirectory.empty()) writeMetrics(outcome, context);
  return exitStatusFor(outcome, context.exitStatusAsked);
}

}  // namespace platform
}  // namespace kestrel
