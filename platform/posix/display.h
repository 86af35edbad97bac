#ifndef KESTREL_PLATFORM_POSIX_DISPLAY_H_
#define KESTREL_PLATFORM_POSIX_DISPLAY_H_

// What the rest of the POSIX layer asks of the display beyond platform.h.

#include <string>

#include "common/platform.h"
#include "platform/posix/screen/open.h"

namespace kestrel {
namespace platform {

// Leaves the display as the program's end must: the image file saved, the terminal
// handed back to the shell, or the screen printed. Nothing when the program showed
// nothing, so a program that only read the screen leaves everything as it found it.
void finishDisplay();

// After finishDisplay, on a display drawn over a live shell (a terminal, tmux, the
// console): `line` (UTF-8) on the row under the box, where the end left the cursor, and
// the cursor on the row below it, for the prompt. Nothing on any other display.
void writeLineUnderDisplay(const std::string& line);

// Whether finishDisplay is to print the screen as plain rows (on standard output).
bool displayPrintsPlainRows();

// Whether the display in use (chosen now if none is yet) is a screen image file.
bool displayIsScreenImageFile();

// The report's tone where the display has a way to sound it: the console's tone on a
// virtual console, the bell on a terminal. Whether the program is to give it its time.
bool soundDisplayTone();

// Puts `opened` in place of the display in use, which is dropped without being
// finished: a display the test hooks hand in.
void useDisplay(OpenedDisplay opened, ScreenUse use);

// Drops the display in use without finishing it, so the next display call chooses one
// from the process's environment again.
void dropDisplay();

// What the display in use (chosen now if none is yet) shows and holds.
struct DisplayState {
  const ScreenImage& screen;
  bool cursorShown;
  unsigned tonesQueued;  // since the display was chosen
};
DisplayState displayState();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_DISPLAY_H_
