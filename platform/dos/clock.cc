/*
 * Reads the BIOS tick count with interrupts off, so that the timer interrupt cannot change it
 * during the read.
 */
#include "common/platform.h"
#include "platform/dos/machine/bios_data.h"
#include "platform/dos/machine/cpu.h"
#include "platform/dos/machine/far_memory.h"

namespace kestrel {
namespace platform {

uint32_t timerTicksSinceMidnight() {
  interruptsOff();
  uint32_t ticks = peekDword(kBiosDataSegment, kTimerTicks);
  interruptsOn();
  return ticks;
}

}  // namespace platform
}  // namespace kestrel
