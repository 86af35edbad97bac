#include "tools/dos/fault_resident.h"

#include <stddef.h>

#include "platform/dos/calls/dos_functions.h"
#include "platform/dos/calls/software_interrupt.h"
#include "platform/dos/interrupts/interrupt_vectors.h"
#include "platform/dos/machine/far_memory.h"

// The registers of an int 21h call, as fault_entry.S saves and restores them.
struct CallRegisters {
  // Nine words come before flags, which puts it at byte 18. A change of order or size here needs
  // the same change in fault_entry.S.
  uint16_t ax, bx, cx, dx, si, di, bp, ds, es, flags;
};
static_assert(offsetof(CallRegisters, flags) == 18, "fault_entry.S takes this layout");

extern "C" {
void faultDosEntry();       // the int 21h handler: saves the call, runs handleDosCall
void callPreviousDos();     // dosRequest done by the DOS found at installation
void raiseCriticalError();  // int 24h with criticalAx and criticalDi; answer in criticalAnswer

CallRegisters callerRegisters;
CallRegisters dosRequest;
kestrel::platform::FarPointer previousDos;
uint16_t criticalAx;
uint16_t criticalDi;
uint8_t criticalAnswer;
}

namespace kestrel {
namespace tools {

ResidentState residentState;

namespace {

enum Disposition : uint8_t { kPassOn = 0, kReturnToCaller = 1 };

constexpr uint16_t kCarry = 0x0001;
constexpr uint8_t kQueryFunction = 0xFB;
constexpr uint16_t kQueryKey = 0x4B46;
constexpr uint16_t kQueryAnswer = 0x464B;
constexpr uint16_t kDos210 = 0x0A02;  // AL major 2, AH minor 10
// What 59h says of a struck call besides its code: class unknown, action abort, locus unknown.
constexpr uint16_t kClassAndAction = 0x0D04;
constexpr uint8_t kLocus = 0x01;

uint8_t zeroes[256];  // a write's filler after Ignore

uint8_t functionOf(const CallRegisters& call) { return platform::highByte(call.ax); }
bool failed(const CallRegisters& call) { return (call.flags & kCarry) != 0; }

bool endsProgram(uint8_t function) {
  return function == platform::kTerminateFunction || function == platform::kStayResidentFunction ||
         function == platform::kEndFunction;
}

void performCall(CallRegisters& call) {
  // callPreviousDos takes no arguments, so the registers travel through the global both ways.
  // Afterwards the call holds DOS's answer, flags included.
  dosRequest = call;
  callPreviousDos();
  call = dosRequest;
}

void failCall(CallRegisters& call, uint16_t error) {
  call.ax = error;
  call.flags |= kCarry;
}

void copyName(const CallRegisters& call, char* name) {
  // Copies at most 19 bytes. The entry's name starts as zeroes, so the twentieth stays zero and
  // ends a name that was cut.
  for (uint16_t i = 0; i + 1 < kLoggedNameBytes; ++i) {
    name[i] = static_cast<char>(platform::peekByte(call.ds, static_cast<uint16_t>(call.dx + i)));
    if (name[i] == '\0') return;
  }
}

void logCall(const CallRegisters& asked, LogEvent event, uint16_t result, uint8_t answer = 0) {
  LogEntry* entry = nextLogEntry(residentState.log);
  if (entry == nullptr) return;
  *entry = LogEntry{asked.ax, asked.bx, asked.cx, result, event, answer, {}};
  const uint8_t function = functionOf(asked);
  if (function == platform::kCreateFunction || function == platform::kOpenFunction) {
    copyName(asked, entry->name);
  }
}

uint8_t currentDrive() {
  CallRegisters ask = callerRegisters;
  ask.ax = platform::wordOf(platform::kCurrentDriveFunction, 0);
  performCall(ask);
  return platform::lowByte(ask.ax);
}

// The call done as DOS does it after Ignore: a write stores filler, a read hands filler.
void doWithFiller(CallRegisters& call) {
  const uint8_t function = functionOf(call);
  if (function == platform::kWriteFunction && call.cx > 0) {
    CallRegisters piece = call;
    uint16_t stored = 0;
    do {
      piece.ax = call.ax;
      piece.ds = platform::programSegment();
      piece.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(zeroes));
      uint16_t left = static_cast<uint16_t>(call.cx - stored);
      piece.cx = left < sizeof zeroes ? left : sizeof zeroes;
      performCall(piece);
      if (!failed(piece)) stored = static_cast<uint16_t>(stored + piece.ax);
    } while (!failed(piece) && piece.ax == piece.cx && stored < call.cx);
    call.flags = piece.flags;
    call.ax = failed(piece) ? piece.ax : stored;
    return;
  }
  performCall(call);
  if (function == platform::kReadFunction && !failed(call)) {
    for (uint16_t i = 0; i < call.ax; ++i) {
      platform::pokeByte(call.ds, static_cast<uint16_t>(call.dx + i), 0);
    }
  }
}

uint8_t raiseCritical(CallRegisters& call, const CallRegisters& asked) {
  ResidentState& state = residentState;
  const uint8_t flags = criticalErrorFlags(functionOf(call), state.plan.dos2);
  criticalAx = platform::wordOf(flags, currentDrive());
  criticalDi = state.plan.value;
  raiseCriticalError();
  const uint8_t answer = criticalAnswer;
  switch (criticalOutcome(answer, flags, state.plan.dos2)) {
    case CriticalOutcome::kIgnore:
      doWithFiller(call);
      logCall(asked, LogEvent::kIgnored, call.ax, answer);
      return kReturnToCaller;
    case CriticalOutcome::kRetry:
      performCall(call);
      logCall(asked, LogEvent::kRetried, call.ax, answer);
      return kReturnToCaller;
    case CriticalOutcome::kFail:
      failCall(call, kFailedOnCriticalError);
      state.pendingExtendedError = extendedErrorForCritical(state.plan.value);
      logCall(asked, LogEvent::kFailedCritical, call.ax, answer);
      return kReturnToCaller;
    case CriticalOutcome::kAbort:
      break;
  }
  // DOS ends the program as though it had asked to end.
  logCall(asked, LogEvent::kAborted, 0, answer);
  state.phase = Phase::kFinished;
  call.ax = platform::wordOf(platform::kEndFunction, 0);
  return kPassOn;
}

uint8_t strike(CallRegisters& call, const CallRegisters& asked) {
  ResidentState& state = residentState;
  switch (state.plan.kind) {
    case FaultKind::kDosError:
      // DOS never sees this call, so nothing on the disk changes.
      failCall(call, state.plan.value);
      state.pendingExtendedError = state.plan.value;
      logCall(asked, LogEvent::kFailed, call.ax);
      return kReturnToCaller;
    case FaultKind::kShortWrite:
      call.cx = shortWriteBytes(state.plan, asked.cx);
      performCall(call);
      // The caller gets its own count back in CX; only AX shows that fewer bytes were stored.
      call.cx = asked.cx;
      // DOS may still fail the shortened write, and the log then says so.
      logCall(asked, failed(call) ? LogEvent::kRefused : LogEvent::kShortWrite, call.ax);
      return kReturnToCaller;
    case FaultKind::kCriticalError:
      return raiseCritical(call, asked);
    case FaultKind::kNone:
      break;
  }
  return kPassOn;
}

// Answers what DOS 2 and a struck call change: the version, and function 59h.
bool answeredHere(CallRegisters& call, const CallRegisters& asked) {
  ResidentState& state = residentState;
  const uint8_t function = functionOf(call);
  if (state.plan.dos2 && function == platform::kVersionFunction) {
    call.ax = kDos210;
    call.bx = 0;
    call.cx = 0;
    call.flags &= static_cast<uint16_t>(~kCarry);
    logCall(asked, LogEvent::kVersion, call.ax);
    return true;
  }
  if (function != platform::kExtendedErrorFunction) return false;
  if (state.plan.dos2) {
    call.ax &= 0xFF00;  // DOS 2 answers a function it does not know with AL 0
    logCall(asked, LogEvent::kUnknown, call.ax);
    return true;
  }
  if (state.pendingExtendedError == 0) return false;
  call.ax = state.pendingExtendedError;
  call.bx = kClassAndAction;
  call.cx = platform::wordOf(kLocus, platform::lowByte(call.cx));
  logCall(asked, LogEvent::kExtendedError, call.ax);
  return true;
}

uint8_t handleArmedCall(CallRegisters& call) {
  ResidentState& state = residentState;
  const CallRegisters asked = call;
  const uint8_t function = functionOf(call);
  if (endsProgram(function)) {
    logCall(asked, LogEvent::kExit,
            function == platform::kTerminateFunction ? 0 : platform::lowByte(call.ax));
    state.phase = Phase::kFinished;
    return kPassOn;
  }
  // The program it starts makes its calls through here again.
  if (function == platform::kExecFunction) return kPassOn;
  if (answeredHere(call, asked)) return kReturnToCaller;
  if (function != platform::kExtendedErrorFunction) state.pendingExtendedError = 0;
  if (strikes(state.plan, state.progress, call.ax, call.cx)) return strike(call, asked);
  performCall(call);
  logCall(asked, failed(call) ? LogEvent::kRefused : LogEvent::kDone, call.ax);
  return kReturnToCaller;
}

void answerQuery(CallRegisters& call) {
  call.ax = kQueryAnswer;
  // The offset and size let the asking copy check that the resident one has the same layout; the
  // segment tells it where to find the state.
  call.bx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&residentState));
  call.cx = sizeof residentState;
  call.dx = platform::programSegment();
  call.flags &= static_cast<uint16_t>(~kCarry);
}

}  // namespace

