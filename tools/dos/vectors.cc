// VECTORS <file>: writes the interrupt vectors the programs take over (the timer's 08h,
// Ctrl-Break's 1Bh, Ctrl-C's 23h, the critical error's 24h) to a file, created or
// replaced: four bytes each, offset then segment, as the vector table holds them.

#include "common/platform.h"
#include "platform/dos/host.h"
#include "platform/dos/machine/far_memory.h"
#include "tools/dos/tool_support.h"
#include "tools/dos/vector_record.h"

namespace kestrel {
namespace tools {

void runTool() {
  uint16_t handle =
      openArgumentFile(FileUse::kCreate, "usage: VECTORS file", "VECTORS: cannot create the file");
  for (uint8_t number : kRecordedVectors) {
    const uint16_t entry = static_cast<uint16_t>(number * 4);
    uint16_t words[2] = {platform::peekWord(0, entry),
                         platform::peekWord(0, static_cast<uint16_t>(entry + 2))};
    writeExactly(handle, words, sizeof words, "VECTORS: cannot write the file");
  }
  if (!platform::closeHandle(handle).ok()) endWithComplaint("VECTORS: cannot close the file");
  platform::endProgram();
}

}  // namespace tools
}  // namespace kestrel

// No handler of its own in the table: it reads the vectors as the program before it left
// them.
int main() { kestrel::tools::runTool(); }
