#ifndef KESTREL_PLATFORM_DOS_MACHINE_CPU_H_
#define KESTREL_PLATFORM_DOS_MACHINE_CPU_H_

// I/O ports and the interrupt flag.

#include <stdint.h>

namespace kestrel {
namespace platform {

inline uint8_t readPort(uint16_t port) {
  uint8_t value;
  asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port));
  return value;
}

inline void writePort(uint16_t port, uint8_t value) {
  asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port));
}

inline void interruptsOff() { asm volatile("cli" : : : "memory"); }
inline void interruptsOn() { asm volatile("sti" : : : "memory"); }

// Sleeps until the next hardware interrupt.
inline void waitForInterrupt() { asm volatile("sti\n\thlt" : : : "memory"); }

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_DOS_MACHINE_CPU_H_
