/*
 * Exercises the text file service against real files in a scratch directory, then the error-code
 * and clock conversions on their own. The fixture's helpers write and read the files directly
 * through the host, while the calls under test go through one shared list of open files, so both
 * ends of each read or write are seen independently. Names go to the host helpers in upper case
 * and mostly to the service in mixed or lower case, which also tests the name conversion. The
 * conversion tests at the end need no fixture, since they pass numbers to plain functions.
 */
#include "common/text_file.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/extended_real_testing.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/text_views.h"

// In this file:
//   Reading: lines, their ends and their lengths, and a size asked between them.
//   Writing: exact bytes, whole lines, and a file emptied or made.
//   Names, numbers and modes: what an open or a call refuses.
//   DOS failures as codes: the code each DOS error and critical error gives.

namespace kestrel {
namespace {

using namespace std::string_literals;

// Each test runs in a fresh directory of its own.
class TextFileTest : public platform::ScratchDirectoryTest {
 protected:
  // FileService has no destructor, so the open records and their handles are given back only by
  // closing. Doing it here also covers a test that left early at a failed ASSERT.
  void TearDown() override {
    (void)closeAll(files_);
    ScratchDirectoryTest::TearDown();
  }

  // The name should be in upper case: makeDosName upper-cases a to z before the host sees a name,
  // but this helper does not go through it.
  void put(const std::string& name, const std::string& bytes) { makeFile(name, bytes); }
  std::string contents(const std::string& name) const { return contentOf(name); }

  // Asks the host for the name exactly as given, without makeDosName, so the case of the letters
  // counts wherever the host's file system tells cases apart.
  static bool exists(const std::string& name) {
    struct stat info;
    return stat(name.c_str(), &info) == 0;
  }

  // Every line up to the end, then the code the next readLine fails with.
  std::vector<std::string> readAll(const std::string& bytes, FileError* after) {
    // File number 1 and the name DATA are used again on each call, so the number must be free on
    // entry.
    put("DATA", bytes);
    std::vector<std::string> lines;
    EXPECT_EQ(openForInput(files_, 1, "data"), FileError::kNone);
    for (;;) {
      Result<bool> ended = atEndOfFile(files_, 1);
      EXPECT_TRUE(ended.ok());
      // EXPECT does not leave the function, so a failure has to break out here and after readLine.
      // An error that leaves the reading position where it was would otherwise repeat without end.
      if (!ended.ok() || ended.value) break;
      Result<Text> line = readLine(files_, 1);
      EXPECT_TRUE(line.ok()) << codeOf(line.error);
      if (!line.ok()) break;
      lines.push_back(str(line.value.view()));
    }
    *after = readLine(files_, 1).error;
    // Frees number 1 for the next call, which would otherwise fail with kFileAlreadyOpen.
    EXPECT_EQ(closeFile(files_, 1), FileError::kNone);
    return lines;
  }

  // The framework builds a new fixture object for each test, so the list starts empty and file
  // numbers can be reused between tests.
  FileService files_;
};

// ---- Reading --------------------------------------------------------------------

TEST_F(TextFileTest, ReadLineSplitsAtCarriageReturnsAndStopsAtEndOfData) {
  // With blocks of 128 bytes this line fills indexes 0 to 126 and the CR behind it lands on 127.
  // The look for an LF then has to load the block at position 128, while the finished line must
  // survive that load.
  const std::string blockLessOne(kBlockSize - 1, 'a');
  // An empty line and no line differ: CR LF alone gives one empty text, an empty file gives none.
  // In "\r\r\n" the first CR sees another CR, not an LF, and ends a line by itself. The 1Ah
  // literals are split because a hex escape would swallow the letters a to f behind it, and the s
  // suffix keeps the bytes that follow a NUL.
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"abc\r\n", {"abc"}},
      {"abc\ndef\r\n", {"abc\ndef"}},
      {"\r\r\n", {"", ""}},
      {"\r\n", {""}},
      {"abc", {"abc"}},
      {"", {}},
      {"abc\x1A"
       "def\r\n",
       {"abc"}},
      {"\x1A"
       "abc",
       {}},
      {"a\tb\0c\r\n"s, {"a\tb\0c"s}},                   // tab and NUL are data
      {blockLessOne + "\r\nb", {blockLessOne, "b"}},    // CR ends one block, LF starts the next
      {blockLessOne + "\rb\r\n", {blockLessOne, "b"}},  // a CR without LF ends the line too
      {std::string(kBlockSize, 'x') + "\r\n", {std::string(kBlockSize, 'x')}},
      {std::string(300, 'y'), {std::string(300, 'y')}},
      {"one\r\ntwo\n\r\n\r\nlast", {"one", "two\n", "", "last"}},
  };
  for (const auto& c : cases) {
    FileError after = FileError::kNone;
    EXPECT_EQ(readAll(c.bytes, &after), c.lines) << "bytes: " << c.bytes.size();
    // Holds for every case, also where the last line had no line end. A 1Ah is only peeked at and
    // never taken, so reading stays at the end however often it is tried.
    EXPECT_EQ(after, FileError::kInputPastEnd);
  }
}

