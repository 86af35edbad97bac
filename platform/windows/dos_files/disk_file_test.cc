#include "platform/windows/dos_files/disk_file.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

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
