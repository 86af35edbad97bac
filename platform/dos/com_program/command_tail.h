#ifndef KESTREL_PLATFORM_DOS_COM_PROGRAM_COMMAND_TAIL_H_
#define KESTREL_PLATFORM_DOS_COM_PROGRAM_COMMAND_TAIL_H_

// The text typed behind a program's name, as DOS leaves it in the PSP at 80h: a length
// byte, then the text, ended by a CR.

#include <stdint.h>

#include "common/text.h"

namespace kestrel {
namespace platform {

// The text without the blanks that lead it; it ends at the length or at a CR.
TextView commandTailText(const uint8_t* tail);

// The first blank-separated word of a text that starts with no blank.
TextView firstWord(TextView text);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_DOS_COM_PROGRAM_COMMAND_TAIL_H_
