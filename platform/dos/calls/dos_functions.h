#ifndef KESTREL_PLATFORM_DOS_CALLS_DOS_FUNCTIONS_H_
#define KESTREL_PLATFORM_DOS_CALLS_DOS_FUNCTIONS_H_

// The DOS functions the programs, the DOS test tools and their tests name: the number
// each takes in AH when it is called through interrupt 21h. Their error numbers stand in
// common/platform.h, which every host reports.

#include <stdint.h>

namespace kestrel {
namespace platform {

constexpr uint8_t kDosInterrupt = 0x21;

constexpr uint8_t kTerminateFunction = 0x00;  // the first DOS's end, without a status
constexpr uint8_t kCurrentDriveFunction = 0x19;
constexpr uint8_t kSetVectorFunction = 0x25;
constexpr uint8_t kVersionFunction = 0x30;
constexpr uint8_t kStayResidentFunction = 0x31;
constexpr uint8_t kGetVectorFunction = 0x35;
constexpr uint8_t kMakeDirectoryFunction = 0x39;
constexpr uint8_t kCreateFunction = 0x3C;
constexpr uint8_t kOpenFunction = 0x3D;
constexpr uint8_t kCloseFunction = 0x3E;
constexpr uint8_t kReadFunction = 0x3F;
constexpr uint8_t kWriteFunction = 0x40;
constexpr uint8_t kDeleteFunction = 0x41;
constexpr uint8_t kSeekFunction = 0x42;
constexpr uint8_t kDeviceControlFunction = 0x44;  // IOCTL; AL the sub-function
constexpr uint8_t kExecFunction = 0x4B;
constexpr uint8_t kEndFunction = 0x4C;  // with the exit status in AL
constexpr uint8_t kFindFirstFunction = 0x4E;
constexpr uint8_t kFindNextFunction = 0x4F;
constexpr uint8_t kRenameFunction = 0x56;
constexpr uint8_t kFileTimeFunction = 0x57;
constexpr uint8_t kExtendedErrorFunction = 0x59;
constexpr uint8_t kCreateTemporaryFunction = 0x5A;
constexpr uint8_t kCreateNewFunction = 0x5B;
constexpr uint8_t kLockFunction = 0x5C;

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_DOS_CALLS_DOS_FUNCTIONS_H_
