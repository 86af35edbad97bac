/*
 * Offers the DOS file functions as calls that return a DosStatus. Each one loads a Registers block
 * in the order AX, BX, CX, DX and passes it to callDosFunction(), which makes the call and settles
 * which error, if any, to report. That choice depends on dosMajorVersion, so noteDosVersion() has
 * to run before the first file call.
 */
#include "common/platform.h"
#include "platform/dos/calls/dos_functions.h"
#include "platform/dos/calls/software_interrupt.h"
#include "platform/dos/host.h"
#include "platform/dos/interrupts/interrupt_handlers.h"

namespace kestrel {
namespace platform {
namespace {

constexpr uint8_t kFirstVersionWithExtendedErrors = 3;
constexpr uint16_t kHighestVersion2Error = 19;
constexpr uint8_t kGetDeviceInformation = 0x00;  // of function 44h

// While this is still 0, failures are reported the DOS 2 way, from AX alone.
uint8_t dosMajorVersion = 0;

// A .COM program has one segment, so the low 16 bits of an address are all DOS needs beside DS.
uint16_t nearAddress(const void* pointer) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

// Function 59h loses CL, DX, SI, DI, BP, DS and ES besides what it returns.
uint16_t extendedError() {
  uint16_t error = wordOf(kExtendedErrorFunction, 0);
  uint16_t level = 0;  // BX 0: the current DOS version's own error numbers
  // DS and ES must be the program's again before compiled code goes on, so they are saved on the
  // stack around the call.
  asm volatile(
      "pushl %%ebp\n\tpushl %%esi\n\tpushl %%edi\n\tpushw %%ds\n\tpushw %%es\n\t"
      "int $0x21\n\t"
      "popw %%es\n\tpopw %%ds\n\tpopl %%edi\n\tpopl %%esi\n\tpopl %%ebp"
      : "+a"(error), "+b"(level)
      :
      : "ecx", "edx", "memory", "cc");
  return error;
}

// A noted critical error fails the call even when DOS reports success, as it does
// after Ignore, the only answer DOS 2 and some errors allow.
DosStatus callDosFunction(Registers& registers) {
  // Cleared first, so that an error noted during an earlier call is not charged to this one.
  criticalErrorNoted = 0;
  bool failed = callDos(registers);
  if (criticalErrorNoted) return DosStatus::criticalError(criticalErrorCode);
  if (!failed) return DosStatus::success();
  if (dosMajorVersion >= kFirstVersionWithExtendedErrors) {
    // Asked at once, because DOS describes the latest failure and another call in between could
    // replace it.
    return DosStatus::dosError(extendedError());
  }
  uint16_t error = registers.ax;
  // Codes above 19 are reported as 19: 30 becomes 19, while 5 stays 5.
  return DosStatus::dosError(error > kHighestVersion2Error ? kHighestVersion2Error : error);
}

}  // namespace

void noteDosVersion() {
  Registers registers{wordOf(kVersionFunction, 0), 0, 0, 0};
  (void)callDos(registers);
  // DOS returns the major version in AL and the minor one in AH.
  dosMajorVersion = lowByte(registers.ax);
}

DosStatus openFile(const char* name, Access access, uint16_t* handle) {
  // Sharing bits 0: compatibility mode.
  uint8_t mode = access == Access::kReadOnly ? 0 : 1;
  Registers registers{wordOf(kOpenFunction, mode), 0, 0, nearAddress(name)};
  DosStatus status = callDosFunction(registers);
  // On failure AX holds no handle, and the caller's variable keeps its old value.
  if (status.ok()) *handle = registers.ax;
  return status;
}

DosStatus createFile(const char* name, uint16_t* handle) {
  // CX 0 asks for a file without special attributes.
  Registers registers{wordOf(kCreateFunction, 0), 0, 0, nearAddress(name)};
  DosStatus status = callDosFunction(registers);
  if (status.ok()) *handle = registers.ax;
  return status;
}

DosStatus closeHandle(uint16_t handle) {
  Registers registers{wordOf(kCloseFunction, 0), handle, 0, 0};
  return callDosFunction(registers);
}

// Fewer bytes than asked for is still a success, and 0 bytes with success means the end of the
// file.
DosStatus readHandle(uint16_t handle, void* buffer, uint16_t count, uint16_t* bytesRead) {
  Registers registers{wordOf(kReadFunction, 0), handle, count, nearAddress(buffer)};
  DosStatus status = callDosFunction(registers);
  *bytesRead = status.ok() ? registers.ax : 0;
  return status;
}

// A full disk shows as a count below `count` with a successful status, so callers must compare the
// two. DOS takes a count of 0 as an order to cut or extend the file to the current position.
DosStatus writeHandle(uint16_t handle, const void* data, uint16_t count, uint16_t* bytesWritten) {
  Registers registers{wordOf(kWriteFunction, 0), handle, count, nearAddress(data)};
  DosStatus status = callDosFunction(registers);
  *bytesWritten = status.ok() ? registers.ax : 0;
  return status;
}

DosStatus seekHandle(uint16_t handle, int32_t offset, SeekFrom from, uint32_t* position) {
  uint32_t distance = static_cast<uint32_t>(offset);
  // The offset goes to DOS as CX:DX: -2 becomes FFFFh and FFFEh. The new position returns as
  // DX:AX, so 1 and 4 mean 65540.
  Registers registers{wordOf(kSeekFunction, static_cast<uint8_t>(from)), handle,
                      static_cast<uint16_t>(distance >> 16), static_cast<uint16_t>(distance)};
  DosStatus status = callDosFunction(registers);
  if (status.ok()) *position = (static_cast<uint32_t>(registers.dx) << 16) | registers.ax;
  return status;
}

DosStatus deviceInformation(uint16_t handle, uint16_t* information) {
  Registers registers{wordOf(kDeviceControlFunction, kGetDeviceInformation), handle, 0, 0};
  DosStatus status = callDosFunction(registers);
  // Bit 7 of this word tells a character device from a file.
  if (status.ok()) *information = registers.dx;
  return status;
}

// The longest name the file service ever handed DOS.
uint16_t longestName() { return 255; }

DosStatus deleteFile(const char* name) {
  Registers registers{wordOf(kDeleteFunction, 0), 0, 0, nearAddress(name)};
  return callDosFunction(registers);
}

}  // namespace platform
}  // namespace kestrel
