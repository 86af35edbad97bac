#ifndef KESTREL_PLATFORM_WINDOWS_OUTCOME_STANDARD_OUTPUT_H_
#define KESTREL_PLATFORM_WINDOWS_OUTCOME_STANDARD_OUTPUT_H_

#include <windows.h>

#include <string_view>

namespace kestrel {
namespace platform {

// Text in UTF-8 on standard output (a file, a pipe, a service's log), as its reader
// reads it there (outcome/reader_text.h). A reader that went away costs it, not the
// program's end.
void writeToStandardOutput(std::string_view bytes);
void writeToStandardError(std::string_view bytes);

// Every byte, through partial writes; false, the error in GetLastError, when the file
// stops taking them.
bool writeAllTo(HANDLE file, std::string_view bytes);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_OUTCOME_STANDARD_OUTPUT_H_
