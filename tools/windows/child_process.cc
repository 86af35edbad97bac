/*
 * Starts a child process, blocks until it ends and passes on its exit status.
 */
#include "tools/windows/child_process.h"

#include <stdio.h>
#include <windows.h>

int runAndWait(std::wstring commandLine, const char* tool) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line buffer, so it gets this function's own copy,
  // never a literal.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    fprintf(stderr, "%s: cannot run the command (error %lu)\n", tool, GetLastError());
    return 2;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 2;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}