TEST_F(TextFileTest, BatchLinesAlsoEndAtALoneLineFeed) {
  // CR LF must still count as one end: the CR branch takes the LF along, so "two" is not followed
  // by an empty line. The LF after "three" ends that line, and the CR LF behind it then gives the
  // one empty line.
  put("NIGHT.BAT", "one\ntwo\r\nthree\n\r\nlast");
  ASSERT_EQ(openForInput(files_, 1, "night.bat"), FileError::kNone);
  std::vector<std::string> lines;
  while (!atEndOfFile(files_, 1).value) {
    Result<Text> line = readLine(files_, 1, LineEnds::kCarriageReturnOrLineFeed);
    ASSERT_TRUE(line.ok());
    lines.push_back(str(line.value.view()));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "", "last"}));
}

TEST_F(TextFileTest, LinesUpToTheLongestTextAreRead) {
  // The first line has exactly 32750 bytes, and its CR is not appended, so it fits. The second has
  // 32751: its last byte makes append fail, and readLine passes that failure on instead of
  // returning a shortened line.
  put("LONG", std::string(kMaxTextLength, 'x') + "\r\n" + std::string(kMaxTextLength + 1, 'y'));
  ASSERT_EQ(openForInput(files_, 1, "LONG"), FileError::kNone);
  Result<Text> first = readLine(files_, 1);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.value.length(), kMaxTextLength);
  EXPECT_EQ(readLine(files_, 1).error, FileError::kTextTooLong);
}

TEST_F(TextFileTest, SizeComesFromTheFileSystemWithoutDisturbingTheReading) {
  // 7 bytes for the first line and 8 for the second, line ends included, make 15. All of them are
  // in the block that the open reads at once.
  put("LIST", "first\r\nsecond\r\n");
  ASSERT_EQ(openForInput(files_, 1, "list"), FileError::kNone);
  Result<Real> size = sizeOf(files_, 1);
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(size.value, Real(15));
  EXPECT_EQ(str(readLine(files_, 1).value.view()), "first");
  // The temporary stream closes at the end of the statement, so the 7 new bytes are in the file
  // before the size is asked, giving 22. The reader still holds a block of 15 bytes; once these
  // are used up it seeks to position 15 and finds the third line there, although sizeOf moved the
  // host's position in between.
  std::ofstream("LIST", std::ios::app) << "third\r\n";
  EXPECT_EQ(sizeOf(files_, 1).value, Real(22));
  EXPECT_EQ(str(readLine(files_, 1).value.view()), "second");
  EXPECT_EQ(str(readLine(files_, 1).value.view()), "third");
}

// ---- Writing --------------------------------------------------------------------

