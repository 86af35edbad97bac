// SETTICKS <count>: sets the BIOS count of timer ticks since midnight.

#include "common/platform.h"
#include "platform/dos/calls/software_interrupt.h"
#include "platform/dos/com_program/command_tail.h"
#include "tools/dos/tick_count.h"
#include "tools/dos/tool_support.h"

namespace kestrel {
namespace tools {

void runTool() {
  uint32_t ticks = 0;
  if (!parseTickCount(platform::firstWord(toolArguments()), ticks)) {
    endWithComplaint("usage: SETTICKS count (0 to 1573039)");
  }
  platform::Registers registers{0x0100, 0, static_cast<uint16_t>(ticks >> 16),
                                static_cast<uint16_t>(ticks)};
  platform::callClockBios(registers);
  platform::endProgram();
}

}  // namespace tools
}  // namespace kestrel
