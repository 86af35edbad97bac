/*
 * Carries a run's outcome out of the process as it ends: rows and reasons on standard output, a
 * metrics file, and an exit status. currentEndContext gathers the variables, clock and current
 * folder into one ProgramEndContext, and the two passOn functions work from that value instead of
 * asking Windows again. Both derive an identity from the run and the folder, name the metrics file
 * after it, and hand the old file's text to the builder of the new one before it is replaced. The
 * report's path tells of a failed write; the start's path drops the result.
 */
#include "platform/windows/outcome/pass_on_outcome.h"

#include <windows.h>

#include <vector>

#include "platform/hosted/outcome/batch_status.h"
#include "platform/hosted/outcome/metrics_text.h"
#include "platform/hosted/outcome/run_start_text.h"
#include "platform/hosted/outcome/verdict.h"
#include "platform/hosted/outcome/verdict_lines.h"
#include "platform/hosted/run/variable_names.h"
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

// Unset, empty and unreadable all come back as an empty string, so callers cannot tell them apart.
// On success the length leaves out the terminator; for a buffer too small it would be the size
// needed, hence the test against value.size().
std::wstring variable(const char* name) {
  std::vector<wchar_t> value(32768);
  const DWORD length = GetEnvironmentVariableW(wideOfAscii(name).c_str(), value.data(),
                                               static_cast<DWORD>(value.size()));
  if (length == 0 || length >= value.size()) return std::wstring();
  return std::wstring(value.data(), length);
}

// A variable whose value is a word or a number: anything else in it is no ASCII.
std::string asciiVariable(const char* name) {
  std::string value;
  // Each UTF-16 unit past ASCII becomes one '?', so a character made of a surrogate pair leaves
  // two.
  for (const wchar_t character : variable(name)) value += character < 0x80 ? character : '?';
  return value;
}

int64_t unixSecondsNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // Both values count 100 ns ticks from 1601, so the epoch is taken off before the division:
  // 116444736010000000 leaves 10000000 ticks, which is second 1.
  return (ticksOf(now) - kFileTimeOfUnixEpoch) / kFileTimeTicksPerSecond;
}

std::string utf8Of(const std::wstring& text) {
  if (text.empty()) return std::string();
  // The first call only measures. As the text's length is passed in, no terminator is counted and
  // the string holds just the text's bytes; a failed measurement gives an empty string.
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
  // Windows allocates the text and stores its address through the cast pointer, so it has to go
  // back through LocalFree. Inserts are ignored because no arguments are passed for them.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 ? utf8Of(std::wstring(text, length)) : std::string();
  if (text != nullptr) LocalFree(text);
  // System messages usually end in a full stop and a line break, which would split the caller's
  // line: "Access is denied.\r\n" becomes "Access is denied".
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == '.' || message.back() == ' ')) {
    message.pop_back();
  }
  // An error Windows has no text for still says something, such as "error 5".
  return message.empty() ? "error " + std::to_string(error) : message;
}

// The file at `path` now, where it is one small enough to be one of ours; else nothing.
std::string previousFile(const std::wstring& path) {
  // Sharing everything, deletion included, lets another process write or replace the file while it
  // is read here.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "";
  std::string bytes;
  LARGE_INTEGER size;
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) &&
      size.QuadPart <= static_cast<LONGLONG>(kLongestKeptFile)) {
    char buffer[4096];
    DWORD got = 0;
    // The size was taken before the reading, so the limit is checked again: a file that grows
    // meanwhile ends the loop at most one buffer past kLongestKeptFile.
    while (bytes.size() <= kLongestKeptFile &&
           ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      bytes.append(buffer, got);
    }
  }
  CloseHandle(file);
  return bytes;
}

// The error of a failed replacement, or 0. A file that is not replaced is removed where
// it can be (a full disk), so that no night before is taken for this one.
struct Written {
  // A Windows error code, 0 when the new file is in place.
  unsigned long error;
  // True only beside an error, when the deletion of the old file succeeded.
  bool oldRemoved;
};
Written replaceMetricsFile(const std::wstring& directory, const std::string& name,
                           const std::string& text) {
  const unsigned long error = replaceFile(directory, wideOfAscii(name), text);
  // The deletion runs only after a failure. The error is already saved, since DeleteFileW may set
  // one of its own.
  return Written{error,
                 error != 0 && DeleteFileW(inFolder(directory, wideOfAscii(name)).c_str()) != 0};
}

// False when the file was not written.
bool writeMetrics(const ReportOutcome& outcome, const ProgramEndContext& context) {
  const MetricsIdentity identity = metricsIdentityOf(outcome, context.folder);
  const std::string name = metricsFileName(identity);
  // The old file is read while the arguments are built, and so before the new one is moved over
  // it.
  const Written written = replaceMetricsFile(
      context.metricsDirectory, name,
      reportFileText(metricsText(outcome, identity, context.unixSeconds, context.batchStatus),
                     identity,
                     previousFile(inFolder(context.metricsDirectory, wideOfAscii(name)))));
  if (written.error != 0) {
    writeToStandardError("bkreport: the metrics file " + utf8Of(context.metricsDirectory) + "\\" +
                         name + " was not written: " + messageOf(written.error) +
                         (written.oldRemoved ? "; the old one is removed" : "") + "\n");
    return false;
  }
  // The folder's night without a known batch file is over once one reports in it.
  if (outcome.verdictReached && !identity.batch.empty()) {
    // The result is ignored, so a file that is not there counts as no failure.
    DeleteFileW(
        inFolder(context.metricsDirectory, wideOfAscii(metricsFileName({"", context.folder})))
            .c_str());
  }
  return true;
}

}  // namespace

ProgramEndContext currentEndContext(bool plainRowsPrinted) {
  return ProgramEndContext{variable(kMetricsFolderVariable),
                           asciiVariable(kExitStatusVariable),
                           batchStatusOf(asciiVariable(kBatchStatusVariable)),
                           plainRowsPrinted,
                           unixSecondsNow(),
                           currentFolder()};
}

int passOnReportOutcome(const ReportOutcome& outcome, const ProgramEndContext& context) {
  // A run that never began prints nothing, writes no metrics and ends with 0, whatever exit status
  // was asked for.
  if (!outcome.begun) return 0;
  if (context.plainRowsPrinted) {
    writeToStandardOutput(failingLogLines(outcome) + reasonLines(outcome, {}, Drives::kHostsOwn) +
                          batchStatusLine(context.batchStatus));
  }
  // Without a metrics folder nothing is written and nothing counts as failed. With one, a failure
  // reaches exitStatusFor through RunEnd.
  const bool metricsNotWritten =
      !context.metricsDirectory.empty() && !writeMetrics(outcome, context);
  return exitStatusFor(outcome, context.exitStatusAsked,
                       RunEnd{context.batchStatus, metricsNotWritten});
}

void passOnRunStart(const RunStart& start, const ProgramEndContext& context) {
  if (!start.begun || context.metricsDirectory.empty()) return;
  const MetricsIdentity identity = startIdentityOf(start, context.folder);
  const std::string name = metricsFileName(identity);
  replaceMetricsFile(
      context.metricsDirectory, name,
      startFileText(identity, context.unixSeconds,
                    previousFile(inFolder(context.metricsDirectory, wideOfAscii(name)))));
}

}  // namespace platform
}  // namespace kestrel
