#ifndef KESTREL_COMMON_POSIX_DISPLAY_TRANSCRIPT_POSIX_H_
#define KESTREL_COMMON_POSIX_DISPLAY_TRANSCRIPT_POSIX_H_

// Without a terminal or a screen image (cron, a pipe, a log) the screen is printed
// when the program ends, so that a mailed log carries what it showed.

#include <stdint.h>

#include <memory>
#include <string>

#include "common/posix/display_output-posix.h"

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

#endif  // KESTREL_COMMON_POSIX_DISPLAY_TRANSCRIPT_POSIX_H_
