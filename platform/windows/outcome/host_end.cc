/*
 * Gives the program's end its Windows side: a snapshot of variables, clock and current directory,
 * text for standard output and error, and the reading, replacing and removing of files in the
 * metrics folder. Text is UTF-16 towards Windows and UTF-8 towards the caller, converted at this
 * boundary. context must run before the metrics file methods, since it stores the folder they all
 * build their paths from; until then that folder is empty.
 */
#include <windows.h>

#include <memory>
#include <vector>

#include "platform/hosted/outcome/run_start_text.h"
#include "platform/hosted/program_end.h"
#include "platform/hosted/run/variable_names.h"
#include "platform/windows/dos_files/file_status.h"
#include "platform/windows/dos_files/replacement.h"
#include "platform/windows/host.h"
#include "platform/windows/outcome/standard_output.h"
#include "platform/windows/text/utf16.h"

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
  // On success the length leaves out the ending zero, so a length equal to the buffer size or
  // above means the value did not fit. An unset variable, an empty one and one that cannot be read
  // all come back as empty text.
  if (length == 0 || length >= value.size()) return std::wstring();
  return std::wstring(value.data(), length);
}

int64_t unixSecondsNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // The epoch is subtracted before the division, in 64-bit whole numbers, so part seconds are
  // dropped: 116444736010000000 ticks leave 10000000, which is second 1.
  return (ticksOf(now) - kFileTimeOfUnixEpoch) / kFileTimeTicksPerSecond;
}

std::string currentFolder() {
  std::vector<wchar_t> folder(32768);
  const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
  if (length == 0 || length >= folder.size()) return std::string();
  return utf8Of(std::wstring_view(folder.data(), length));
}

std::string messageOf(unsigned long error) {
  wchar_t* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER Windows allocates the text and stores its address through
  // the pointer argument, hence the cast; the buffer must go back through LocalFree once copied.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 ? utf8Of(std::wstring_view(text, length)) : std::string();
  if (text != nullptr) LocalFree(text);
  // System messages end in a full stop and a line break, which would spoil a line built around
  // them: "Access is denied.\r\n" becomes "Access is denied". If nothing is left, the number
  // stands in, as in "error 5".
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == '.' || message.back() == ' ')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(error) : message;
}

// What the program's end (platform/hosted/program_end.h) asks of Windows: the process's
// surroundings, its standard output and error in the console's code page, and the files
// of the metrics folder (the Windows exporter's textfile collector reads the same
// format).
class WindowsEnd : public HostEnd {
 public:
  // This process's: its variables (in UTF-8), the clock, its current directory.
  ProgramEndContext context(bool plainRowsPrinted) override;
  void writeOutput(const std::string& text) override;
  void writeErrors(const std::string& text) override;
  std::string metricsPathOf(const std::string& name) override;
  std::string metricsFolderWarning(const std::string& name) override;
  std::string previousMetricsFile(const std::string& name) override;
  std::optional<std::string> replaceMetricsFile(const std::string& name,
                                                const std::string& text) override;
  bool removeMetricsFile(const std::string& name) override;

 private:
  std::wstring folder_;  // KESTREL_METRICS_DIR, as Windows spells it
};

}  // namespace

std::unique_ptr<HostEnd> windowsEnd() { return std::make_unique<WindowsEnd>(); }

ProgramEndContext WindowsEnd::context(bool plainRowsPrinted) {
  ProgramEndContext context;
  for (const char* name : {kMetricsFolderVariable, kExitStatusVariable, kBatchStatusVariable}) {
    context.variables[name] = utf8Of(variable(name));
  }
  context.drives = Drives::kHostsOwn;
  context.plainRowsPrinted = plainRowsPrinted;
  context.unixSeconds = unixSecondsNow();
  context.folder = currentFolder();
  // Read again in UTF-16, since the copy in context.variables is already UTF-8 and the file calls
  // need the wide form.
  folder_ = variable(kMetricsFolderVariable);
  return context;
}

void WindowsEnd::writeOutput(const std::string& text) { writeToStandardOutput(text); }

void WindowsEnd::writeErrors(const std::string& text) { writeToStandardError(text); }

std::string WindowsEnd::metricsPathOf(const std::string& name) {
  return utf8Of(folder_) + "\\" + name;
}

std::string WindowsEnd::metricsFolderWarning(const std::string& /*name*/) { return ""; }

std::string WindowsEnd::previousMetricsFile(const std::string& name) {
  const HANDLE file = openForReading(inFolder(folder_, wideOfAscii(name)));
  if (file == INVALID_HANDLE_VALUE) return "";
  std::string bytes;
  LARGE_INTEGER size;
  // Only a disk file is read, as a pipe or device has no fixed size and could block. Anything
  // else, or a file above the limit, gives the same empty result as a file that does not open.
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) &&
      size.QuadPart <= static_cast<LONGLONG>(kLongestKeptFile)) {
    char buffer[4096];
    DWORD got = 0;
    // The size was checked once, but others may still write to the file. The test in the loop
    // bounds a growing file to at most one buffer, 4096 bytes, beyond the limit. A failed read
    // ends the loop and keeps the bytes read so far.
    while (bytes.size() <= kLongestKeptFile &&
           ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      bytes.append(buffer, got);
    }
  }
  CloseHandle(file);
  return bytes;
}

std::optional<std::string> WindowsEnd::replaceMetricsFile(const std::string& name,
                                                          const std::string& text) {
  const unsigned long error = replaceFile(folder_, wideOfAscii(name), text);
  // Zero is success and gives no value; a value is always the text of a failure.
  if (error == 0) return std::nullopt;
  return messageOf(error);
}

bool WindowsEnd::removeMetricsFile(const std::string& name) {
  // False covers every failure, including a file that was not there to begin with.
  return DeleteFileW(inFolder(folder_, wideOfAscii(name)).c_str()) != 0;
}

}  // namespace platform
}  // namespace kestrel
