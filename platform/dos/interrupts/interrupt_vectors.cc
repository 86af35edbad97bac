#include "platform/dos/interrupts/interrupt_vectors.h"

#include "platform/dos/calls/dos_functions.h"
#include "platform/dos/calls/software_interrupt.h"
#include "platform/dos/machine/far_memory.h"

namespace kestrel {
namespace platform {
namespace {

constexpr uint16_t kVectorTableSegment = 0x0000;

}  // namespace

FarPointer interruptVector(uint8_t number) {
  FarPointer vector;
  // DOS answers in ES:BX, and GCC's code needs ES back as it was.
  asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %%ax\n\tpopw %%es"
               : "=a"(vector.segment), "=b"(vector.offset)
               : "a"(wordOf(kGetVectorFunction, number))
               : "memory", "cc");
  return vector;
}

void setInterruptVector(uint8_t number, FarPointer handler) {
  // DOS takes the handler in DS:DX; DS is the program's again straight after.
  asm volatile("pushw %%ds\n\tmovw %%bx, %%ds\n\tint $0x21\n\tpopw %%ds"
               :
               : "a"(wordOf(kSetVectorFunction, number)), "b"(handler.segment), "d"(handler.offset)
               : "memory", "cc");
}

FarPointer ownHandler(void (*handler)()) {
  return FarPointer{static_cast<uint16_t>(reinterpret_cast<uintptr_t>(handler)), programSegment()};
}

void writeVectorDirectly(uint8_t number, FarPointer handler) {
  uint16_t entry = static_cast<uint16_t>(number * 4);
  pokeWord(kVectorTableSegment, entry, handler.offset);
  pokeWord(kVectorTableSegment, static_cast<uint16_t>(entry + 2), handler.segment);
}

}  // namespace platform
}  // namespace kestrel
