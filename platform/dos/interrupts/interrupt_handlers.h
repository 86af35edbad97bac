#ifndef KESTREL_PLATFORM_DOS_INTERRUPTS_INTERRUPT_HANDLERS_H_
#define KESTREL_PLATFORM_DOS_INTERRUPTS_INTERRUPT_HANDLERS_H_

// The critical-error, Ctrl-C and Ctrl-Break handlers (interrupt_handlers.S) and
// the flags they set.

#include <stdint.h>

extern "C" {
void criticalErrorHandler();  // 24h
void controlCHandler();       // 23h
void controlBreakHandler();   // 1Bh

extern volatile uint8_t criticalErrorNoted;
extern volatile uint8_t criticalErrorCode;  // the low four bits of DI
extern volatile uint8_t breakRequested;
}

namespace kestrel {
namespace platform {

// Both keep the vectors found at start, to put them back at the end.
void installInterruptHandlers();
void restoreInterruptHandlers();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_DOS_INTERRUPTS_INTERRUPT_HANDLERS_H_
