/*
 * Points the vectors listed in kOwnHandlers at the program's own handlers and later puts the old
 * ones back, with `installed` making a repeated call of either function do nothing.
 */
#include "platform/dos/interrupts/interrupt_handlers.h"

#include "platform/dos/interrupts/interrupt_vectors.h"

namespace kestrel {
namespace platform {
namespace {

struct OwnHandler {
  uint8_t number;
  void (*handler)();
};

constexpr OwnHandler kOwnHandlers[] = {
    {0x1B, controlBreakHandler},
    {0x23, controlCHandler},
    {0x24, criticalErrorHandler},
};
constexpr int kHandlerCount = sizeof(kOwnHandlers) / sizeof(kOwnHandlers[0]);

FarPointer previousHandlers[kHandlerCount];
bool installed = false;

}  // namespace

void installInterruptHandlers() {
  // A second pass would note the program's own handlers as the previous ones, and the original
  // vectors would be lost.
  if (installed) return;
  for (int i = 0; i < kHandlerCount; ++i) {
    // The old vector must be read before it is replaced.
    previousHandlers[i] = interruptVector(kOwnHandlers[i].number);
    setInterruptVector(kOwnHandlers[i].number, ownHandler(kOwnHandlers[i].handler));
  }
  installed = true;
}

void restoreInterruptHandlers() {
  if (!installed) return;
  for (int i = kHandlerCount - 1; i >= 0; --i) {
    setInterruptVector(kOwnHandlers[i].number, previousHandlers[i]);
  }
  installed = false;
}

}  // namespace platform
}  // namespace kestrel
