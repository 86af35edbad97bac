// KEYS <text>: puts the text and Enter into the BIOS keyboard buffer, so that the
// shell reads them as if they were typed. The buffer holds 15 keys.

#include "common/platform.h"
#include "platform/dos/calls/software_interrupt.h"
#include "tools/dos/tool_support.h"

namespace kestrel {
namespace tools {
namespace {

constexpr uint8_t kEnterScanCode = 0x1C;
constexpr uint8_t kCarriageReturn = 0x0D;

// False when the buffer is full. A scan code of 0 is enough for the shell's line input.
bool storeKey(uint8_t scanCode, uint8_t character) {
  platform::Registers registers{0x0500, 0, platform::wordOf(scanCode, character), 0};
  (void)platform::callKeyboardBios(registers);
  return platform::lowByte(registers.ax) == 0;
}

}  // namespace

void runTool() {
  TextView text = toolArguments();
  bool stored = true;
  for (uint16_t i = 0; stored && i < text.length; ++i) stored = storeKey(0, text.at(i));
  if (!stored || !storeKey(kEnterScanCode, kCarriageReturn)) {
    endWithComplaint("KEYS: the keyboard buffer is full");
  }
  platform::endProgram();
}

}  // namespace tools
}  // namespace kestrel
