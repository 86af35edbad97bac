#ifndef KESTREL_PLATFORM_WINDOWS_OUTCOME_READER_TEXT_H_
#define KESTREL_PLATFORM_WINDOWS_OUTCOME_READER_TEXT_H_

// What the programs write on standard output and standard error, where these are no
// console (a file, a pipe into `more`, a scheduler's log), is read by a person through
// Windows' own tools: `type` and `more` show bytes in the console's code page, and
// Notepad of older Windows, `more` and many mail tools take LF alone for no line end.
// So the text goes out in the console's own code page, where that holds the box's
// characters, with CR LF line ends.

#include <string>
#include <string_view>

namespace kestrel {
namespace platform {

// Whether `codePage` holds every character the report's box is drawn with.
bool holdsBoxCharacters(unsigned codePage);

// The code page of the console (without one, of a new console: the OEM code page)
// where it holds the box's characters (437, 850, 852, 866, UTF-8, ...); else UTF-8,
// which holds every character.
unsigned readersCodePage();

// `utf8` in `codePage`, every LF as CR LF; a character the code page lacks is '?'.
std::string textForReader(std::string_view utf8, unsigned codePage);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_OUTCOME_READER_TEXT_H_
