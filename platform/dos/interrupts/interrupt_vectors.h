#ifndef KESTREL_PLATFORM_DOS_INTERRUPTS_INTERRUPT_VECTORS_H_
#define KESTREL_PLATFORM_DOS_INTERRUPTS_INTERRUPT_VECTORS_H_

#include <stdint.h>

namespace kestrel {
namespace platform {

// A far address as the vector table holds it: offset first, then segment.
struct FarPointer {
  uint16_t offset;
  uint16_t segment;
};

FarPointer interruptVector(uint8_t number);                   // DOS 35h
void setInterruptVector(uint8_t number, FarPointer handler);  // DOS 25h

// A handler of this program, in its own segment.
FarPointer ownHandler(void (*handler)());

// The vector table itself, for changes that must happen with interrupts off.
void writeVectorDirectly(uint8_t number, FarPointer handler);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_DOS_INTERRUPTS_INTERRUPT_VECTORS_H_
