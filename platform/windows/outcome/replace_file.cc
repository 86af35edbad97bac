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

std::wstring temporaryNameFor(const std::wstring& name, unsigned long process) {
  return L"." + name + L"." + std::to_wstring(process) + L".tmp";
}

bool replaceFile(const std::wstring& directory, const std::wstring& name, std::string_view bytes) {
  const std::wstring temporary = inFolder(directory, temporaryNameFor(name, GetCurrentProcessId()));
  // CREATE_NEW: whatever stands at the temporary name, a link included, is left alone.
  const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool written = writeAll(file, bytes) && FlushFileBuffers(file);
  const bool closed = CloseHandle(file) != 0;
  if (written && closed &&
      MoveFileExW(temporary.c_str(), inFolder(directory, name).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  DeleteFileW(temporary.c_str());
  return false;
}

}  // namespace platform
}  // namespace kestrel
