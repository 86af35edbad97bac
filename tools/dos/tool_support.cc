#include "tools/dos/tool_support.h"

#include "common/platform.h"
#include "platform/dos/com_program/command_tail.h"
#include "platform/dos/host.h"

namespace kestrel {
namespace tools {
namespace {

constexpr uint16_t kStandardError = 2;
constexpr uint8_t kFailureStatus = 1;
constexpr uint16_t kCommandTailInPsp = 0x80;

// The PSP starts the program's segment; an address GCC cannot see through, as it
// would take a small constant for a null pointer's neighbourhood.
const uint8_t* commandTailInPsp() {
  const uint8_t* tail;
  asm("movl %1, %0" : "=r"(tail) : "i"(static_cast<uint32_t>(kCommandTailInPsp)));
  return tail;
}

void writeToStandardError(TextView text) {
  // The result is dropped because the caller ends the program with a failure status whether or not
  // the message got out.
  uint16_t written = 0;
  (void)platform::writeHandle(kStandardError, text.data, text.length, &written);
}

}  // namespace

TextView toolArguments() { return platform::commandTailText(commandTailInPsp()); }

void endWithComplaint(TextView message) {
  writeToStandardError(message);
  writeToStandardError("\r\n");
  platform::endProgramWithStatus(kFailureStatus);
}

uint16_t openArgumentFile(FileUse use, TextView usage, TextView failure) {
  DosName name;
  if (makeDosName(platform::firstWord(toolArguments()), name) != FileError::kNone) {
    endWithComplaint(usage);
  }
  uint16_t handle = 0;
  platform::DosStatus status =
      use == FileUse::kCreate
          ? platform::createFile(name.zeroEnded(), &handle)
          : platform::openFile(name.zeroEnded(), platform::Access::kReadOnly, &handle);
  if (!status.ok()) endWithComplaint(failure);
  return handle;
}

void readExactly(uint16_t handle, void* buffer, uint16_t count, TextView failure) {
  uint16_t read = 0;
  // DOS reports success for a read cut short by the end of the file, so the count is compared as
  // well.
  if (!platform::readHandle(handle, buffer, count, &read).ok() || read != count) {
    endWithComplaint(failure);
  }
}

void writeExactly(uint16_t handle, const void* bytes, uint16_t count, TextView failure) {
  uint16_t written = 0;
  // A full disk likewise shows only as a short count, not as an error.
  if (!platform::writeHandle(handle, bytes, count, &written).ok() || written != count) {
    endWithComplaint(failure);
  }
}

}  // namespace tools
}  // namespace kestrel
