#ifndef KESTREL_TESTS_DOS_SUPPORT_TIMER_TICKS_H_
#define KESTREL_TESTS_DOS_SUPPORT_TIMER_TICKS_H_

// The same moment for DOSBox's BIOS clock and for Linux's faked one.

#include <stdint.h>
#include <stdio.h>

#include <string>

namespace kestrel {
namespace dos {

// The PC timer's count for a whole second of the day, as the BIOS would show it.
inline uint32_t ticksAt(int seconds) {
  return static_cast<uint32_t>(seconds * 1193180.0 / 65536.0 + 0.5);
}

// A moment inside that tick, for the faked Linux clock.
inline std::string clockAtTicks(uint32_t ticks) {
  double seconds = (ticks + 0.5) * 65536.0 / 1193180.0;
  int whole = static_cast<int>(seconds);
  char text[48];
  snprintf(text, sizeof text, "2026-12-22 %02d:%02d:%02d.%06d", whole / 3600, whole / 60 % 60,
           whole % 60, static_cast<int>((seconds - whole) * 1e6));
  return text;
}

}  // namespace dos
}  // namespace kestrel

#endif  // KESTREL_TESTS_DOS_SUPPORT_TIMER_TICKS_H_
