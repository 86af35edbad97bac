#ifndef KESTREL_PLATFORM_DOS_MACHINE_BIOS_DATA_H_
#define KESTREL_PLATFORM_DOS_MACHINE_BIOS_DATA_H_

// Offsets in the BIOS data area (segment 0040h) that the DOS layer reads or writes.

#include <stdint.h>

namespace kestrel {
namespace platform {

constexpr uint16_t kKeyboardBufferHead = 0x1A;
constexpr uint16_t kKeyboardBufferTail = 0x1C;
constexpr uint16_t kCgaModeControl = 0x65;  // the value last written to port 3D8h
constexpr uint16_t kTimerTicks = 0x6C;      // 32 bits, since midnight
constexpr uint16_t kLastDisplayRow = 0x84;  // rows - 1; 0 on adapters that keep none

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_DOS_MACHINE_BIOS_DATA_H_
