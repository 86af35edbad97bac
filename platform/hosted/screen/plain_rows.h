#ifndef KESTREL_PLATFORM_HOSTED_SCREEN_PLAIN_ROWS_H_
#define KESTREL_PLATFORM_HOSTED_SCREEN_PLAIN_ROWS_H_

// The screen as plain text, for a reader with no screen: a cron mail, a file, a log.

#include <stdint.h>

#include <string>

#include "platform/hosted/screen/screen_image.h"

namespace kestrel {
namespace platform {

// A row's glyphs in UTF-8, trailing blanks left off.
std::string screenRowText(const ScreenImage& screen, uint8_t row);

// The rows from the first to the last that shows any glyph but a blank, a line each:
// nothing for a blank screen. The screen starts blank here, so these are the rows the
// program wrote, with the blank rows between them kept in place.
std::string transcriptOf(const ScreenImage& screen);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_HOSTED_SCREEN_PLAIN_ROWS_H_
