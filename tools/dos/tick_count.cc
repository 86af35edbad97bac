#include "tools/dos/tick_count.h"

#include "common/platform.h"

namespace kestrel {
namespace tools {

bool parseTickCount(TextView text, uint32_t& ticks) {
  if (text.length == 0) return false;
  uint32_t count = 0;
  for (uint16_t i = 0; i < text.length; ++i) {
    uint8_t byte = text.at(i);
    if (byte < '0' || byte > '9') return false;
    count = count * 10 + (byte - '0');
    if (count >= platform::kTicksPerDay) return false;  // also keeps the sum from overflowing
  }
  ticks = count;
  return true;
}

}  // namespace tools
}  // namespace kestrel
