/*
 * Replaces a file by making a new one in the same folder and renaming it over the old.
 * beginReplacement creates the temporary file and records both names; once the caller has written
 * it and closed the handle, completeReplacement moves it or abandonReplacement deletes it.
 * replaceFile runs that whole sequence for bytes already in memory.
 */
#include "platform/windows/dos_files/replacement.h"

#include "platform/windows/outcome/standard_output.h"

namespace kestrel {
namespace platform {
namespace {

constexpr unsigned kNameAttempts = 8;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring folderOf(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/:");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

}  // namespace

HANDLE beginReplacement(const std::wstring& name, Replacement* replacement) {
  replacement->name = name;
  for (unsigned attempt = 0; attempt < kNameAttempts; ++attempt) {
    // The process id keeps two processes apart, and adding the attempt to the tick count changes
    // the name even when both tries fall in one tick.
    replacement->temporary = folderOf(name) + L".kestrel." +
                             std::to_wstring(GetCurrentProcessId()) + L"." +
                             std::to_wstring(GetTickCount() + attempt) + L".tmp";
    const HANDLE made = CreateFileW(replacement->temporary.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    kShareAll, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (made != INVALID_HANDLE_VALUE) return made;
    // Only a name already taken is worth another try; another error would come back under the next
    // name too.
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  const DWORD error = GetLastError();
  replacement->temporary.clear();
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

bool completeReplacement(const Replacement& replacement) {
  if (MoveFileExW(replacement.temporary.c_str(), replacement.name.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  // Deleting the temporary file can change the last error, so the move's own is kept and put back.
  const DWORD error = GetLastError();
  abandonReplacement(replacement);
  SetLastError(error);
  return false;
}

void abandonReplacement(const Replacement& replacement) {
  if (!replacement.temporary.empty()) DeleteFileW(replacement.temporary.c_str());
}

std::wstring inFolder(const std::wstring& directory, const std::wstring& name) {
  if (directory.empty()) return name;
  const wchar_t last = directory.back();
  return last == L'\\' || last == L'/' ? directory + name : directory + L"\\" + name;
}

unsigned long replaceFile(const std::wstring& directory, const std::wstring& name,
                          std::string_view bytes) {
  Replacement replacement;
  const HANDLE file = beginReplacement(inFolder(directory, name), &replacement);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  const bool written = writeAllTo(file, bytes) && FlushFileBuffers(file);
  DWORD error = written ? ERROR_SUCCESS : GetLastError();
  // A failed close counts as a failed write, but an earlier error wins, as it names the first step
  // that went wrong.
  if (!CloseHandle(file) && error == ERROR_SUCCESS) error = GetLastError();
  if (error != ERROR_SUCCESS) {
    abandonReplacement(replacement);
    return error;
  }
  if (completeReplacement(replacement)) return ERROR_SUCCESS;
  error = GetLastError();
  // Zero means success to the caller, so a failed move must not return it.
  return error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error;
}

}  // namespace platform
}  // namespace kestrel
