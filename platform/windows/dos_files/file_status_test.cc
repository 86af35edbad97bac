/*
 * Checks two decisions against tables of inputs and expected answers: the DOS status for a Windows
 * error number, and whether a handle's type and attributes make it a plain disk file. The values
 * go straight to the functions, so no file is opened and no call has to fail first.
 */
#include "platform/windows/dos_files/file_status.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

// The rows cover each range of numbers: those below 90 outside 19 to 31 pass through unchanged,
// and 19 to 31 become critical errors counted from 19, so ERROR_NOT_READY, 21, gives 2. Larger
// ones are mapped singly; ERROR_IO_DEVICE has no case of its own and falls to the general failure,
// 12.
TEST(StatusForWindowsErrorTest, DosNumbersBelowNinetyCriticalErrorsAndWindowsOwn) {
  const struct {
    DWORD error;
    DosStatus::Kind kind;
    uint16_t number;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, DosStatus::kDosError, 2},
      {ERROR_PATH_NOT_FOUND, DosStatus::kDosError, 3},
      {ERROR_ACCESS_DENIED, DosStatus::kDosError, 5},
      {ERROR_INVALID_DRIVE, DosStatus::kDosError, 15},
      {ERROR_SHARING_VIOLATION, DosStatus::kDosError, 32},
      {ERROR_LOCK_VIOLATION, DosStatus::kDosError, 33},
      {ERROR_HANDLE_DISK_FULL, DosStatus::kDosError, 39},
      {ERROR_WRITE_PROTECT, DosStatus::kCriticalError, 0},
      {ERROR_NOT_READY, DosStatus::kCriticalError, 2},
      {ERROR_GEN_FAILURE, DosStatus::kCriticalError, 12},
      {ERROR_INVALID_NAME, DosStatus::kDosError, 3},
      {ERROR_FILENAME_EXCED_RANGE, DosStatus::kDosError, 3},
      {ERROR_DIRECTORY, DosStatus::kDosError, 3},
      {ERROR_DISK_FULL, DosStatus::kDosError, 5},
      {ERROR_CANT_ACCESS_FILE, DosStatus::kDosError, 5},
      {ERROR_IO_DEVICE, DosStatus::kCriticalError, 12},
  };
  for (const auto& c : cases) {
    const DosStatus status = statusForWindowsError(c.error);
    EXPECT_EQ(status.kind, c.kind) << c.error;
    EXPECT_EQ(status.number, c.number) << c.error;
  }
}

// Wine makes no reparse point, so the decision is tried on what Windows would report.
TEST(PlainDiskFileTest, OnlyAPlainFileIsWrittenALinkIsStillRead) {
  const struct {
    DWORD type, attributes;
    bool read, written;
  } cases[] = {
      {FILE_TYPE_DISK, FILE_ATTRIBUTE_NORMAL, true, true},
      {FILE_TYPE_DISK, FILE_ATTRIBUTE_ARCHIVE, true, true},
      {FILE_TYPE_DISK, FILE_ATTRIBUTE_REPARSE_POINT, true, false},  // symbolic link, junction
      {FILE_TYPE_DISK, FILE_ATTRIBUTE_READONLY, true, false},
      {FILE_TYPE_DISK, FILE_ATTRIBUTE_DIRECTORY, false, false},
      {FILE_TYPE_DISK, FILE_ATTRIBUTE_DEVICE, false, false},
      {FILE_TYPE_CHAR, FILE_ATTRIBUTE_NORMAL, false, false},  // CON, NUL, a COM port
      {FILE_TYPE_PIPE, FILE_ATTRIBUTE_NORMAL, false, false},
      {FILE_TYPE_UNKNOWN, FILE_ATTRIBUTE_NORMAL, false, false},
  };
  // Each row is asked twice, because a reparse point or a read-only file is accepted for reading
  // and refused for writing.
  for (const auto& c : cases) {
    EXPECT_EQ(isPlainDiskFile(c.type, c.attributes, false), c.read)
        << c.type << " " << c.attributes;
    EXPECT_EQ(isPlainDiskFile(c.type, c.attributes, true), c.written)
        << c.type << " " << c.attributes;
  }
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
