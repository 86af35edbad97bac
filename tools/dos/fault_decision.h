#ifndef KESTREL_TOOLS_DOS_FAULT_DECISION_H_
#define KESTREL_TOOLS_DOS_FAULT_DECISION_H_

// The injector's choices for one int 21h call of the armed program, and what DOS makes
// of a critical-error handler's answer.

#include <stdint.h>

#include "tools/dos/fault_plan.h"

namespace kestrel {
namespace tools {

struct FaultProgress {
  uint16_t matched;  // calls the plan counted so far
  bool struck;
};

// Counts the call when the plan's calls include it; true for the one the plan strikes.
// A short write strikes only a write with bytes to store.
bool strikes(const FaultPlan& plan, FaultProgress& progress, uint16_t ax, uint16_t cx);

// What a write struck by a short write stores: the plan's count, fewer than asked.
uint16_t shortWriteBytes(const FaultPlan& plan, uint16_t asked);

// AH for int 24h, as DOS sets it for a disk error in a call of `function`: bit 0 for a
// write, bits 1 and 2 the area (the data for reads and writes, else the directory), and
// from DOS 3.1 on bits 3 to 5, Fail, Retry and Ignore allowed.
uint8_t criticalErrorFlags(uint8_t function, bool dos2);

enum class CriticalOutcome : uint8_t { kIgnore, kRetry, kAbort, kFail };

// DOS 3.1 and later turn an Ignore or Retry that is not allowed into Fail, a Fail that is
// not allowed into Abort; DOS 2 knows no Fail. Any other answer aborts.
CriticalOutcome criticalOutcome(uint8_t answer, uint8_t flags, bool dos2);

// The error a failed critical error leaves for function 59h: DOS's extended errors 19
// and on stand for the critical-error codes 0 and on.
uint16_t extendedErrorForCritical(uint16_t code);

constexpr uint16_t kFailedOnCriticalError = 83;  // what a call failed through int 24h returns

}  // namespace tools
}  // namespace kestrel

#endif  // KESTREL_TOOLS_DOS_FAULT_DECISION_H_
