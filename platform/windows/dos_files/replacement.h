#ifndef KESTREL_PLATFORM_WINDOWS_DOS_FILES_REPLACEMENT_H_
#define KESTREL_PLATFORM_WINDOWS_DOS_FILES_REPLACEMENT_H_

// A file made anew beside the one at its name and moved over it once it is complete: a
// reader finds the old file or the whole new one, and nothing that stood at the name is
// ever written through.

#include <windows.h>

#include <string>
#include <string_view>

namespace kestrel {
namespace platform {

struct Replacement {
  std::wstring name;       // where the file goes
  std::wstring temporary;  // its name until then; empty for none
};

// A new empty file, open for reading and writing, in `name`'s folder under a temporary
// name that neither a reader of "*.prom" files nor the programs take for one of theirs.
// CREATE_NEW leaves whatever already stands at such a name alone. INVALID_HANDLE_VALUE,
// the error in GetLastError, when none can be made.
HANDLE beginReplacement(const std::wstring& name, Replacement* replacement);

// Moves the new file, its handle closed already, over the name (replacing the old one,
// written through). False, the error in GetLastError, when the move fails: the new file
// is removed then.
bool completeReplacement(const Replacement& replacement);

// Removes the new file, its handle closed already.
void abandonReplacement(const Replacement& replacement);

// `directory`\`name` replaced by `bytes`, for readers that may look at any moment (the
// exporter's textfile collector): written to a new file as above, flushed, and moved
// over the old file; they find the old contents or the new, never a part. 0, or the
// error of the step that failed, with nothing left behind.
unsigned long replaceFile(const std::wstring& directory, const std::wstring& name,
                          std::string_view bytes);

// `name` in `directory`, with one separator between them.
std::wstring inFolder(const std::wstring& directory, const std::wstring& name);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_DOS_FILES_REPLACEMENT_H_
