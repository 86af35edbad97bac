#ifndef KESTREL_PLATFORM_DOS_PROGRAM_H_
#define KESTREL_PLATFORM_DOS_PROGRAM_H_

// What the DOS test tools need of a program's end beyond the platform interface.

#include <stdint.h>

namespace kestrel {
namespace platform {

// endProgram with another exit status, for tools that report a failure.
[[noreturn]] void endProgramWithStatus(uint8_t status);

// endProgram that keeps the first `paragraphs` of the program in memory (function 31h).
[[noreturn]] void endProgramStayingResident(uint16_t paragraphs);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_DOS_PROGRAM_H_
