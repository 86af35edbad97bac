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
// through). False, with nothing left behind, when a step fails.
bool replaceFile(const std::wstring& directory, const std::wstring& name, std::string_view bytes);

// A temporary name for `name` that no reader looking for "*.prom" files takes for one.
std::wstring temporaryNameFor(const std::wstring& name, unsigned long process);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_OUTCOME_REPLACE_FILE_H_
