#ifndef KESTREL_TOOLS_DOS_TOOL_SUPPORT_H_
#define KESTREL_TOOLS_DOS_TOOL_SUPPORT_H_

// What the DOS test tools share: their command line, file names, and ending with a
// complaint and exit status 1.

#include <stdint.h>

#include "common/text.h"
#include "common/text_file.h"

namespace kestrel {
namespace tools {

// The text typed behind the tool's name, without its leading blanks.
TextView toolArguments();

struct DosFileName {
  char bytes[kMaxNameLength + 1];
};

// `word` upper-cased and zero-ended, as the platform's file functions take names;
// false when it is empty or too long.
bool makeDosFileName(TextView word, DosFileName& name);

// Writes `message` and a line end to standard error, then ends with exit status 1.
[[noreturn]] void endWithComplaint(TextView message);

}  // namespace tools
}  // namespace kestrel

#endif  // KESTREL_TOOLS_DOS_TOOL_SUPPORT_H_
