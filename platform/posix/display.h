#ifndef KESTREL_PLATFORM_POSIX_DISPLAY_H_
#define KESTREL_PLATFORM_POSIX_DISPLAY_H_

// What the rest of the POSIX layer asks of the display beyond platform.h.

#include <memory>

#include "common/platform.h"
#include "platform/posix/screen/open.h"

namespace kestrel {
namespace platform {

// Leaves the display as the program's end must: the image file saved, the terminal
// handed back to the shell, or the screen printed. Nothing when the program showed
// nothing, so a program that only read the screen leaves everything as it found it.
void finishDisplay();

// Whether finishDisplay is to print the screen as plain rows (on standard output).
bool displayPrintsPlainRows();

// Whether the display in use (chosen now if none is yet) is a screen image file.
bool displayIsScreenImageFile();

// The report's tone where the display has a way to sound it: the console's tone on a
// virtual console, the bell on a terminal. Whether the program is to give it its time.
bool soundDisplayTone();

// The display as the layer keeps it; beyond display.cc only the test hooks reach it.
struct Display {
  ScreenUse use = ScreenUse::kReadAndWrite;
  ScreenImage screen;
  std::unique_ptr<DisplayOutput> output;
  bool cursorShown = true;
  bool changed = false;  // the output has been told of something
  DisplaySource source = DisplaySource::kNone;
  bool shellPromptFollows = false;
  unsigned tonesQueued = 0;
};

// None until the first display call chooses one.
std::unique_ptr<Display>& displayInUse();
std::unique_ptr<Display> displayOf(OpenedDisplay opened, ScreenUse use);
// The display in use, chosen now when there is none yet, or again for writing when the
// one chosen was only read.
Display& chosenDisplay(ScreenUse use = ScreenUse::kReadOnly);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_DISPLAY_H_
