/*
 * Puts the interrupt handlers in place at the start of a program and, at its end, plays out the
 * tones and takes the handlers out before returning to DOS.
 */
#include "common/dos/program-dos.h"

#include "common/dos/files-dos.h"
#include "common/dos/interrupt_handlers-dos.h"
#include "common/dos/speaker-dos.h"
#include "common/platform.h"

namespace kestrel {
namespace platform {
namespace {

[[noreturn]] void exitToDos(uint8_t status) {
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | status)));
  __builtin_unreachable();
}

}  // namespace

void beginProgram() {
  noteDosVersion();
  installInterruptHandlers();
}

void endProgram() { endProgramWithStatus(0); }

void endProgramWithStatus(uint8_t status) {
  finishTones();
  // Interrupts would otherwise still lead into memory that DOS frees at the exit.
  restoreInterruptHandlers();
  exitToDos(status);
}

}  // namespace platform
}  // namespace kestrel
