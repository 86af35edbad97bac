#include "common/dos/bios_data-dos.h"
#include "common/dos/cpu-dos.h"
#include "common/dos/far_memory-dos.h"
#include "common/dos/interrupt_handlers-dos.h"
#include "common/platform.h"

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
  pokeWord(kBiosDataSegment, kKeyboardBufferHead,
           peekWord(kBiosDataSegment, kKeyboardBufferTail));
  interruptsOn();
}

}  // namespace platform
}  // namespace kestrel
