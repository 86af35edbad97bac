#include "common/platform.h"
#include "platform/dos/bios_data.h"
#include "platform/dos/cpu.h"
#include "platform/dos/far_memory.h"
#include "platform/dos/interrupt_handlers.h"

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
