#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/work_directory.h"
#include "tests/support/own_devices.h"

// In this file:
//   The prompt on the screen: the fixture that shows the shell's echo.
//   The start stamp: the time of day, in the local time zone.
//   The batch name: the text behind the prompt, as the list's first line.
//   The logs listed: what each line of the batch file adds.
//   Failures: an earlier list left alone, or no list left at all.
//   Finding the files: any case, a mapped drive, devices, a folder of any depth.
//   No screen: a blank prompt row.

namespace kestrel {
namespace e2e {
namespace {

using namespace std::string_literals;

// Ten hours of 3600 seconds make 36000, the stamp a run at kTenOClock must leave.
constexpr char kTenOClockStamp[] = " 36000 \r\n";

// ---- The prompt on the screen ---------------------------------------------------

class BkstartTest : public WorkDirectoryTest {
 protected:
  // The shell's echo on the row above the cursor, which stands at column 1.
  void showPrompt(const std::string& promptRow, uint8_t columns = 80, uint8_t cursorRow = 13) {
    platform::ScreenImage image = platform::blankScreenImage(25, columns);
    // cursorRow counts from 1 and the image's rows from 0, so the row above the cursor is
    // cursorRow - 2: 13 gives row 11. For cursorRow 1 the result is held at 0, where the
    // subtraction would wrap to 255, and the text then lands on the cursor's own row.
    uint8_t row = static_cast<uint8_t>(cursorRow >= 2 ? cursorRow - 2 : 0);
    // Text wider than the screen is cut at the last column, so a case may pass a longer row
    // without writing outside the image.
    for (size_t column = 0; column < promptRow.size() && column < columns; ++column) {
      image.at(row, static_cast<uint8_t>(column)).character =
          static_cast<uint8_t>(promptRow[column]);
    }
    image.cursorRow = static_cast<uint8_t>(cursorRow - 1);
    image.cursorColumn = 0;
    showScreen(image);
  }

