#include <string.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "common/platform.h"
#include "platform/hosted/cp437.h"
#include "platform/windows/display.h"
#include "platform/windows/dos_files/windows_names.h"
#include "platform/windows/process/cmd_command_line.h"
#include "platform/windows/process/parent_process.h"

namespace kestrel {
namespace platform {
namespace {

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

std::optional<std::string> batchFileOfParentCmd() {
  const std::vector<CmdProcess> chain = parentCmdChain();
  if (chain.empty()) return std::nullopt;
  if (const std::optional<std::wstring> named = batchFileOfCmdLine(chain.front().commandLine)) {
    return cp437NameOf(*named);
  }
  return echoedBatchFile();
}

}  // namespace

// The cmd.exe that runs the batch file names it, on its command line or on the screen.
uint16_t runningBatchFilePath(char* path, uint16_t capacity) {
  const std::optional<std::string> found = batchFileOfParentCmd();
  if (!found) return 0;
  const size_t length = found->size() < capacity ? found->size() : capacity;
  memcpy(path, found->data(), length);
  return static_cast<uint16_t>(length);
}

}  // namespace platform
}  // namespace kestrel
