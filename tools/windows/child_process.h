#ifndef KESTREL_TOOLS_WINDOWS_CHILD_PROCESS_H_
#define KESTREL_TOOLS_WINDOWS_CHILD_PROCESS_H_

#include <string>

// Runs `commandLine` as Windows is given it (CreateProcessW, the handles inherited),
// waits for it and gives its exit status; 2, with a line on standard error naming
// `tool`, when it cannot be started.
int runAndWait(std::wstring commandLine, const char* tool);

#endif  // KESTREL_TOOLS_WINDOWS_CHILD_PROCESS_H_