TEST_F(TextFileTest, WritingPutsOutExactBytesWithLineEnds) {
  ASSERT_EQ(openForOutput(files_, 2, "ErrList.tmp"), FileError::kNone);
  EXPECT_EQ(writeLine(files_, 2, "nightly.BAT"), FileError::kNone);
  EXPECT_EQ(writeLine(files_, 2, ""), FileError::kNone);
  // A number is written with a space on either side. The lines so far take 13 and 2 bytes, this
  // one 9 and the next 5, which gives the size of 29 expected below.
  EXPECT_EQ(writeNumber(files_, 2, 86399), FileError::kNone);
  EXPECT_EQ(writeNumber(files_, 2, 0), FileError::kNone);
  // The host has every line at once, and shows the file whole when it is closed.
  EXPECT_EQ(sizeOf(files_, 2).value, Real(29));
  EXPECT_FALSE(exists("ERRLIST.TMP"));
  EXPECT_EQ(closeFile(files_, 2), FileError::kNone);
  EXPECT_EQ(contents("ERRLIST.TMP"), "nightly.BAT\r\n\r\n 86399 \r\n 0 \r\n");
  // The name was upper-cased, not kept beside the form the caller gave.
  EXPECT_FALSE(exists("ErrList.tmp"));
}

TEST_F(TextFileTest, LinesOfEveryLengthGoOutWhole) {
  // 126 bytes plus CR LF fill the 128-byte block exactly and go out in one write. From 127 bytes
  // on, the text and its line end are written separately.
  ASSERT_EQ(openForOutput(files_, 2, "LINES"), FileError::kNone);
  std::string expected;
  // Around the longest line whose line end still fits the block.
  const size_t lengths[] = {
      kBlockSize - 3u, kBlockSize - 2u, kBlockSize - 1u, kBlockSize, 300, 32750};
  for (size_t length : lengths) {
    // The letter changes with the length, 125 giving v and 126 giving w. Short lines are all
    // assembled in the same block, so bytes left over from an earlier line would show in the
    // comparison.
    const std::string line(length, static_cast<char>('a' + length % 26));
    EXPECT_EQ(writeLine(files_, 2, view(line)), FileError::kNone) << length;
    expected += line + "\r\n";
  }
  EXPECT_EQ(closeFile(files_, 2), FileError::kNone);
  EXPECT_EQ(contents("LINES"), expected);
}

TEST_F(TextFileTest, OutputEmptiesAnExistingFileAndCreatesAMissingOne) {
  // The old content is longer than what is written next, so a file that was overwritten without
  // being emptied first would keep a visible tail.
  put("BATSTART", "a much longer earlier content\r\n");
  ASSERT_EQ(openForOutput(files_, 1, "batstart"), FileError::kNone);
  ASSERT_EQ(writeNumber(files_, 1, 5), FileError::kNone);
  ASSERT_EQ(closeAll(files_), FileError::kNone);
  EXPECT_EQ(contents("BATSTART"), " 5 \r\n");

  // Here the first attempt to open reports file not found, and only that answer leads to creating
  // the file. It stays, empty, even though no line was written.
  ASSERT_EQ(openForOutput(files_, 1, "new.txt"), FileError::kNone);
  ASSERT_EQ(closeAll(files_), FileError::kNone);
  EXPECT_TRUE(exists("NEW.TXT"));
  EXPECT_EQ(contents("NEW.TXT"), "");
}

// ---- Names, numbers and modes ---------------------------------------------------

TEST_F(TextFileTest, ReadOnlyFileIsRefusedAndKept) {
  put("BATSTART", " 7 \r\n");
  ASSERT_EQ(chmod("BATSTART", 0444), 0);
  // Access denied is not file not found, so the open returns before the steps that create, empty
  // or delete a file.
  EXPECT_EQ(openForOutput(files_, 1, "batstart"), FileError::kPathFileAccessError);
  EXPECT_EQ(contents("BATSTART"), " 7 \r\n");
  EXPECT_EQ(openForInput(files_, 1, "batstart"), FileError::kNone);  // the number was free
}

