#ifndef KESTREL_TOOLS_DOS_FAULT_RESIDENT_H_
#define KESTREL_TOOLS_DOS_FAULT_RESIDENT_H_

// The injector as it stays in memory: its int 21h handler and its state. FAULT's later
// runs find the resident copy through a query of their own and change its state there;
// the copies are one program, so the state lies at the same offset in both.

#include <stdint.h>

#include "tools/dos/fault_decision.h"
#include "tools/dos/fault_log.h"
#include "tools/dos/fault_plan.h"

namespace kestrel {
namespace tools {

enum class Phase : uint8_t {
  kIdle,
  kWaitingForExec,  // the next program DOS starts is the one to watch
  kArmed,           // its calls are counted, struck and logged
  kFinished,        // it has ended
};

struct ResidentState {
  Phase phase;
  FaultPlan plan;
  FaultProgress progress;
  uint16_t pendingExtendedError;  // what 59h answers after a struck call; 0 for none
  FaultLog log;
};

extern ResidentState residentState;

// A state that waits for the next program, with `plan` and an empty log.
ResidentState armedState(const FaultPlan& plan);

// Points int 21h at the handler of this copy.
void installInjector();

// The segment of the resident copy; 0 when none is installed.
uint16_t residentSegment();

}  // namespace tools
}  // namespace kestrel

#endif  // KESTREL_TOOLS_DOS_FAULT_RESIDENT_H_
