#include <string.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "common/platform.h"
#include "platform/hosted/cp437.h"
#include "platform/windows/display.h"
#include "platform/windows/dos_files/windows_names.h"
#include "platform/windows/files.h"
#include "platform/windows/process/cmd_command_line.h"
#include "platform/windows/process/parent_process.h"
#include "platform/windows/process/user.h"

namespace kestrel {
namespace platform {
namespace {

// File systems keep coarse times, FAT only to two seconds.
constexpr int64_t kTimestampSlack = 2 * 10000000;  // in FILETIME's 100 ns

// The name in code page 437, for the file service; nothing when a character has no
// code there.
std::optional<std::string> cp437NameOf(const std::wstring& name) {
  std::string bytes;
  for (const wchar_t character : name) {
    const std::optional<uint8_t> code = unicodeToCp437(static_cast<char32_t>(character));
    if (!code || *code < 0x20) return std::nullopt;
    bytes += static_cast<char>(*code);
  }
  return bytes;
}

bool isFile(const std::string& name) {
  if (namesDevice(std::string_view(name))) return false;
  const std::optional<std::wstring> wide = windowsNameOf(name);
  if (!wide) return false;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Typed at cmd's prompt: the command it echoed, taken as cmd took it.
std::optional<std::string> echoedBatchFile() {
  const std::optional<std::string> word = echoedCommandWord(rowAboveCursor());
  if (!word) return std::nullopt;
  for (const std::string& candidate : batchFileCandidates(*word)) {
    if (isFile(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string fileNameOf(const std::string& path) {
  const size_t start = path.find_last_of("\\/:");
  return start == std::string::npos ? path : path.substr(start + 1);
}

struct BatchRun {
  std::vector<std::string> paths;  // the nearest cmd's batch file first; none when unknown
  int64_t startTicks = 0;          // when the cmd that runs it started
};

// The parent chain of cmd.exe processes of this user stands in for Linux's shells: each
// runs the batch file its command line names, or the one typed at its prompt.
BatchRun findBatchRun() {
  BatchRun run;
  std::optional<std::optional<std::string>> echoed;  // the screen's row, looked at once
  for (const CmdProcess& cmd : parentCmdChain()) {
    std::optional<std::string> path;
    if (const std::optional<std::wstring> named = batchFileOfCmdLine(cmd.commandLine)) {
      path = cp437NameOf(*named);
    } else {
      if (!echoed) echoed = echoedBatchFile();
      path = *echoed;
    }
    if (!path) continue;
    if (run.paths.empty()) run.startTicks = cmd.startTicks;
    run.paths.push_back(*path);
  }
  return run;
}

const BatchRun& batchRun() {
  static const BatchRun run = findBatchRun();
  return run;
}

}  // namespace

uint16_t runningBatchFileName(uint8_t index, char* name, uint16_t capacity) {
  const BatchRun& run = batchRun();
  if (index >= run.paths.size()) return 0;
  const std::string file = fileNameOf(run.paths[index]);
  if (file.empty() || file.size() > capacity) return 0;
  memcpy(name, file.data(), file.size());
  return static_cast<uint16_t>(file.size());
}

DosStatus openRunningBatchFile(uint16_t* handle) {
  const BatchRun& run = batchRun();
  if (run.paths.empty()) return DosStatus::dosError(kDosFileNotFound);
  return openFile(run.paths.front().c_str(), Access::kReadOnly, handle);
}

bool writtenDuringRun(uint16_t handle) {
  const BatchRun& run = batchRun();
  if (run.paths.empty()) return true;
  FILETIME written;
  const HANDLE file = windowsHandleOf(handle);
  if (!GetFileTime(file, nullptr, nullptr, &written)) return false;
  return ticksOf(written) >= run.startTicks - kTimestampSlack && ownedByThisUserOrTheSystem(file);
}

}  // namespace platform
}  // namespace kestrel
