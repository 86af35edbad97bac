#ifndef KESTREL_PLATFORM_POSIX_SCREEN_TRANSCRIPT_OUTPUT_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_TRANSCRIPT_OUTPUT_H_

// Without a screen image, when standard output is no terminal (cron, a file, a pipe,
// the journal) or one that takes no escape sequences, the screen is printed there when
// the program ends, so that a mailed log carries what it showed.

#include <stdint.h>

#include <memory>
#include <string>

#include "platform/posix/screen/output.h"

namespace kestrel {
namespace platform {

// A row's glyphs in UTF-8, trailing blanks left off.
std::string screenRowText(const ScreenImage& screen, uint8_t row);

// The rows from the first to the last that shows any glyph but a blank, a line each:
// nothing for a blank screen. The screen starts blank here, so these are the rows the
// program wrote, with the blank rows between them kept in place.
std::string transcriptOf(const ScreenImage& screen);

// Prints transcriptOf the final screen on `fd`.
std::unique_ptr<DisplayOutput> transcriptOutput(int fd);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_TRANSCRIPT_OUTPUT_H_
