#ifndef KESTREL_PLATFORM_DOS_HOST_H_
#define KESTREL_PLATFORM_DOS_HOST_H_

// What the parts of the DOS layer ask of each other, and the DOS test tools of it,
// beyond platform.h.

#include <stdint.h>

#include "common/platform.h"

namespace kestrel {
namespace platform {

// ---- Program --------------------------------------------------------------------

// endProgram with another exit status, for tools that report a failure.
[[noreturn]] void endProgramWithStatus(uint8_t status);

// endProgram that keeps the first `paragraphs` of the program in memory (function 31h).
[[noreturn]] void endProgramStayingResident(uint16_t paragraphs);

// ---- Files ----------------------------------------------------------------------

// DOS 3 and later explain a failure through the extended error; DOS 2 only through
// the code the call returns. Asked once, at the start of the program.
void noteDosVersion();

// ---- Display --------------------------------------------------------------------

// A cell of the active page as display memory holds it: the character in the low
// byte, the attribute in the high one (0-based, inside the display).
uint16_t displayCellAt(uint8_t row, uint8_t column);

// ---- Speaker --------------------------------------------------------------------

// Lets the tones still queued play out; the timer interrupt then has its own rate and
// handler back and the speaker is silent.
void finishTones();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_DOS_HOST_H_
