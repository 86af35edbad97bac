#include "common/platform.h"
#include "platform/dos/bios_data.h"
#include "platform/dos/cpu.h"
#include "platform/dos/far_memory.h"

namespace kestrel {
namespace platform {

uint32_t timerTicksSinceMidnight() {
  interruptsOff();
  uint32_t ticks = peekDword(kBiosDataSegment, kTimerTicks);
  interruptsOn();
  return ticks;
}

// Counting changes rather than comparing counts keeps the wait right across midnight,
// where the count starts again at 0.
void waitForTone(uint8_t ticks) {
  uint16_t last = peekWord(kBiosDataSegment, kTimerTicks);
  for (uint8_t seen = 0; seen < ticks;) {
    uint16_t now = peekWord(kBiosDataSegment, kTimerTicks);
    if (now == last) {
      waitForInterrupt();
      continue;
    }
    last = now;
    ++seen;
  }
}

}  // namespace platform
}  // namespace kestrel
