#ifndef KESTREL_PLATFORM_POSIX_SCREEN_OUTPUT_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_OUTPUT_H_

// Where the display's cells are shown. The display keeps the cells itself and tells
// its output of each change after making it; an output that shows nothing (a screen
// held only in memory) is this class as it stands.

#include <stdint.h>

#include <memory>
#include <string>

#include "platform/hosted/plain_rows.h"
#include "platform/posix/screen/screen_image.h"
#include "platform/posix/screen/terminal_renderer.h"

namespace kestrel {
namespace platform {

class DisplayOutput {
 public:
  virtual ~DisplayOutput() = default;

  virtual void cellStored(const ScreenImage& /*screen*/, uint8_t /*row*/, uint8_t /*column*/) {}
  virtual void scrolledUp(const ScreenImage& /*screen*/, uint8_t /*fillAttribute*/) {}
  virtual void cursorPlaced(const ScreenImage& /*screen*/) {}
  virtual void cursorHidden() {}
  virtual void cursorShown() {}
  // Whether the program gives the tone its time, as a PC does; rows printed for a mail
  // have no tone to wait for.
  virtual bool toneQueued() { return true; }
  // Whether the end prints the screen as plain rows, for a reader with no terminal.
  virtual bool printsPlainRows() const { return false; }
  // The program ends: whatever the output still owes its viewer.
  virtual void finish(const ScreenImage& /*screen*/) {}
  // After finish, on an output a shell's prompt follows: `line` (UTF-8, no line end) on
  // the row of the cursor, or the next one when the cursor stands inside a row, and the
  // cursor then at the start of the row below, where the prompt comes.
  virtual void lineUnderScreen(const ScreenImage& /*screen*/, const std::string& /*line*/) {}
};

// ---- Image file output ----------------------------------------------------------

// The screen image file KESTREL_SCREEN names: it receives the final cells and cursor
// when the program ends, made anew when it was missing or damaged.
std::unique_ptr<DisplayOutput> imageFileOutput(std::string path);

// ---- Transcript output ----------------------------------------------------------

// Prints transcriptOf the final screen on `fd`.
std::unique_ptr<DisplayOutput> transcriptOutput(int fd);

// ---- Terminal output ------------------------------------------------------------

// Sounds the beep on the terminal `fd` some other way than its bell; false when it
// could not, and the bell is rung instead.
using ToneSounder = bool (*)(int fd);

// Draws on the terminal `fd` in batches: what the renderer makes is sent when the
// cursor is placed, on a beep and at the end. The beep is the terminal's bell unless
// `tone` sounds it.
std::unique_ptr<DisplayOutput> terminalOutput(int fd, TerminalRenderer renderer,
                                              ToneSounder tone = nullptr);

// ---- Virtual console output -----------------------------------------------------

// The console's own tone on the terminal `fd`: false where it is no virtual console
// or the tone is not this process's to sound.
bool soundConsoleTone(int fd);

// Draws on the console's tty `fd`, beeping with its tone.
std::unique_ptr<DisplayOutput> virtualConsoleOutput(int fd, TerminalRenderer renderer);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_OUTPUT_H_
