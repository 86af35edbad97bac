#ifndef KESTREL_PLATFORM_DOS_MACHINE_FAR_MEMORY_H_
#define KESTREL_PLATFORM_DOS_MACHINE_FAR_MEMORY_H_

// Memory outside the program's own segment: the BIOS data area, display memory, the
// environment. GCC's code relies on DS and ES being the program's segment, so far
// accesses go through FS, which it never uses; it is loaded afresh for every access.

#include <stdint.h>

namespace kestrel {
namespace platform {

constexpr uint16_t kBiosDataSegment = 0x0040;

inline uint8_t peekByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
               : "=q"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}

inline uint16_t peekWord(uint16_t segment, uint16_t offset) {
  uint16_t value;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %0"
               : "=r"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}

inline uint32_t peekDword(uint16_t segment, uint16_t offset) {
  uint32_t value;
  asm volatile("movw %w1, %%fs\n\tmovl %%fs:(%k2), %0"
               : "=r"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}

inline void pokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %b2, %%fs:(%k1)"
               :
               : "r"(segment), "r"(static_cast<uint32_t>(offset)), "q"(value)
               : "memory");
}

inline void pokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%k1)"
               :
               : "r"(segment), "r"(static_cast<uint32_t>(offset)), "r"(value)
               : "memory");
}

// The program's own segment: the PSP's, for a .COM program.
inline uint16_t programSegment() {
  uint16_t segment;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_DOS_MACHINE_FAR_MEMORY_H_
