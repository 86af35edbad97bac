/*
 * Brackets a DOS program's run: the start notes the DOS version and installs the interrupt
 * handlers, and both ways out let the tones finish, restore the handlers and leave through
 * interrupt 21h.
 */
#include "common/platform.h"
#include "platform/dos/calls/dos_functions.h"
#include "platform/dos/calls/software_interrupt.h"
#include "platform/dos/host.h"
#include "platform/dos/interrupts/interrupt_handlers.h"

namespace kestrel {
namespace platform {
namespace {

[[noreturn]] void exitToDos(uint8_t status) {
  asm volatile("int $0x21" : : "a"(wordOf(kEndFunction, status)));
  __builtin_unreachable();
}

[[noreturn]] void stayResident(uint16_t paragraphs) {
  asm volatile("int $0x21" : : "a"(wordOf(kStayResidentFunction, 0)), "d"(paragraphs));
  __builtin_unreachable();
}

}  // namespace

void beginProgram(const char*) {
  noteDosVersion();
  installInterruptHandlers();
}

void endProgram() { endProgramWithStatus(0); }

void endProgramWithStatus(uint8_t status) {
  // finishTones waits on the tone timer's interrupt, so it comes before the handlers are restored.
  finishTones();
  restoreInterruptHandlers();
  exitToDos(status);
}

void endProgramStayingResident(uint16_t paragraphs) {
  finishTones();
  // DOS does not return from the call below, so this is the last chance to restore them.
  restoreInterruptHandlers();
  stayResident(paragraphs);
}

}  // namespace platform
}  // namespace kestrel
