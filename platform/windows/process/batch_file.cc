/*
 * Finds the batch file this program runs under. For each parent cmd.exe, findRunningBatchFile
 * takes a word from the command line or else from the echoed row, locate turns it into a path, and
 * runsBkstartFile looks for bkstart in that file's text. The first cmd to pass all three steps
 * fills the result; one that fails a step is passed over. When none passes, known stays false and
 * identity may hold a rejected file's value, so known has to be tested first.
 */
#include "platform/windows/process/batch_file.h"

#include <windows.h>

#include <vector>

#include "platform/hosted/run/batch_text.h"
#include "platform/hosted/text/cp437.h"
#include "platform/windows/host.h"
#include "platform/windows/process/cmd_command_line.h"
#include "platform/windows/process/user.h"
#include "platform/windows/text/utf16.h"

namespace kestrel {
namespace platform {
namespace {

std::wstring wideOfCp437(std::string_view text) {
  std::wstring wide;
  for (const char byte : text) {
    // The cast keeps bytes from 0x80 up from turning negative where char is signed.
    wide += static_cast<wchar_t>(cp437ToUnicode(static_cast<uint8_t>(byte)));
  }
  return wide;
}

// The name in code page 437 for the file service and the box; UTF-8 where a character
// has no code there, as Linux lists such a name.
std::string listedNameOf(std::wstring_view fileName) {
  std::string bytes;
  for (const wchar_t character : fileName) {
    const std::optional<uint8_t> code = unicodeToCp437(static_cast<char32_t>(character));
    // One such character turns the whole name into UTF-8, so the two encodings are not mixed.
    // Codes below 0x20 are refused too, as those bytes are control characters.
    if (!code || *code < 0x20) return utf8Of(fileName);
    bytes += static_cast<char>(*code);
  }
  return bytes;
}

std::wstring fileNameOf(const std::wstring& path) {
  // The colon counts as well, so C:nightly.bat gives nightly.bat.
  const size_t start = path.find_last_of(L"\\/:");
  return start == std::wstring::npos ? path : path.substr(start + 1);
}

bool isPlainFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::vector<std::wstring> pathFolders() {
  std::vector<std::wstring> folders;
  const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (size == 0) return folders;
  std::wstring path(size, L'\0');
  // The size from the first call includes the terminator and the length from the second does not,
  // so resize cuts it off.
  path.resize(GetEnvironmentVariableW(L"PATH", path.data(), size));
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(L';', start);
    if (end == std::wstring::npos) end = path.size();
    // Empty entries are left out; locate relies on this when it calls back() on each folder.
    if (end > start) folders.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

// Where cmd finds the batch file a command word runs: the current folder first, then, for
// a bare name, the folders of PATH.
std::optional<std::wstring> locate(const std::wstring& word) {
  const std::vector<std::wstring> names = batchFileCandidates(word);
  for (const std::wstring& name : names) {
    if (isPlainFile(name)) return name;
  }
  if (!isSearchedOnPath(word)) return std::nullopt;
  for (const std::wstring& folder : pathFolders()) {
    const bool ended = folder.back() == L'\\' || folder.back() == L'/';
    // Both endings are tried in one folder before the next, so night.CMD in an earlier folder wins
    // over night.BAT in a later one.
    for (const std::wstring& name : names) {
      const std::wstring path = folder + (ended ? L"" : L"\\") + name;
      if (isPlainFile(path)) return path;
    }
  }
  return std::nullopt;
}

bool runsBkstartFile(const std::wstring& path, FileIdentity* identity) {
  const HANDLE file = openForReading(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string text(kLongestScriptLooked, '\0');
  DWORD got = 0;
  const bool read = ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr);
  // Text and identity come from the same open handle, so they describe one file even if the path
  // is replaced meanwhile.
  const std::optional<FileIdentity> found = identityOf(file);
  CloseHandle(file);
  if (!read || !found) return false;
  text.resize(got);
  *identity = *found;
  return runsBkstart(text, ScriptSyntax::kCmd);
}

}  // namespace

std::optional<FileIdentity> identityOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file, &information)) return std::nullopt;
  // The high half is widened before the shift, as 32 bits cannot be shifted by 32: halves 1 and 2
  // give 0x100000002.
  return FileIdentity{
      information.dwVolumeSerialNumber,
      (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

RunningBatchFile findRunningBatchFile(std::string_view rowAboveCursor) {
  RunningBatchFile run;
  for (const CmdProcess& cmd : parentCmdChain()) {
    std::optional<std::wstring> word = batchFileOfCmdLine(cmd.commandLine);
    if (!word) {
      const std::optional<std::string> echoed = echoedCommandWord(rowAboveCursor);
      if (echoed) word = wideOfCp437(*echoed);
    }
    const std::optional<std::wstring> path = word ? locate(*word) : std::nullopt;
    if (!path || !runsBkstartFile(*path, &run.identity)) continue;
    run.known = true;
    run.path = *path;
    run.name = listedNameOf(fileNameOf(*path));
    run.startTicks = cmd.startTicks;
    break;
  }
  return run;
}

}  // namespace platform
}  // namespace kestrel
