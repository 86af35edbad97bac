#include "common/clock.h"

#include "common/platform.h"

namespace kestrel {
namespace {

// The double nearest to 65536 / 1193180, as the PC's own time arithmetic has it.
constexpr long double kSecondsPerTick = 0.05492549321979919;

}  // namespace

long double secondsForTicks(uint32_t ticks) {
  return static_cast<long double>(ticks) * kSecondsPerTick;
}

long double secondsSinceMidnight() { return secondsForTicks(platform::timerTicksSinceMidnight()); }

}  // namespace kestrel
