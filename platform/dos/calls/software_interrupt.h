#ifndef KESTREL_PLATFORM_DOS_CALLS_SOFTWARE_INTERRUPT_H_
#define KESTREL_PLATFORM_DOS_CALLS_SOFTWARE_INTERRUPT_H_

// Software interrupts into DOS and the BIOS with the four general registers.

#include <stdint.h>

namespace kestrel {
namespace platform {

struct Registers {
  uint16_t ax;
  uint16_t bx;
  uint16_t cx;
  uint16_t dx;
};

inline uint8_t highByte(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
inline uint8_t lowByte(uint16_t word) { return static_cast<uint8_t>(word); }
inline uint16_t wordOf(uint8_t high, uint8_t low) {
  return static_cast<uint16_t>((high << 8) | low);
}

// Interrupt 21h; true when DOS reports a failure (carry set).
inline bool callDos(Registers& registers) {
  bool carry;
  asm volatile("int $0x21"
               : "+a"(registers.ax), "+b"(registers.bx), "+c"(registers.cx), "+d"(registers.dx),
                 "=@ccc"(carry)
               :
               : "memory");
  return carry;
}

// Some video BIOSes lose BP, SI or DI on some functions; they are kept here.
inline void callVideoBios(Registers& registers) {
  asm volatile(
      "pushl %%ebp\n\tpushl %%esi\n\tpushl %%edi\n\tpushw %%ds\n\tpushw %%es\n\t"
      "int $0x10\n\t"
      "popw %%es\n\tpopw %%ds\n\tpopl %%edi\n\tpopl %%esi\n\tpopl %%ebp"
      : "+a"(registers.ax), "+b"(registers.bx), "+c"(registers.cx), "+d"(registers.dx)
      :
      : "memory", "cc");
}

// Interrupt 16h, the keyboard; true when the zero flag came back set.
inline bool callKeyboardBios(Registers& registers) {
  bool zero;
  asm volatile("int $0x16"
               : "+a"(registers.ax), "+b"(registers.bx), "+c"(registers.cx), "+d"(registers.dx),
                 "=@ccz"(zero)
               :
               : "memory");
  return zero;
}

// Interrupt 1Ah, the time of day.
inline void callClockBios(Registers& registers) {
  asm volatile("int $0x1A"
               : "+a"(registers.ax), "+b"(registers.bx), "+c"(registers.cx), "+d"(registers.dx)
               :
               : "memory", "cc");
}

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_DOS_CALLS_SOFTWARE_INTERRUPT_H_
