// FAULT: an int 21h fault injector for the DOS test runs, resident once installed. It
// watches the next program DOS starts: fails one of its calls as its command line asks,
// logs every call, and can show it DOS 2.10. The command line: fault_plan.h.

#include "common/platform.h"
#include "platform/dos/com_program/segment_layout.h"
#include "platform/dos/host.h"
#include "platform/dos/machine/far_memory.h"
#include "tools/dos/fault_log.h"
#include "tools/dos/fault_plan.h"
#include "tools/dos/fault_resident.h"
#include "tools/dos/tool_support.h"

namespace kestrel {
namespace tools {
namespace {

constexpr char kCannotWrite[] = "FAULT: cannot write the log";

// The resident copy's state and this copy's lie at the same offset of their segments.
void copyState(uint16_t fromSegment, uint16_t toSegment, uint16_t bytes) {
  const uint16_t offset = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&residentState));
  for (uint16_t i = 0; i < bytes; ++i) {
    const uint16_t at = static_cast<uint16_t>(offset + i);
    platform::pokeByte(toSegment, at, platform::peekByte(fromSegment, at));
  }
}

[[noreturn]] void arm(const FaultPlan& plan, uint16_t resident) {
  const uint16_t here = platform::programSegment();
  if (resident == 0) {
    residentState = armedState(plan);
    installInjector();
    const uint32_t bytes = reinterpret_cast<uintptr_t>(__bss_end);
    platform::endProgramStayingResident(static_cast<uint16_t>((bytes + 15) / 16));
  }
  // The phase goes last: the resident copy sees no half-made plan.
  residentState = armedState(plan);
  residentState.phase = Phase::kIdle;
  copyState(here, resident, sizeof residentState);
  residentState.phase = Phase::kWaitingForExec;
  copyState(here, resident, sizeof residentState.phase);
  platform::endProgram();
}

void writeLog(TextView name, uint16_t resident) {
  if (resident == 0) endWithComplaint("FAULT: not installed");
  copyState(resident, platform::programSegment(), sizeof residentState);
  DosName fileName;
  uint16_t handle = 0;
  if (makeDosName(name, fileName) != FileError::kNone ||
      !platform::createFile(fileName.zeroEnded(), &handle).ok()) {
    endWithComplaint("FAULT: cannot create the log");
  }
  const FaultLog& log = residentState.log;
  char line[kLongestLogLine + 2];
  for (uint16_t i = 0; i < log.count; ++i) {
    uint16_t length = formatLogEntry(log.entries[i], line);
    line[length++] = '\r';
    line[length++] = '\n';
    writeExactly(handle, line, length, kCannotWrite);
  }
  if (log.lost != 0) writeExactly(handle, "lost\r\n", 6, kCannotWrite);
  if (!platform::closeHandle(handle).ok()) endWithComplaint(kCannotWrite);
}

}  // namespace

void runTool() {
  FaultCommand command;
  TextView wrong = parseFaultCommand(toolArguments(), command);
  if (wrong.length != 0) endWithComplaint(wrong);
  const uint16_t resident = residentSegment();
  if (command.writeLog) {
    writeLog(command.logName, resident);
    platform::endProgram();
  }
  arm(command.plan, resident);
}

}  // namespace tools
}  // namespace kestrel
