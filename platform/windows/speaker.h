#ifndef KESTREL_PLATFORM_WINDOWS_SPEAKER_H_
#define KESTREL_PLATFORM_WINDOWS_SPEAKER_H_

#include <stdint.h>

namespace kestrel {
namespace platform {

// The report's tone as Beep takes it: the PC timer's divisor as a frequency.
uint32_t toneHertz();

// How long waitForTone holds the program for `ticks` of the system clock, in
// milliseconds; none when no tone was sounded (plain rows for a reader with no
// screen).
uint32_t toneWaitMilliseconds(uint8_t ticks, bool toneSounded);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_SPEAKER_H_
