/*
 * Pairs a DOS call log with a Linux system call transcript of the same work and checks which calls
 * are taken as equal. The log text is parsed into entries, which become operations with a kind, a
 * file and an ordinal; the transcript becomes traced calls with a system call name, a path and an
 * index on that path. A counterpart is then looked up from one operation together with both
 * complete lists. Both texts are constants, so the indexes in the tests are line positions in the
 * log, counted from 0.
 */
#include "tests/dos/support/linux_counterpart.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/dos/support/injector_log.h"

namespace kestrel {
namespace dos {
namespace {

// A DOS run that opens the batch file, reads two blocks, creates the list, cuts it,
// writes a line and closes both, as FAULT.COM logs it.
const char kDosLog[] =
    "3D00 0000 0000 done 0005 NIGHTLY.BAT\r\n"
    "3F00 0005 0080 done 0040\r\n"
    "3D01 0000 0000 refused 0002 ERRLIST.TMP\r\n"
    "5900 0000 0000 done 0002\r\n"
    "3C00 0000 0000 done 0006 ERRLIST.TMP\r\n"
    "4000 0006 0000 done 0000\r\n"
    "4000 0006 000D critical-fail 0053 a=03\r\n"
    "3F00 0005 0080 done 0000\r\n"
    "3E00 0006 0000 done 3E00\r\n"
    "3E00 0005 0000 done 3E00\r\n"
    "4C00 0000 0000 exit 0000\r\n";

// The same on Linux: relative and absolute names, and calls of libfaketime's own.
const char kTranscript[] =
    "501 openat(AT_FDCWD</w/c>, \"/dev/shm/sem.x\", O_RDWR|O_CREAT|O_EXCL, 0600) = "
    "3</dev/shm/sem.x>\n"
    "501 openat(AT_FDCWD</w/c>, \"NIGHTLY.BAT\", O_RDONLY|O_CLOEXEC) = 3</w/c/NIGHTLY.BAT>\n"
    "501 pread64(3</w/c/NIGHTLY.BAT>, \"x\"..., 128, 0) = 64\n"
    "501 openat(AT_FDCWD</w/c>, \"/w/c\", O_RDONLY|O_DIRECTORY) = 4</w/c>\n"
    "501 close(4</w/c>) = 0\n"
    "501 openat(AT_FDCWD</w/c>, \"/w/c/ERRLIST.TMP\", O_WRONLY|O_CREAT|O_EXCL, 0666) = "
    "4</w/c/ERRLIST.TMP>\n"
    "501 ftruncate(4</w/c/ERRLIST.TMP>, 0) = 0\n"
    "501 pwrite64(4</w/c/ERRLIST.TMP>, \"NIGHTLY.BAT\\r\\n\", 13, 0) = 13\n"
    "501 pread64(3</w/c/NIGHTLY.BAT>, \"\", 128, 64) = 0\n"
    "501 close(4</w/c/ERRLIST.TMP>) = 0\n"
    "501 close(3</w/c/NIGHTLY.BAT>) = 0\n"
    "501 +++ exited with 0 +++\n";

// Later log lines carry only a handle, so the file has to come from the open or create that
// returned it: 0005 is NIGHTLY.BAT and 0006 is ERRLIST.TMP. Call 4000 is a cut when its count is
// 0000 and a write when it is 000D. A refused open and a failed write still get a kind and an
// ordinal.
TEST(LinuxCounterpartTest, TheLogTellsWhichFileEachCallConcerns) {
  const std::vector<FileOperation> operations = fileOperationsOf(parseInjectorLog(kDosLog));
  // The table below indexes up to 10, so a shorter result has to stop the test here.
  ASSERT_EQ(operations.size(), 11u);
  const struct {
    size_t at;
    std::string kind, file;
    // Counts from 1 among operations of the same kind on the same file: the read at 7 is number 2
    // although five other lines lie between. It is 0 where no file is concerned.
    int ordinal;
  } expected[] = {{0, "open", "NIGHTLY.BAT", 1},
                  {1, "read", "NIGHTLY.BAT", 1},
                  {2, "open", "ERRLIST.TMP", 1},
                  {3, "", "", 0},
                  {4, "create", "ERRLIST.TMP", 1},
                  {5, "cut", "ERRLIST.TMP", 1},
                  {6, "write", "ERRLIST.TMP", 1},
                  {7, "read", "NIGHTLY.BAT", 2},
                  {8, "close", "ERRLIST.TMP", 1},
                  {9, "close", "NIGHTLY.BAT", 1},
                  {10, "", "", 0}};
  for (const auto& e : expected) {
    EXPECT_EQ(operations[e.at].kind, e.kind) << e.at;
    EXPECT_EQ(operations[e.at].file, e.file) << e.at;
    EXPECT_EQ(operations[e.at].ordinal, e.ordinal) << e.at;
  }
}

// The read at 7 must find the second pread64 on its path, the one at offset 64. Calls on
// /dev/shm/sem.x and on the directory /w/c must not shift the counting, although they reuse
// descriptors 3 and 4.
TEST(LinuxCounterpartTest, TheSameOperationIsTheCallOfItsKindOnItsPath) {
  const std::vector<FileOperation> operations = fileOperationsOf(parseInjectorLog(kDosLog));
  const std::vector<TracedCall> calls = tracedCalls(kTranscript);
  const struct {
    size_t at;
    std::string syscall, path;
    int indexOnPath;
  } expected[] = {{0, "openat", "/w/c/NIGHTLY.BAT", 1},   {1, "pread64", "/w/c/NIGHTLY.BAT", 1},
                  {4, "openat", "/w/c/ERRLIST.TMP", 1},   {5, "ftruncate", "/w/c/ERRLIST.TMP", 1},
                  {6, "pwrite64", "/w/c/ERRLIST.TMP", 1}, {7, "pread64", "/w/c/NIGHTLY.BAT", 2},
                  {9, "close", "/w/c/NIGHTLY.BAT", 1}};
  for (const auto& e : expected) {
    std::optional<TracedCall> counterpart = linuxCounterpart(operations[e.at], operations, calls);
    ASSERT_TRUE(counterpart.has_value()) << e.at;
    EXPECT_EQ(counterpart->syscall, e.syscall) << e.at;
    EXPECT_EQ(counterpart->path, e.path) << e.at;
    EXPECT_EQ(counterpart->indexOnPath, e.indexOnPath) << e.at;
  }
  // The transcript opens the batch file by its relative name only, yet both spellings are
  // expected, the absolute one first.
  EXPECT_EQ(spellingsOf("/w/c/NIGHTLY.BAT", calls),
            (std::vector<std::string>{"/w/c/NIGHTLY.BAT", "NIGHTLY.BAT"}));
  EXPECT_EQ(tracedProcess(kTranscript), 501);
}

TEST(LinuxCounterpartTest, NoneWhereLinuxDoesOtherwiseOrNothing) {
  const std::vector<FileOperation> operations = fileOperationsOf(parseInjectorLog(kDosLog));
  const std::vector<TracedCall> calls = tracedCalls(kTranscript);
  // The open of the missing list: Linux looks before it opens.
  EXPECT_FALSE(linuxCounterpart(operations[2], operations, calls).has_value());
  // Operation 3 is the 5900 line, which has neither kind nor file to look for.
  EXPECT_FALSE(linuxCounterpart(operations[3], operations, calls).has_value());
  // One read of the batch file fewer on Linux: neither read can be paired.
  std::string oneRead = kTranscript;
  // The empty data string in the pattern selects the second read; the first one shows "x" there.
  const size_t line = oneRead.find("501 pread64(3</w/c/NIGHTLY.BAT>, \"\"");
  // The + 1 takes the newline too, so no blank line stays behind. If the transcript's wording
  // changes and the pattern is not found, erase throws std::out_of_range.
  oneRead.erase(line, oneRead.find('\n', line) + 1 - line);
  EXPECT_FALSE(linuxCounterpart(operations[1], operations, tracedCalls(oneRead)).has_value());
  EXPECT_FALSE(linuxCounterpart(operations[7], operations, tracedCalls(oneRead)).has_value());
}

}  // namespace
}  // namespace dos
}  // namespace kestrel
