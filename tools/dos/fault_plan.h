#ifndef KESTREL_TOOLS_DOS_FAULT_PLAN_H_
#define KESTREL_TOOLS_DOS_FAULT_PLAN_H_

// What FAULT is asked to do. Its command line:
//   FAULT [/F=hh] [/N=n] [/E=code | /S=bytes | /C=code] [/2]
//     arms the injector (installing it first if it is not resident) for the next
//     program DOS starts. /F: only calls of function hh (hex) count, else every call
//     DOS can fail; /N: the nth of them fails (default 1): with DOS error `code` (/E),
//     as a write that stores only `bytes` (/S, writes with bytes only), or through a
//     critical error of `code` (/C). With none of the three the run is only recorded.
//     /2: the program is shown DOS 2.10.
//   FAULT /L=file
//     writes what the injector did in the last armed run to `file`.

#include <stdint.h>

#include "common/text.h"

namespace kestrel {
namespace tools {

enum class FaultKind : uint8_t { kNone, kDosError, kShortWrite, kCriticalError };

struct FaultPlan {
  FaultKind kind;
  bool dos2;
  bool anyCall;  // every call DOS can fail counts, not only `function`
  uint8_t function;
  uint16_t nth;
  uint16_t value;  // the DOS error, the bytes stored, or the critical-error code
};

struct FaultCommand {
  bool writeLog;
  TextView logName;
  FaultPlan plan;
};

constexpr uint8_t kHighestCriticalErrorCode = 0x0F;

// Functions that report a failure through the carry flag. Setting and getting a vector
// (25h, 35h) are not among them: DOS never fails those.
bool dosCanFail(uint8_t function);

// An empty text when `arguments` make a command; what is wrong with them otherwise.
TextView parseFaultCommand(TextView arguments, FaultCommand& command);

}  // namespace tools
}  // namespace kestrel

#endif  // KESTREL_TOOLS_DOS_FAULT_PLAN_H_
