#include "common/platform.h"
#include "platform/dos/interrupts/interrupt_handlers.h"
#include "platform/dos/machine/bios_data.h"
#include "platform/dos/machine/cpu.h"
#include "platform/dos/machine/far_memory.h"

namespace kestrel {
namespace platform {

bool takeBreakRequest() {
  interruptsOff();
  bool requested = breakRequested != 0;
  breakRequested = 0;
  interruptsOn();
  return requested;
}

// The buffer is empty when its head has caught up with its tail.
void discardKeyboardInput() {
  interruptsOff();
  pokeWord(kBiosDataSegment, kKeyboardBufferHead, peekWord(kBiosDataSegment, kKeyboardBufferTail));
  interruptsOn();
}

}  // namespace platform
}  // namespace kestrel
