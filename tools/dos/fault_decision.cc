/*
 * Decides whether an int 21h call is the one to fail and how a critical error in it plays out,
 * from register values alone. strikes keeps its count in the caller's FaultProgress, which has to
 * start zeroed and last from call to call. criticalErrorFlags makes the byte that criticalOutcome
 * later weighs against the handler's answer, so both need the same dos2 value.
 */
#include "tools/dos/fault_decision.h"

#include "platform/dos/calls/dos_functions.h"

namespace kestrel {
namespace tools {
namespace {

constexpr uint8_t kWriteBit = 0x01;
constexpr uint8_t kDataArea = 0x06;
constexpr uint8_t kDirectoryArea = 0x04;
constexpr uint8_t kFailAllowed = 0x08;
constexpr uint8_t kRetryAllowed = 0x10;
constexpr uint8_t kIgnoreAllowed = 0x20;
constexpr uint16_t kFirstCriticalExtendedError = 19;

// A close writes the file's directory entry.
bool writesToDisk(uint8_t function) {
  return function == platform::kWriteFunction || function == platform::kCreateFunction ||
         function == platform::kCloseFunction || function == platform::kDeleteFunction ||
         function == platform::kRenameFunction || function == platform::kCreateNewFunction ||
         function == platform::kCreateTemporaryFunction;
}

bool planCounts(const FaultPlan& plan, uint8_t function, uint16_t cx) {
  // A short write goes by AH and CX and ignores plan.function; a write of zero bytes is passed
  // over because it has no byte to hold back.
  if (plan.kind == FaultKind::kShortWrite) return function == platform::kWriteFunction && cx > 0;
  return plan.anyCall ? dosCanFail(function) : function == plan.function;
}

}  // namespace

bool strikes(const FaultPlan& plan, FaultProgress& progress, uint16_t ax, uint16_t cx) {
  const uint8_t function = static_cast<uint8_t>(ax >> 8);
  if (plan.kind == FaultKind::kNone || progress.struck || !planCounts(plan, function, cx)) {
    return false;
  }
  // Counting before comparing makes nth start at 1; after the strike the early return above
  // freezes the count.
  ++progress.matched;
  progress.struck = progress.matched == plan.nth;
  return progress.struck;
}

uint16_t shortWriteBytes(const FaultPlan& plan, uint16_t asked) {
  // Needs asked above 0, which strikes ensures for a short write; with 0, asked - 1 would wrap to
  // 65535.
  return plan.value < asked ? plan.value : static_cast<uint16_t>(asked - 1);
}

uint8_t criticalErrorFlags(uint8_t function, bool dos2) {
  const bool movesData =
      function == platform::kReadFunction || function == platform::kWriteFunction;
  uint8_t flags = movesData ? kDataArea : kDirectoryArea;
  if (writesToDisk(function)) flags |= kWriteBit;
  if (!dos2) flags |= kFailAllowed | kRetryAllowed | kIgnoreAllowed;
  return flags;
}

CriticalOutcome criticalOutcome(uint8_t answer, uint8_t flags, bool dos2) {
  switch (answer) {
    case 0:
      // With flags 0x0E an Ignore becomes Fail, since bit 3 is set and bit 5 is not; with 0x06 it
      // becomes Abort.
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
