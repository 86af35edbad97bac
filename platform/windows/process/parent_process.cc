/*
 * Climbs from this process to its ancestors through one snapshot of the process table, and for
 * each cmd.exe on the way reads the command line from that process's memory and asks Windows for
 * its start time. The climb ends at the first ancestor that is not cmd.exe or cannot be read, so
 * the chain has no gaps. Failures are not reported apart: they just leave the chain shorter or
 * empty.
 */
#include <windows.h>

#include "platform/windows/dos_files/file_status.h"
#include "platform/windows/process/batch_file.h"
// After windows.h, which they build on.
#include <tlhelp32.h>
#include <winternl.h>

#include <map>

#include "platform/windows/process/user.h"

namespace kestrel {
namespace platform {
namespace {

// A chain longer than this is a loop of reused process numbers.
constexpr size_t kLongestChain = 16;

struct ProcessEntry {
  uint32_t parent;
  std::wstring imageName;
};

// An empty table stands for a failed snapshot; parentCmdChain then does not find itself and
// returns no chain.
std::map<uint32_t, ProcessEntry> processTable() {
  std::map<uint32_t, ProcessEntry> table;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return table;
  PROCESSENTRY32W entry;
  // Process32FirstW fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    table[entry.th32ProcessID] = ProcessEntry{entry.th32ParentProcessID, entry.szExeFile};
  }
  CloseHandle(snapshot);
  return table;
}

using QueryInformationProcess = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

// A short read counts as failure. Pointers inside the copied value are addresses in the other
// process, so following one takes another read.
template <typename T>
bool readFrom(HANDLE process, const void* address, T* value) {
  SIZE_T got = 0;
  return ReadProcessMemory(process, address, value, sizeof(T), &got) && got == sizeof(T);
}

// Through the process's environment block: its parameters hold the command line.
std::optional<std::wstring> commandLineOf(HANDLE process) {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return std::nullopt;
  const auto query = reinterpret_cast<QueryInformationProcess>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryInformationProcess")));
  if (query == nullptr) return std::nullopt;
  PROCESS_BASIC_INFORMATION basic{};
  if (query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) {
    return std::nullopt;
  }
  PEB peb{};
  RTL_USER_PROCESS_PARAMETERS parameters{};
  if (!readFrom(process, basic.PebBaseAddress, &peb) ||
      !readFrom(process, peb.ProcessParameters, &parameters)) {
    return std::nullopt;
  }
  // Length counts bytes, not characters, and no terminator: 22 bytes make 11 characters. Buffer
  // points into the other process.
  const UNICODE_STRING& line = parameters.CommandLine;
  std::wstring text(line.Length / sizeof(wchar_t), L'\0');
  SIZE_T got = 0;
  if (!text.empty() && (!ReadProcessMemory(process, line.Buffer, text.data(), line.Length, &got) ||
                        got != line.Length)) {
    return std::nullopt;
  }
  return text;
}

std::optional<CmdProcess> cmdProcessOf(uint32_t id) {
  OwnedHandle process(
      OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, static_cast<DWORD>(id)));
  // The user is checked before the process's memory is read; OwnedHandle closes the process on
  // every return.
  if (!process || !runsAsThisUser(process.get())) return std::nullopt;
  const std::optional<std::wstring> line = commandLineOf(process.get());
  FILETIME created, exited, kernel, user;
  if (!line || !GetProcessTimes(process.get(), &created, &exited, &kernel, &user)) {
    return std::nullopt;
  }
  return CmdProcess{*line, ticksOf(created)};
}

// Whether a process's image name is cmd's, whatever its case.
bool isCmdImageName(const std::wstring& imageName) {
  std::wstring lower;
  for (const wchar_t character : imageName) {
    lower += character >= L'A' && character <= L'Z' ? character - L'A' + L'a' : character;
  }
  const size_t fileStart = lower.find_last_of(L"\\/");
  // A bare name has no separator and is compared whole; C:\X\CMD.EXE is compared as cmd.exe.
  return lower.substr(fileStart == std::wstring::npos ? 0 : fileStart + 1) == L"cmd.exe";
}

}  // namespace

std::vector<CmdProcess> parentCmdChain() {
  std::vector<CmdProcess> chain;
  const std::map<uint32_t, ProcessEntry> table = processTable();
  auto self = table.find(GetCurrentProcessId());
  if (self == table.end()) return chain;
  uint32_t next = self->second.parent;
  while (chain.size() < kLongestChain) {
    auto entry = table.find(next);
    // The name comes from the snapshot, so a process that is not cmd.exe is not even opened.
    if (entry == table.end() || !isCmdImageName(entry->second.imageName)) break;
    const std::optional<CmdProcess> cmd = cmdProcessOf(entry->first);
    if (!cmd) break;
    chain.push_back(*cmd);
    next = entry->second.parent;
  }
  return chain;
}

}  // namespace platform
}  // namespace kestrel