ResidentState armedState(const FaultPlan& plan) {
  // The zeroed state starts with no progress, no pending error and an empty log.
  ResidentState state{};
  state.phase = Phase::kWaitingForExec;
  state.plan = plan;
  return state;
}

void installInjector() {
  previousDos = platform::interruptVector(platform::kDosInterrupt);
  platform::setInterruptVector(platform::kDosInterrupt, platform::ownHandler(faultDosEntry));
}

uint16_t residentSegment() {
  platform::Registers registers{platform::wordOf(kQueryFunction, 0), kQueryKey, 0, 0};
  (void)platform::callDos(registers);
  // All three must match. Another offset or size would mean a different build, whose state could
  // not be reached at this copy's offsets.
  const bool same =
      registers.ax == kQueryAnswer && registers.cx == sizeof residentState &&
      registers.bx == static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&residentState));
  return same ? registers.dx : 0;
}

}  // namespace tools
}  // namespace kestrel

// Called by faultDosEntry on the injector's own stack, with DS and ES its own; kPassOn
// sends the call on to DOS as it came, anything else returns callerRegisters to it.
extern "C" uint8_t handleDosCall() {
  using namespace kestrel::tools;
  CallRegisters& call = callerRegisters;
  if (functionOf(call) == kQueryFunction && call.bx == kQueryKey) {
    answerQuery(call);
    return kReturnToCaller;
  }
  switch (residentState.phase) {
    case Phase::kWaitingForExec:
      if (call.ax == kestrel::platform::wordOf(kestrel::platform::kExecFunction, 0)) {
        residentState.phase = Phase::kArmed;
      }
      return kPassOn;
    case Phase::kArmed:
      return handleArmedCall(call);
    default:
      return kPassOn;
  }
}
