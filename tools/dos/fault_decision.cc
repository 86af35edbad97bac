#include "tools/dos/fault_decision.h"

namespace kestrel {
namespace tools {
namespace {

constexpr uint8_t kReadFunction = 0x3F;
constexpr uint8_t kWriteBit = 0x01;
constexpr uint8_t kDataArea = 0x06;
constexpr uint8_t kDirectoryArea = 0x04;
constexpr uint8_t kFailAllowed = 0x08;
constexpr uint8_t kRetryAllowed = 0x10;
constexpr uint8_t kIgnoreAllowed = 0x20;
constexpr uint16_t kFirstCriticalExtendedError = 19;

bool writesToDisk(uint8_t function) {
  // Write, create, close (the directory entry), delete, rename, create new.
  return function == 0x40 || function == 0x3C || function == 0x3E || function == 0x41 ||
         function == 0x56 || function == 0x5B || function == 0x5A;
}

bool planCounts(const FaultPlan& plan, uint8_t function, uint16_t cx) {
  if (plan.kind == FaultKind::kShortWrite) return function == kWriteFunction && cx > 0;
  return plan.anyCall ? dosCanFail(function) : function == plan.function;
}

}  // namespace

bool strikes(const FaultPlan& plan, FaultProgress& progress, uint16_t ax, uint16_t cx) {
  const uint8_t function = static_cast<uint8_t>(ax >> 8);
  if (plan.kind == FaultKind::kNone || progress.struck || !planCounts(plan, function, cx)) {
    return false;
  }
  ++progress.matched;
  progress.struck = progress.matched == plan.nth;
  return progress.struck;
}

uint16_t shortWriteBytes(const FaultPlan& plan, uint16_t asked) {
  return plan.value < asked ? plan.value : static_cast<uint16_t>(asked - 1);
}

uint8_t criticalErrorFlags(uint8_t function, bool dos2) {
  uint8_t flags =
      function == kReadFunction || function == kWriteFunction ? kDataArea : kDirectoryArea;
  if (writesToDisk(function)) flags |= kWriteBit;
  if (!dos2) flags |= kFailAllowed | kRetryAllowed | kIgnoreAllowed;
  return flags;
}

CriticalOutcome criticalOutcome(uint8_t answer, uint8_t flags, bool dos2) {
  switch (answer) {
    case 0:
      return dos2 || (flags & kIgnoreAllowed) ? CriticalOutcome::kIgnore
             : (flags & kFailAllowed)         ? CriticalOutcome::kFail
                                              : CriticalOutcome::kAbort;
    case 1:
      return dos2 || (flags & kRetryAllowed) ? CriticalOutcome::kRetry
             : (flags & kFailAllowed)        ? CriticalOutcome::kFail
                                             : CriticalOutcome::kAbort;
    case 3:
      return !dos2 && (flags & kFailAllowed) ? CriticalOutcome::kFail : CriticalOutcome::kAbort;
    default:
      return CriticalOutcome::kAbort;
  }
}

uint16_t extendedErrorForCritical(uint16_t code) {
  return static_cast<uint16_t>(kFirstCriticalExtendedError + code);
}

}  // namespace tools
}  // namespace kestrel
