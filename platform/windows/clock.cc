#include "platform/windows/clock.h"

#include <windows.h>

#include "common/platform.h"

namespace kestrel {
namespace platform {
namespace {

constexpr uint64_t kMillisecondsPerSecond = 1000;

}  // namespace

uint32_t ticksForLocalTime(unsigned hour, unsigned minute, unsigned second, unsigned milliseconds) {
  const uint64_t sinceMidnight =
      (uint64_t{hour} * 3600 + uint64_t{minute} * 60 + second) * kMillisecondsPerSecond +
      milliseconds;
  const uint64_t ticks =
      sinceMidnight * kTimerInputHertz / (kTimerCountsPerTick * kMillisecondsPerSecond);
  // A leap second (wSecond 60) must not reach the count the BIOS never shows.
  return ticks < kTicksPerDay ? static_cast<uint32_t>(ticks) : kTicksPerDay - 1;
}

uint32_t timerTicksSinceMidnight() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return ticksForLocalTime(now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
}

}  // namespace platform
}  // namespace kestrel
