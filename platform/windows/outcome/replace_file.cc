/*
 * Puts new contents in place in a fixed order (begin, write, flush, close, complete the
 * replacement) and returns an error code instead of throwing or printing.
 */
#include "platform/windows/outcome/replace_file.h"

#include <windows.h>

#include "platform/windows/dos_files/replacement.h"
#include "platform/windows/outcome/standard_output.h"

namespace kestrel {
namespace platform {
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
  // The error is taken at once, since CloseHandle and abandonReplacement may set another.
  DWORD error = written ? ERROR_SUCCESS : GetLastError();
  if (!CloseHandle(file) && error == ERROR_SUCCESS) error = GetLastError();
  if (error != ERROR_SUCCESS) {
    abandonReplacement(replacement);
    return error;
  }
  if (completeReplacement(replacement)) return ERROR_SUCCESS;
  error = GetLastError();
  // The replacement failed even if no error code was left, and 0 would tell the caller that it
  // succeeded.
  return error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error;
}

}  // namespace platform
}  // namespace kestrel
