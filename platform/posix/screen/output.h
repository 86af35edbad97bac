#ifndef KESTREL_PLATFORM_POSIX_SCREEN_OUTPUT_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_OUTPUT_H_

// The outputs the displays met on Linux draw on (platform/hosted/display.h).

#include <stdint.h>

#include <memory>
#include <string>

#include "platform/hosted/display.h"
#include "platform/hosted/screen/screen_image.h"
#include "platform/posix/screen/screen_image_file.h"
#include "platform/posix/screen/terminal_renderer.h"

namespace kestrel {
namespace platform {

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
