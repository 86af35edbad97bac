#ifndef KESTREL_PLATFORM_HOSTED_DISPLAY_H_
#define KESTREL_PLATFORM_HOSTED_DISPLAY_H_

// The display of the hosts that keep the PC screen in memory (POSIX, Windows): the
// display calls of platform.h are display.cc's, over an output that each host opens for
// what it draws on (a terminal, the Linux console, a Windows console, a screen image
// file, plain rows for a reader with no screen). The rest of a host asks it for the rest.

#include <stdint.h>

#include <functional>
#include <memory>
#include <string>

#include "common/platform.h"
#include "platform/hosted/screen/screen_image.h"

namespace kestrel {
namespace platform {

// Where the display's cells are shown. The display keeps the cells itself and tells its
// output of each change after making it; an output that shows nothing (a screen only
// read, or held only in memory) is this class as it stands.
class DisplayOutput {
 public:
  virtual ~DisplayOutput() = default;

  virtual void cellStored(const ScreenImage& /*screen*/, uint8_t /*row*/, uint8_t /*column*/) {}
  virtual void scrolledUp(const ScreenImage& /*screen*/, uint8_t /*fillAttribute*/) {}
  virtual void cursorPlaced(const ScreenImage& /*screen*/) {}
  virtual void cursorHidden() {}
  virtual void cursorShown() {}
  // The report's tone is about to sound, and what was drawn before it is to be seen
  // while it does. Whether the program gives the tone its time, as a PC does: rows
  // printed for a mail have no tone to wait for.
  virtual bool toneQueued(const ScreenImage& /*screen*/) { return true; }
  // Whether the end prints the screen as plain rows, for a reader with no screen.
  virtual bool printsPlainRows() const { return false; }
  // The program ends: whatever the output still owes its viewer.
  virtual void finish(const ScreenImage& /*screen*/) {}
  // After finish, on an output a shell's prompt follows: `line` (UTF-8, no line end) on
  // the row of the cursor, or the next one when the cursor stands inside a row, and the
  // cursor then at the start of the row below, where the prompt comes.
  virtual void lineUnderScreen(const ScreenImage& /*screen*/, const std::string& /*line*/) {}
};

// The final screen's rows, printed at the end by `write` (the host's standard output).
std::unique_ptr<DisplayOutput> plainRowsOutput(std::function<void(const std::string&)> write);

// A display as a host opens it.
struct OpenedDisplay {
  ScreenImage screen;  // as the program finds it
  std::unique_ptr<DisplayOutput> output;
  // Drawn over a live shell, whose next prompt comes where the cursor ends.
  bool shellPromptFollows = false;
  // A screen image that stands for a PC under DOS: no run is known beyond the screen.
  bool standsForPc = false;
};

// Each host's own: the display it finds for a program, in the order its screen readback
// looks for one. A display only read is the screen as readback finds it, told of nothing.
OpenedDisplay openHostDisplay(ScreenUse use);

// Leaves the display as the program's end must: the cursor on the row under the box
// where a shell's prompt follows, and the output finished. Nothing when the program
// showed nothing, so a program that only read the screen leaves everything as it was.
void finishDisplay();

// After finishDisplay, on a display a shell's prompt follows: `line` (UTF-8) on the row
// under the box, where the end left the cursor, and the cursor on the row below it, for
// the prompt. Nothing on any other display.
void writeLineUnderDisplay(const std::string& line);

// Whether finishDisplay is to print the screen as plain rows.
bool displayPrintsPlainRows();

// Whether the display in use (chosen now if none is yet) stands for a PC under DOS.
bool displayStandsForPc();

// The report's tone is to sound: what the display drew is shown first. Whether the
// display has a way for it to be heard, and the program is to give it its time.
bool displaySoundsTone();

// Puts `opened` in place of the display in use, which is dropped without being
// finished: a display the test hooks hand in.
void useDisplay(OpenedDisplay opened, ScreenUse use);

// Drops the display in use without finishing it, so the next display call chooses one
// again.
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

#endif  // KESTREL_PLATFORM_HOSTED_DISPLAY_H_