TEST_F(TextFileTest, OpeningChecksNameAndNumber) {
  put("A.TXT", "x");
  const struct {
    const char* name;
    FileError expected;
  } cases[] = {
      {"", FileError::kBadFileName},
      {"A*.TXT", FileError::kBadFileName},
      {"?.TXT", FileError::kBadFileName},
      {"missing.txt", FileError::kFileNotFound},
      {"nodir\\a.txt", FileError::kPathNotFound},
  };
  // Each round uses number 1 again, which works because a failed open releases its record without
  // entering it in the list.
  for (const auto& c : cases) {
    EXPECT_EQ(openForInput(files_, 1, view(c.name)), c.expected) << c.name;
    // A missing file is no failure for output: the open would create it and hold number 1 for the
    // rounds that follow.
    if (c.expected != FileError::kFileNotFound) {
      EXPECT_EQ(openForOutput(files_, 1, view(c.name)), c.expected) << c.name;
    }
  }
  EXPECT_FALSE(exists("MISSING.TXT"));
  ASSERT_EQ(openForInput(files_, 1, "a.txt"), FileError::kNone);
  EXPECT_EQ(openForInput(files_, 1, "a.txt"), FileError::kFileAlreadyOpen);
  // The number is checked before the host is asked for anything, so the refused open must not
  // leave B.TXT behind.
  EXPECT_EQ(openForOutput(files_, 1, "b.txt"), FileError::kFileAlreadyOpen);
  EXPECT_FALSE(exists("B.TXT"));
}

TEST_F(TextFileTest, OperationsCheckNumberAndMode) {
  EXPECT_EQ(readLine(files_, 3).error, FileError::kBadFileNumber);
  EXPECT_EQ(atEndOfFile(files_, 3).error, FileError::kBadFileNumber);
  EXPECT_EQ(sizeOf(files_, 3).error, FileError::kBadFileNumber);
  EXPECT_EQ(writeLine(files_, 3, "x"), FileError::kBadFileNumber);
  EXPECT_EQ(writeNumber(files_, 3, 1), FileError::kBadFileNumber);
  EXPECT_EQ(closeFile(files_, 3), FileError::kNone);

  put("IN", "x\r\n");
  ASSERT_EQ(openForInput(files_, 1, "in"), FileError::kNone);
  ASSERT_EQ(openForOutput(files_, 2, "out"), FileError::kNone);
  EXPECT_EQ(writeLine(files_, 1, "x"), FileError::kBadFileMode);
  EXPECT_EQ(writeNumber(files_, 1, 1), FileError::kBadFileMode);
  EXPECT_EQ(readLine(files_, 2).error, FileError::kBadFileMode);
  // The mode matters here because OUT is a disk file; a device of the service's own answers true
  // in either mode.
  EXPECT_EQ(atEndOfFile(files_, 2).error, FileError::kBadFileMode);
  EXPECT_EQ(contents("IN"), "x\r\n");
}

TEST_F(TextFileTest, DeviceNamesTouchNoDiskFile) {
  // Only the prefix decides, after upper-casing: whatever follows "NULL:" is ignored.
  ASSERT_EQ(openForOutput(files_, 1, "null:report"), FileError::kNone);
  EXPECT_EQ(writeLine(files_, 1, "dropped"), FileError::kNone);
  EXPECT_EQ(sizeOf(files_, 1).value, Real(0));
  ASSERT_EQ(openForInput(files_, 2, "com1:"), FileError::kNone);
  EXPECT_TRUE(atEndOfFile(files_, 2).value);
  EXPECT_EQ(readLine(files_, 2).error, FileError::kInputPastEnd);
  EXPECT_EQ(closeAll(files_), FileError::kNone);
  // The names in these tests are relative to the current directory, so listing it, hidden entries
  // included, shows a stray file under any name.
  EXPECT_EQ(system("test -z \"$(ls -A)\""), 0) << "a disk file was created";
}

// A name is never cut to fit: a cut one could name another file.
TEST_F(TextFileTest, LongNamesAreNeverCut) {
  // One byte past the limit, so makeDosName refuses it before any host call.
  const std::string tooLong(platform::longestName() + 1u, 'n');
  EXPECT_EQ(openForOutput(files_, 1, view(tooLong)), FileError::kBadFileName);
  EXPECT_EQ(openForInput(files_, 1, view(tooLong)), FileError::kBadFileName);
  // Longer than a file name may be: the host refuses it as it stands.
  const std::string longFileName(300, 'n');
  // This length passes makeDosName, and the refusal comes from the host. As it is not file not
  // found, no attempt to create the file follows.
  EXPECT_EQ(openForOutput(files_, 1, view(longFileName)), FileError::kPathNotFound);
  ASSERT_EQ(closeAll(files_), FileError::kNone);
  EXPECT_EQ(system("test -z \"$(ls -A)\""), 0) << "a file was created";

  // 401 bytes in all, longer than the name just refused, yet each part is only 200. The directory
  // is made in upper case because that is how the service will ask for it.
  const std::string longPath = std::string(200, 'd') + "/" + std::string(200, 'f');
  ASSERT_EQ(system(("mkdir " + std::string(200, 'D')).c_str()), 0);
  ASSERT_EQ(openForOutput(files_, 1, view(longPath)), FileError::kNone);
  ASSERT_EQ(closeAll(files_), FileError::kNone);
  EXPECT_TRUE(exists(std::string(200, 'D') + "/" + std::string(200, 'F')));
}

