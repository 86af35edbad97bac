#ifndef KESTREL_TOOLS_DOS_TICK_COUNT_H_
#define KESTREL_TOOLS_DOS_TICK_COUNT_H_

#include <stdint.h>

#include "common/text.h"

namespace kestrel {
namespace tools {

// A count of timer ticks in decimal digits, below platform::kTicksPerDay; false for
// anything else.
bool parseTickCount(TextView text, uint32_t& ticks);

}  // namespace tools
}  // namespace kestrel

#endif  // KESTREL_TOOLS_DOS_TICK_COUNT_H_
