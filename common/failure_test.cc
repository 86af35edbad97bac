/*
 * Checks the number behind each failure code against a hand-written table, so that renumbering an
 * enumerator fails here before it changes the "Error N" a user sees.
 */
#include "common/failure.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// The loop sees just the rows listed, so a code added to the enum needs its own row.
TEST(FileErrorTest, TheNumberShownForEachCodeStaysAsWritten) {
  const struct {
    FileError code;
    uint16_t shown;
  } cases[] = {
      {FileError::kNone, 0},
      {FileError::kArgumentOutOfRange, 5},
      {FileError::kOverflow, 6},
      {FileError::kOutOfMemory, 7},
      {FileError::kTextTooLong, 15},
      {FileError::kOutOfPaper, 27},
      {FileError::kInternalError, 51},
      {FileError::kBadFileNumber, 52},
      {FileError::kFileNotFound, 53},
      {FileError::kBadFileMode, 54},
      {FileError::kFileAlreadyOpen, 55},
      {FileError::kDeviceIoError, 57},
      {FileError::kDiskFull, 61},
      {FileError::kInputPastEnd, 62},
      {FileError::kBadFileName, 64},
      {FileError::kTooManyFiles, 67},
      {FileError::kDeviceUnavailable, 68},
      {FileError::kPermissionDenied, 70},
      {FileError::kDiskNotReady, 71},
      {FileError::kDiskMediaError, 72},
      {FileError::kRenameAcrossDisks, 74},
      {FileError::kPathFileAccessError, 75},
      {FileError::kPathNotFound, 76},
      {FileError::kMemoryChainFailure, 241},
  };
  // EXPECT_EQ carries on after a mismatch, so one run reports every wrong row; the expected
  // number, unique in the table, tells which.
  for (const auto& c : cases) EXPECT_EQ(codeOf(c.code), c.shown);
}

}  // namespace
}  // namespace kestrel