// ---- DOS failures as codes ------------------------------------------------------

using platform::DosStatus;

// DOS's errors as its list names them, each with the code a failure of that kind gives
// the program's handler.
struct DosFailure {
  // A DOS error number in kDosErrors, but a device error code from 0 to 15 in kCriticalErrors.
  uint16_t number;
  const char* meaning;
  FileError code;
};

// Numbers 0 to 31 are looked up in a table, 32 and 33 are handled apart, and 34 is the first that
// falls to the common code for everything above.
constexpr DosFailure kDosErrors[] = {
    {0, "no error, yet a failure", FileError::kInternalError},
    {1, "function number invalid", FileError::kPathFileAccessError},
    {2, "file not found", FileError::kFileNotFound},
    {3, "path not found", FileError::kPathNotFound},
    {4, "too many open files", FileError::kTooManyFiles},
    {5, "access denied", FileError::kPathFileAccessError},
    {6, "invalid handle", FileError::kInternalError},
    {7, "memory control blocks destroyed", FileError::kMemoryChainFailure},
    {8, "insufficient memory", FileError::kOutOfMemory},
    {9, "memory block address invalid", FileError::kMemoryChainFailure},
    {10, "environment invalid", FileError::kMemoryChainFailure},
    {11, "format invalid", FileError::kInternalError},
    {12, "access code invalid", FileError::kInternalError},
    {13, "data invalid", FileError::kInternalError},
    {14, "reserved", FileError::kDeviceUnavailable},
    {15, "invalid drive", FileError::kDeviceUnavailable},
    {16, "attempt to remove the current directory", FileError::kPathFileAccessError},
    {17, "not the same device", FileError::kRenameAcrossDisks},
    {18, "no more files", FileError::kFileNotFound},
    {19, "disk write-protected", FileError::kPermissionDenied},
    {20, "unknown unit", FileError::kDeviceUnavailable},
    {21, "drive not ready", FileError::kDiskNotReady},
    {22, "unknown command", FileError::kInternalError},
    {23, "data error (CRC)", FileError::kDiskMediaError},
    {24, "bad request structure length", FileError::kInternalError},
    {25, "seek error", FileError::kDiskMediaError},
    {26, "unknown media type", FileError::kDiskMediaError},
    {27, "sector not found", FileError::kDiskMediaError},
    {28, "printer out of paper", FileError::kOutOfPaper},
    {29, "write fault", FileError::kDiskMediaError},
    {30, "read fault", FileError::kDiskMediaError},
    {31, "general failure", FileError::kDeviceIoError},
    {32, "sharing violation", FileError::kPermissionDenied},
    {33, "lock violation", FileError::kPermissionDenied},
    {34, "invalid disk change", FileError::kPathFileAccessError},
    {35, "FCB unavailable", FileError::kPathFileAccessError},
    {80, "file exists", FileError::kPathFileAccessError},
    {0xFFFF, "a number DOS never gives", FileError::kPathFileAccessError},
};

TEST(ErrorFromDosTest, EachDosErrorGivesTheCodeOfItsMeaning) {
  for (const DosFailure& error : kDosErrors) {
    EXPECT_EQ(codeOf(fileErrorFor(DosStatus::dosError(error.number))), codeOf(error.code))
        << error.number << " " << error.meaning;
  }
}

