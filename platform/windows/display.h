#ifndef KESTREL_PLATFORM_WINDOWS_DISPLAY_H_
#define KESTREL_PLATFORM_WINDOWS_DISPLAY_H_

// What the rest of the Windows layer asks of the display beyond platform.h.

#include <string>

namespace kestrel {
namespace platform {

// Leaves the display as the program's end must: the cursor on the row under the box
// for the prompt that follows, or the screen printed as plain rows on standard output.
// Nothing when the program showed nothing.
void finishDisplay();

// Shows on the console what the program drew since it was last shown, which the
// display keeps until then: before the tone, so the box stands there while it sounds,
// and at the end.
void showDisplay();

// After finishDisplay, on a console: `line` (UTF-8) on the row under the box, where the
// end left the cursor, and the cursor on the row below it, for the prompt. Nothing
// where the screen went out as plain rows.
void writeLineUnderDisplay(const std::string& line);

// Whether finishDisplay printed, or is to print, the screen as plain rows.
bool displayPrintsPlainRows();

// Whether the display has a way to sound the report's tone (a console); with plain
// rows for a reader with no screen there is none.
bool displaySoundsTone();

// The text cmd echoed on the row above the cursor as the program found it (code page
// 437, trailing blanks left off): the row the screen rule reads.
std::string rowAboveCursor();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_DISPLAY_H_
