#ifndef KESTREL_TOOLS_DOS_TOOL_SUPPORT_H_
#define KESTREL_TOOLS_DOS_TOOL_SUPPORT_H_

// What the DOS test tools share: their command line, file names, and ending with a
// complaint and exit status 1.

#include <stdint.h>

#include "common/text.h"
#include "common/text_file.h"

namespace kestrel {
namespace tools {

// The tool's own work, which ends the program; each tool has one, and main() calls it.
[[noreturn]] void runTool();

// The text typed behind the tool's name, without its leading blanks.
TextView toolArguments();

// Writes `message` and a line end to standard error, then ends with exit status 1.
[[noreturn]] void endWithComplaint(TextView message);

enum class FileUse : uint8_t { kRead, kCreate };

// The file the tool's first argument names, opened for reading or created; ends with
// `usage` when there is no such argument and with `failure` when DOS refuses.
uint16_t openArgumentFile(FileUse use, TextView usage, TextView failure);

// Each ends with `failure` unless all `count` bytes moved.
void readExactly(uint16_t handle, void* buffer, uint16_t count, TextView failure);
void writeExactly(uint16_t handle, const void* bytes, uint16_t count, TextView failure);

}  // namespace tools
}  // namespace kestrel

#endif  // KESTREL_TOOLS_DOS_TOOL_SUPPORT_H_