// The critical-error handler is given DOS's device error codes, which name the same
// failures as the DOS errors from 19 on.
TEST(ErrorFromDosTest, EachCriticalErrorGivesTheCodeOfItsMeaning) {
  // A code is looked up as DOS error 19 plus itself: 2 becomes 21, drive not ready, and 12 becomes
  // 31, the table's last entry. Codes 13 to 15 would index past it, so they must be caught before
  // the lookup.
  constexpr DosFailure kCriticalErrors[] = {
      {0, "disk write-protected", FileError::kPermissionDenied},
      {1, "unknown unit", FileError::kDeviceUnavailable},
      {2, "drive not ready", FileError::kDiskNotReady},
      {3, "unknown command", FileError::kInternalError},
      {4, "data error (CRC)", FileError::kDiskMediaError},
      {5, "bad request structure length", FileError::kInternalError},
      {6, "seek error", FileError::kDiskMediaError},
      {7, "unknown media type", FileError::kDiskMediaError},
      {8, "sector not found", FileError::kDiskMediaError},
      {9, "printer out of paper", FileError::kOutOfPaper},
      {10, "write fault", FileError::kDiskMediaError},
      {11, "read fault", FileError::kDiskMediaError},
      {12, "general failure", FileError::kDeviceIoError},
      {13, "no such code", FileError::kInternalError},
      {14, "no such code", FileError::kInternalError},
      {15, "no such code", FileError::kInternalError},
  };
  // Each code is tried twice, the second time with higher bits set: 2 becomes 0x72, which must be
  // cut back to 2. Unmasked, it would exceed the last valid code and give kInternalError.
  for (const DosFailure& error : kCriticalErrors) {
    EXPECT_EQ(codeOf(fileErrorFor(DosStatus::criticalError(error.number))), codeOf(error.code))
        << error.number << " " << error.meaning;
    // Only the low four bits of DI are the code.
    EXPECT_EQ(codeOf(fileErrorFor(DosStatus::criticalError(error.number | 0x70))),
              codeOf(error.code))
        << error.number << " " << error.meaning << ", with bits above it";
  }
}

TEST(ErrorFromDosTest, SuccessIsNoFailure) {
  EXPECT_EQ(fileErrorFor(DosStatus::success()), FileError::kNone);
  // Error 9 means damaged memory chains and counts as fatal; error 8, plain lack of memory, does
  // not.
  EXPECT_TRUE(isFatal(fileErrorFor(DosStatus::dosError(9))));
  EXPECT_FALSE(isFatal(fileErrorFor(DosStatus::dosError(8))));
}

// ---- The clock --------------------------------------------------------------------

int32_t stampForTicks(uint32_t ticks) {
  HeldFailure held{FileError::kNone};
  return roundToInteger(secondsForTicks(ticks), held);
}

TEST(ClockTest, TickCountsRoundToWholeSeconds) {
  // A tick lasts about 0.0549 seconds, and the counts tested lie on both sides of a half second: 9
  // ticks are 0.494 and 81 are 4.449, but 82 are 4.504 and round up to 5.
  for (uint32_t ticks = 0; ticks <= 9; ++ticks) EXPECT_EQ(stampForTicks(ticks), 0) << ticks;
  EXPECT_EQ(stampForTicks(81), 4);
  for (uint32_t ticks = 82; ticks <= 100; ++ticks) EXPECT_EQ(stampForTicks(ticks), 5) << ticks;
  EXPECT_EQ(stampForTicks(101), 6);
  EXPECT_EQ(stampForTicks(1573030), 86399);
  // The last nine counts of the day lie past 86399.5 and round to 86400, so a stamp in whole
  // seconds can reach 86400, not just 86399.
  for (uint32_t ticks = 1573031; ticks <= 1573039; ++ticks) {
    EXPECT_EQ(stampForTicks(ticks), 86400) << ticks;
  }
}

TEST(ClockTest, LargestCountIsJustBeforeMidnight) {
  // A PC day has 1573040 ticks, counted from 0. The tolerance is far below the length of one tick,
  // so a result off by a single count would fail.
  EXPECT_NEAR(approximately(secondsForTicks(1573039)), 86399.943, 0.001);
}

}  // namespace
}  // namespace kestrel
