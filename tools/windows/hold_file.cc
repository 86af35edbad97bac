// hold_file FILE COMMAND...: opens FILE shared with no one, as a program that locks its
// log does, runs COMMAND while holding it, and exits with COMMAND's status.

#include <stdio.h>
#include <windows.h>

#include <string>

#include "tools/windows/child_process.h"

namespace {

// The command line after the first two words, as this process was given it.
std::wstring commandAfterFile(const wchar_t* line) {
  std::wstring rest(line);
  for (int word = 0; word < 2; ++word) {
    size_t at = rest.find_first_not_of(L" \t");
    if (at == std::wstring::npos) return std::wstring();
    if (rest[at] == L'"') {
      at = rest.find(L'"', at + 1);
      at = at == std::wstring::npos ? rest.size() : at + 1;
    } else {
      at = rest.find_first_of(L" \t", at);
      if (at == std::wstring::npos) at = rest.size();
    }
    rest.erase(0, at);
  }
  const size_t start = rest.find_first_not_of(L" \t");
  return start == std::wstring::npos ? std::wstring() : rest.substr(start);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: hold_file FILE COMMAND...\n");
    return 2;
  }
  const HANDLE held = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    fprintf(stderr, "hold_file: cannot open the file (error %lu)\n", GetLastError());
    return 2;
  }
  const int status = runAndWait(commandAfterFile(GetCommandLineW()), "hold_file");
  CloseHandle(held);
  return status;
}
