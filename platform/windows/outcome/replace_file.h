#ifndef KESTREL_PLATFORM_WINDOWS_OUTCOME_REPLACE_FILE_H_
#define KESTREL_PLATFORM_WINDOWS_OUTCOME_REPLACE_FILE_H_

// A file replaced whole, for readers that may look at any moment (the exporter's
// textfile collector): they find the old contents or the new, never a part.

#include <string>
#include <string_view>

namespace kestrel {
namespace platform {

// `directory`\`name` replaced by `bytes`: written to a new temporary file in the same
// folder, flushed, and moved over the old file (MoveFileExW, replacing it, written
// through). 0, or the error of the step that failed, with nothing left behind.
unsigned long replaceFile(const std::wstring& directory, const std::wstring& name,
                          std::string_view bytes);

// A short temporary name that no reader looking for "*.prom" files takes for one.
std::wstring temporaryNameFor(unsigned long process);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_OUTCOME_REPLACE_FILE_H_
