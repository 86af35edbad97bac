#ifndef KESTREL_PLATFORM_WINDOWS_OUTCOME_REPLACE_FILE_H_
#define KESTREL_PLATFORM_WINDOWS_OUTCOME_REPLACE_FILE_H_

// A file replaced whole, for readers that may look at any moment (the exporter's
// textfile collector): they find the old contents or the new, never a part.

#include <string>
#include <string_view>

namespace kestrel {
namespace platform {

// `directory`\`name` replaced by `bytes`: written to a new temporary file in the same
// folder (dos_files/replacement.h), flushed, and moved over the old file. 0, or the
// error of the step that failed, with nothing left behind.
unsigned long replaceFile(const std::wstring& directory, const std::wstring& name,
                          std::string_view bytes);

// `name` in `directory`, with one separator between them.
std::wstring inFolder(const std::wstring& directory, const std::wstring& name);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_OUTCOME_REPLACE_FILE_H_