  // The time defaults to ten o'clock, so a test that is not about time can tell from
  // kTenOClockStamp that the stamp was written by its own run.
  support::RunOutcome runBkstart(const std::string& fakeTime = kTenOClock,
                                 const support::Variables& extra = {}) {
    return run("bkstart", fakeTime, extra);
  }
};

// ---- The start stamp ------------------------------------------------------------

TEST_F(BkstartTest, StampIsTheTimeOfDayInWholeSeconds) {
  showPrompt("C:\\>nightly");
  const struct {
    const char* fakeTime;
    const char* timeZone;
    std::string bytes;
  } cases[] = {
      {"2026-12-22 00:00:00", "UTC", " 0 \r\n"},
      {"2026-12-22 00:00:05", "UTC", " 5 \r\n"},
      {"2026-12-22 23:59:59", "UTC", " 86399 \r\n"},
      {"2026-12-22 23:59:59.6", "UTC", " 86400 \r\n"},  // the last half second before midnight
      {"2026-12-22 23:59:59.4", "UTC", " 86399 \r\n"},
      {"2026-12-22 10:00:00", "UTC", " 36000 \r\n"},
  };
  for (const auto& c : cases) {
    runBkstart(c.fakeTime, {{"TZ", c.timeZone}});
    EXPECT_EQ(contents("BATSTART"), c.bytes) << c.fakeTime;
  }
}

// The moment is given in Unix seconds because a date string would be read in the zone under test,
// and the five hours would then cancel out.
TEST_F(BkstartTest, StampFollowsTheLocalTimeZone) {
  showPrompt("C:\\>nightly");
  // 05:00:05 universal time is five seconds past midnight five hours to the west.
  runBkstart("1797915605", {{"FAKETIME_FMT", "%s"}, {"TZ", "EST5"}});
  EXPECT_EQ(contents("BATSTART"), " 5 \r\n");
}

// ---- The batch name -------------------------------------------------------------

TEST_F(BkstartTest, ListsTheLogsOfTheBatchFileNamedOnTheScreen) {
  showPrompt("C:\\>nightly");
  put("nightly.bat",
      "@echo off\r\nbkstart\r\nbackup c:\\ a: /b=\"C:\\LOGS\\NIGHTLY.CLG\" /s\r\n"
      "backup d:\\ a: /b=\"D:\\NIGHTLY.DLG\"\r\nbkreport\r\n");
  runBkstart();
  EXPECT_EQ(contents("BATSTART"), kTenOClockStamp);
  const std::string expected =
      "\x6E\x69\x67\x68\x74\x6C\x79\x2E\x42\x41\x54\x0D\x0A"
      "\x43\x3A\x5C\x4C\x4F\x47\x53\x5C\x4E\x49\x47\x48\x54\x4C\x59\x2E\x43\x4C\x47\x0D\x0A"
      "\x44\x3A\x5C\x4E\x49\x47\x48\x54\x4C\x59\x2E\x44\x4C\x47\x0D\x0A";
  // The three lines take 13, 21 and 16 bytes. Checking the sum first keeps a slip in the
  // hand-written bytes from looking like a fault of the program.
  ASSERT_EQ(expected.size(), 50u);
  EXPECT_EQ(contents("ERRLIST.TMP"), expected);
  EXPECT_EQ(contents("ErrList.tmp"), std::nullopt) << "the list keeps the upper-cased name";
}

// The name is cut behind the first '>' of the row, or is the whole row when there is none;
// trailing blanks go, but a leading blank, a second '>' and a trailing tab stay. ".BAT" is added
// without looking for an extension. In the row of 76 N's, "A>" and the name fill columns 1 to 78,
// so X and Y stand in columns 79 and 80 and are dropped.
TEST_F(BkstartTest, BatchNameIsTheTextBehindTheFirstPromptEnd) {
  const struct {
    std::string promptRow;
    std::string batchName;
  } cases[] = {
      {"A>NIGHT", "NIGHT.BAT"},
      {"D:\\TAPE>NIGHT", "NIGHT.BAT"},
      {"A>night", "night.BAT"},
      {"A> NIGHT", " NIGHT.BAT"},
      {"A>NIGHT.BAT", "NIGHT.BAT.BAT"},
      {"A>NIGHT X", "NIGHT X.BAT"},
      {"A>>NIGHT", ">NIGHT.BAT"},
      {"NIGHT", "NIGHT.BAT"},
      {"A>NIGHT" + std::string(73, ' ') + "XY", "NIGHT.BAT"},  // columns 79 and 80 never count
      {"A>" + std::string(76, 'N') + "XY", std::string(76, 'N') + ".BAT"},
      {"A>NIGHT\t", "NIGHT\t.BAT"},
  };
  for (const auto& c : cases) {
    showPrompt(c.promptRow);
    put(c.batchName, "rem /b=\"LOG.DLG\"\r\n");
    runBkstart();
    EXPECT_EQ(contents("ERRLIST.TMP"), c.batchName + "\r\nLOG.DLG\r\n") << c.promptRow;
    // File names are matched whatever their case, so a NIGHT.BAT left behind could be opened in
    // place of the next case's night.BAT. Removing the list as well keeps a run that writes none
    // from passing on the previous one.
    ASSERT_EQ(unlink(path(c.batchName).c_str()), 0);
    ASSERT_EQ(unlink(path("ERRLIST.TMP").c_str()), 0);
  }
}

// The s suffix keeps the NUL inside the string. It is not trimmed as a blank would be, so ".BAT"
// lands behind it: a system call stops at the NUL and opens "NIGHT", while the list receives the
// whole name, NUL included.
TEST_F(BkstartTest, NulInTheLastCellIsKeptAndEndsTheNameForTheFileSystem) {
  showPrompt("A>NIGHT\0"s);
  put("NIGHT", "rem /b=\"X\"\r\n");
  runBkstart();
  EXPECT_EQ(contents("ERRLIST.TMP"), "NIGHT\0.BAT\r\nX\r\n"s);
}

// ---- The logs listed ------------------------------------------------------------

TEST_F(BkstartTest, EachBatchLineAddsWhatThePathRuleFinds) {
  showPrompt("C:\\>night");
  const struct {
    std::string line;
    std::optional<std::string> listed;  // nothing: the line adds nothing
  } cases[] = {
      {"BACKUP /b=\"NIGHT.DLG\" /V", "NIGHT.DLG"},
      {"BACKUP /b=\"\"", ""},
      {"BACKUP /B=\"NIGHT.DLG\"", std::nullopt},
      {"BACKUP /b=NIGHT.DLG\"", "IGHT.DLG"},
      {"REM /b=\"A.DLG\" /b=\"B.DLG\"", "A.DLG"},
      {"echo /b=\"a path, with blanks\"", "a path, with blanks"},
      {"backup /b=\"\xE9t\xE9.dlg\"", "\xE9t\xE9.dlg"},
      // Without its closing quote a path runs to the line's end, and the list goes on.
      {"BACKUP /b=\"NIGHT.DLG", "NIGHT.DLG"},
      {"BACKUP /b=\"NIGHT.DLG /V", "NIGHT.DLG /V"},
      {"# logs go to /b=NIGHTLY.BLG", "IGHTLY.BLG"},
      {"BACKUP /b=", ""},
      {"BACKUP /b=\"", ""},
      {"x/b=", ""},
      {"BACKUP /b=\"LAST.DLG\"", "LAST.DLG"},
  };
  std::string batch, expected = "night.BAT\r\n";
  // The lines go into one batch file and one run, so the test also shows that the order is kept
  // and that an odd line does not end the scan.
  for (const auto& c : cases) {
    batch += c.line + "\r\n";
    // An empty path is not the same as no path: "" adds a blank line to the list, nullopt adds
    // nothing.
    if (c.listed) expected += *c.listed + "\r\n";
  }
  put("NIGHT.BAT", batch);
  runBkstart();
  EXPECT_EQ(contents("ERRLIST.TMP"), expected);
}

TEST_F(BkstartTest, ABatchFileWithLineFeedLineEndsListsEveryLog) {
  showPrompt("C:\\>night");
  // A shell script far longer than the longest text, one command a line.
  std::string batch = "#!/bin/sh\nbkstart\n";
  // The filler comes to 42890 bytes, more than a single line may hold. If a bare line feed did not
  // end a line, the file would count as one overlong line and no list would remain.
  for (int i = 0; i < 2000; ++i) batch += "echo filler line " + std::to_string(i) + "\n";
  batch += "backup /home /b=\"C:\\LOGS\\NIGHT.CLG\"\nbackup /srv /b=\"D:\\NIGHT.DLG\"\n";
  put("night.bat", batch);
  runBkstart();
  EXPECT_EQ(contents("ERRLIST.TMP"), "night.BAT\r\nC:\\LOGS\\NIGHT.CLG\r\nD:\\NIGHT.DLG\r\n");
}

TEST_F(BkstartTest, BatchFilesWithoutLogsGiveTheNameAlone) {
  showPrompt("C:\\>night");
  // The third text starts with the Ctrl-Z that ends a DOS text file, so the "/b=" behind it must
  // not be seen.
  for (const std::string& batch : {""s, "@echo off\r\nbackup c:\\ a:\r\n"s, "\x1A/b=\"X\"\r\n"s}) {
    put("night.bat", batch);
    runBkstart();
    EXPECT_EQ(contents("ERRLIST.TMP"), "night.BAT\r\n");
  }
}

// ---- Failures -------------------------------------------------------------------

// A list cut short would read as a whole one, declaring every later log clean: a run
// that fails once the list is begun leaves none.
TEST_F(BkstartTest, ALineLongerThanTheLongestTextLeavesNoList) {
  showPrompt("C:\\>night");
  put("ERRLIST.TMP", "OLD.BAT\r\n");
  // The first line names a log, so the list is already begun when the line of 32751 characters
  // stops the run. Both the partial list and the OLD.BAT list it replaced are gone afterwards.
  put("night.bat", "a /b=\"ONE\"\r\n" + std::string(32751, 'x') + "\r\nb /b=\"TWO\"\r\n");
  runBkstart();
  EXPECT_EQ(contents("BATSTART"), kTenOClockStamp);
  EXPECT_EQ(contents("ERRLIST.TMP"), std::nullopt);

  // 32740 characters and the 7 of the option make 32747, which still fits; the path at the very
  // end shows that the line was read whole.
  put("night.bat", "a /b=\"ONE\"\r\n" + std::string(32740, 'x') + " /b=\"T\"\r\n");
  runBkstart();
  EXPECT_EQ(contents("ERRLIST.TMP"), "night.BAT\r\nONE\r\nT\r\n");
}

// Failures that end the run before the list is opened leave an earlier list alone.
TEST_F(BkstartTest, FailuresBeforeTheListLeaveTheEarlierList) {
  const std::string earlier = "OLD.BAT\r\nOLD.DLG\r\n";
  const struct {
    const char* what;
    std::string promptRow;
    uint8_t columns;
    uint8_t cursorRow;
  } cases[] = {
      {"cursor on the top row", "C:\\>night", 80, 1},
      {"a 40-column screen", "C:\\>night", 40, 13},
      {"a blank prompt row", "", 80, 13},
      {"a batch file that is not there", "C:\\>absent", 80, 13},
      {"arguments typed behind the name", "C:\\>night full", 80, 13},
      {"a batch file in another directory", "C:\\>sub\\other", 80, 13},
  };
  // This batch file is there in every case, so a run that wrongly went on with "night" would show
  // up as NEW.DLG in the list. The top-row and 40-column cases do carry a readable name: there the
  // cursor position or the width alone ends the run.
  put("night.bat", "a /b=\"NEW.DLG\"\r\n");
  for (const auto& c : cases) {
    put("ERRLIST.TMP", earlier);
    // The old stamp is put back for each case, so finding ten o'clock afterwards proves that this
    // run got as far as writing it.
    put("BATSTART", " 1 \r\n");
    showPrompt(c.promptRow, c.columns, c.cursorRow);
    runBkstart();
    EXPECT_EQ(contents("BATSTART"), kTenOClockStamp) << c.what;
    EXPECT_EQ(contents("ERRLIST.TMP"), earlier) << c.what;
  }
}

TEST_F(BkstartTest, AReadOnlyStampFileEndsTheRunBeforeAnythingElse) {
  showPrompt("C:\\>night");
  put("night.bat", "a /b=\"NEW.DLG\"\r\n");
  put("BATSTART", " 1 \r\n");
  // Mode bits do not hold back root, so this check and the one for a read-only list need an
  // ordinary user.
  ASSERT_EQ(chmod(path("BATSTART").c_str(), 0444), 0);
  runBkstart();
  EXPECT_EQ(contents("BATSTART"), " 1 \r\n");
  EXPECT_EQ(contents("ERRLIST.TMP"), std::nullopt);
}

TEST_F(BkstartTest, AListThatCannotBeCreatedIsNotRewritten) {
  showPrompt("C:\\>night");
  put("night.bat", "a /b=\"NEW.DLG\"\r\n");
  put("ERRLIST.TMP", "OLD.BAT\r\n");
  // The directory stays writable, so the list could still be deleted. That it survives shows that
  // a list is removed only once it has been opened for writing.
  ASSERT_EQ(chmod(path("ERRLIST.TMP").c_str(), 0444), 0);
  runBkstart();
  EXPECT_EQ(contents("BATSTART"), kTenOClockStamp);
  EXPECT_EQ(contents("ERRLIST.TMP"), "OLD.BAT\r\n");
}

// ---- Finding the files ----------------------------------------------------------

TEST_F(BkstartTest, NamesAreFoundWhateverTheirCase) {
  showPrompt("C:\\>NIGHTLY");
  put("Nightly.Bat", "a /b=\"X.DLG\"\r\n");
  // The existing list is spelled in lower case and there is no stamp file at all, which sets reuse
  // of a name against creation: the new stamp gets the upper-case name.
  put("errlist.tmp", "stale\r\n");
  runBkstart();
  // The existing list is found and emptied under its own name; no second list appears.
  EXPECT_EQ(contents("errlist.tmp"), "NIGHTLY.BAT\r\nX.DLG\r\n");
  EXPECT_EQ(contents("ERRLIST.TMP"), std::nullopt);
  EXPECT_EQ(contents("batstart"), std::nullopt);
  EXPECT_EQ(contents("BATSTART"), kTenOClockStamp);
}

TEST_F(BkstartTest, ADriveInTheBatchNameMapsToItsDirectory) {
  std::string jobs = directory_ + "/jobs";
  ASSERT_EQ(mkdir(jobs.c_str(), 0755), 0);
  // The stream is a temporary, closed at the end of the statement, so the batch file is complete
  // on disk before bkstart starts.
  std::ofstream(jobs + "/nightly.bat", std::ios::binary) << "a /b=\"E:\\N.ELG\"\r\n";
  showPrompt("C:\\>e:nightly");
  runBkstart(kTenOClock, {{"KESTREL_DRIVE_E", jobs}});
  EXPECT_EQ(contents("ERRLIST.TMP"), "e:nightly.BAT\r\nE:\\N.ELG\r\n");

  put("ERRLIST.TMP", "OLD\r\n");
  runBkstart();  // drive E unmapped: the batch file cannot be opened
  EXPECT_EQ(contents("ERRLIST.TMP"), "OLD\r\n");
}

// What is not a disk file is never read as the batch file: it is as if the name did not
// open, and an earlier list stays.
TEST_F(BkstartTest, DevicesAndDirectoriesNamedAsTheBatchFileAreNotRead) {
  showPrompt("C:\\>night");
  const std::string earlier = "OLD\r\n";
  ASSERT_EQ(mkfifo(path("NIGHT.BAT").c_str(), 0644), 0);
  put("ERRLIST.TMP", earlier);
  runBkstart();
  EXPECT_EQ(contents("ERRLIST.TMP"), earlier) << "a FIFO";
  ASSERT_EQ(unlink(path("NIGHT.BAT").c_str()), 0);

  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socketPath = path("NIGHT.BAT");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  runBkstart();
  EXPECT_EQ(contents("ERRLIST.TMP"), earlier) << "a socket";
  close(listener);
  ASSERT_EQ(unlink(path("NIGHT.BAT").c_str()), 0);

  ASSERT_EQ(mkdir(path("NIGHT.BAT").c_str(), 0755), 0);
  runBkstart();
  EXPECT_EQ(contents("ERRLIST.TMP"), earlier) << "a directory";
  ASSERT_EQ(rmdir(path("NIGHT.BAT").c_str()), 0);

  ASSERT_NE(support::makeOwnDevice(path("NIGHT.BAT"), support::Device::kZero),
            support::OwnDevice::kNone);
  runBkstart();
  EXPECT_EQ(contents("ERRLIST.TMP"), earlier) << "a character device";
  EXPECT_EQ(contents("BATSTART"), kTenOClockStamp);
}

// The work files go to the folder the program runs in, whatever its path: one far longer
// than the host takes whole is reached step by step, and bkstart is started in it.
TEST_F(BkstartTest, AFolderOfAnyPathLengthGetsItsWorkFiles) {
  showPrompt("C:\\>nightly");
  int deep = open(directory_.c_str(), O_DIRECTORY | O_RDONLY);
  ASSERT_GE(deep, 0);
  // 30 steps of 201 bytes, slash included, make 6030, beyond the 4096 bytes Linux takes in one
  // path, while each name stays below the limit of 255. The folders are therefore made and opened
  // relative to the one above, which may be closed only after the one below is open.
  for (int depth = 0; depth < 30; ++depth) {  // 30 folders of 200 bytes
    const std::string step(200, static_cast<char>('a' + depth % 26));
    ASSERT_EQ(mkdirat(deep, step.c_str(), 0755), 0);
    const int below = openat(deep, step.c_str(), O_DIRECTORY | O_RDONLY);
    close(deep);
    ASSERT_GE(below, 0);
    deep = below;
  }
  const int batch = openat(deep, "nightly.bat", O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(write(batch, "a /b=\"DEEP.DLG\"\r\n", 17), 17);
  close(batch);

  const int here = open(".", O_DIRECTORY | O_RDONLY);
  // No path could name the folder in one call, so the test process itself moves there and the
  // child starts in ".". The saved descriptor brings it back, since the working directory is
  // shared by the whole test process.
  ASSERT_EQ(fchdir(deep), 0);
  support::RunOutcome outcome = support::runCommand({support::programPath("bkstart")}, ".",
                                                    {{"KESTREL_SCREEN", screenPath_},
                                                     {"TZ", "UTC"},
                                                     {"LD_PRELOAD", support::fakeClockLibrary()},
                                                     {"FAKETIME", kTenOClock}},
                                                    10);
  ASSERT_EQ(fchdir(here), 0);
  close(here);
  EXPECT_EQ(outcome.exitStatus, 0);
  // A missing file reads as empty text, which fails the comparisons below. The descriptor is
  // tested before read, so got is not used unset.
  auto contentsAt = [&](const char* name) {
    std::string bytes;
    const int fd = openat(deep, name, O_RDONLY);
    char buffer[256];
    for (ssize_t got; fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0;)
      bytes.append(buffer, got);
    if (fd >= 0) close(fd);
    return bytes;
  };
  EXPECT_EQ(contentsAt("BATSTART"), kTenOClockStamp);
  EXPECT_EQ(contentsAt("ERRLIST.TMP"), "nightly.BAT\r\nDEEP.DLG\r\n");
  close(deep);
}

// ---- No screen ------------------------------------------------------------------

TEST_F(BkstartTest, NoScreenToReadBackBehavesAsABlankPromptRow) {
  // A blank row gives an empty name, and with the extension added that is ".BAT". Putting a file
  // of that name there makes the outcome visible in the list. KESTREL_SCREEN is left out of the
  // variables below, which is why the program is started without runBkstart.
  put(".BAT", "a /b=\"FROM.BLANK\"\r\n");
  support::Variables variables = {
      {"TZ", "UTC"}, {"LD_PRELOAD", support::fakeClockLibrary()}, {"FAKETIME", kTenOClock}};
  support::RunOutcome outcome =
      support::runProgram(support::programPath("bkstart"), directory_, variables);
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output + outcome.errors, "");
  EXPECT_EQ(contents("BATSTART"), kTenOClockStamp);
  EXPECT_EQ(contents("ERRLIST.TMP"), ".BAT\r\nFROM.BLANK\r\n");
}

}  // namespace
}  // namespace e2e
}  // namespace kestrel
