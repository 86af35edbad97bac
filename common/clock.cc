#include "common/clock.h"

#include "common/platform.h"

namespace kestrel {
namespace {

// 0.05492549321979919, the double nearest to 65536 / 1193180, as the PC's own time
// arithmetic has it; exact in the extended format.
constexpr Real kSecondsPerTick = Real::fromBits(0x3FFA, 0xE0F98DD188045800ull);

}  // namespace

Real secondsForTicks(uint32_t ticks) { return Real::fromUnsigned(ticks) * kSecondsPerTick; }

Real secondsSinceMidnight() { return secondsForTicks(platform::timerTicksSinceMidnight()); }

}  // namespace kestrel
