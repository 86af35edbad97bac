#include "platform/dos/program.h"

#include "platform/dos/files.h"
#include "platform/dos/interrupt_handlers.h"
#include "platform/dos/speaker.h"
#include "common/platform.h"

namespace kestrel {
namespace platform {
namespace {

// Precision 64 bits, rounding to nearest even, affine infinity. The program's reals
// count on invalid operations, division by zero and overflow not trapping (it tests
// for what they yield), so every exception is masked: 1332h with its low three bits set.
constexpr uint16_t kArithmeticControl = 0x133F;

void setUpArithmetic() {
  uint16_t control = kArithmeticControl;
  asm volatile("fninit\n\tfldcw %0" : : "m"(control));
}

[[noreturn]] void exitToDos(uint8_t status) {
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | status)));
  __builtin_unreachable();
}

}  // namespace

void beginProgram() {
  noteDosVersion();
  installInterruptHandlers();
  setUpArithmetic();
}

void endProgram() { endProgramWithStatus(0); }

void endProgramWithStatus(uint8_t status) {
  finishTones();
  restoreInterruptHandlers();
  exitToDos(status);
}

}  // namespace platform
}  // namespace kestrel
