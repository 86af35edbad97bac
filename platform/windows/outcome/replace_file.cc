#include "platform/windows/outcome/replace_file.h"

#include <windows.h>

namespace kestrel {
namespace platform {
namespace {

bool writeAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) ||
        put == 0) {
      return false;
    }
    bytes.remove_prefix(put);
  }
  return true;
}

std::wstring inFolder(const std::wstring& directory, const std::wstring& name) {
  if (directory.empty()) return name;
  const wchar_t last = directory.back();
  return last == L'\\' || last == L'/' ? directory + name : directory + L"\\" + name;
}

}  // namespace

std::wstring temporaryNameFor(unsigned long process) {
  return L".kestrel." + std::to_wstring(process) + L".tmp";
}

unsigned long replaceFile(const std::wstring& directory, const std::wstring& name,
                          std::string_view bytes) {
  const std::wstring temporary = inFolder(directory, temporaryNameFor(GetCurrentProcessId()));
  // CREATE_NEW: whatever stands at the temporary name, a link included, is left alone.
  const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  const bool written = writeAll(file, bytes) && FlushFileBuffers(file);
  DWORD error = written ? ERROR_SUCCESS : GetLastError();
  if (!CloseHandle(file) && error == ERROR_SUCCESS) error = GetLastError();
  if (error == ERROR_SUCCESS && MoveFileExW(temporary.c_str(), inFolder(directory, name).c_str(),
                                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return ERROR_SUCCESS;
  }
  if (error == ERROR_SUCCESS) error = GetLastError();
  DeleteFileW(temporary.c_str());
  return error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error;
}

}  // namespace platform
}  // namespace kestrel
