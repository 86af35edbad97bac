/*
 * Tests the start recorder's step numbers, the batch name read off the screen and the list of
 * error logs. The name test puts a row of text into a display image, takes the screen over and
 * asks for the name. The list tests write a batch file on disk, open it as kBatchFile, run
 * writeErrorList, then look at ERRLIST.TMP or at what StartProgress still calls unfinished.
 */
#include "bkstart/start_recorder.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "common/work_files.h"
#include "platform/posix/screen/screen_image_file.h"
#include "platform/posix/testing/test_hooks.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/text_views.h"

namespace kestrel {
namespace {

// The numbers stand here as literals, so that renumbering or reordering StartStep fails the test.
// They are compared as uint16_t, the type in which writeFatalMessage takes the place it shows.
TEST(StartStepTest, TheNumberShownForEachStepStaysAsWritten) {
  const struct {
    StartStep step;
    uint16_t shown;
  } cases[] = {
      {StartStep::kStartStamp, 1},
      {StartStep::kBatchFileName, 2},
      {StartStep::kErrorList, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(static_cast<uint16_t>(c.step), c.shown);
}

// The screen a program starts on: `above` on the row over the cursor, which is on row 12.
TextScreen screenWithRowAboveCursor(const std::string& above) {
  platform::ScreenImage image = platform::blankScreenImage(25, 80);
  // The image counts rows from 0: index 10 is screen row 11, and cursorRow 11 below is screen row
  // 12. Text past column 80 is dropped.
  for (size_t column = 0; column < above.size() && column < 80; ++column) {
    image.at(10, static_cast<uint8_t>(column)).character = static_cast<uint8_t>(above[column]);
  }
  image.cursorRow = 11;
  image.cursorColumn = 0;
  platform::useScreenImageDisplayForTesting(image);
  return takeOverScreen(platform::ScreenUse::kReadOnly);
}

TEST(FindBatchFileNameTest, TheNameTypedBehindThePromptGetsTheBatchExtension) {
  const struct {
    std::string rowAbove;
    std::string name;
  } cases[] = {
      {"C:\\BACKUP>nightly", "nightly.BAT"},
      {"C:\\BACKUP>nightly   ", "nightly.BAT"},  // the row's trailing blanks are not typed
      {"C:\\>A>B", "A>B.BAT"},                   // behind the first ">" only
      {"nightly", "nightly.BAT"},                // no prompt: the row is taken whole
      // The shell's last two columns never count.
      {"C:\\>" + std::string(72, 'x') + "yzZZ", std::string(72, 'x') + "yz.BAT"},
      {"C:\\>", ".BAT"},
  };
  // The long case fills the row exactly: 4 columns of prompt, 72 of x, then yzZZ, which puts ZZ in
  // columns 79 and 80, and the expected name ends at yz.
  for (const auto& c : cases) {
    Result<Text> found = findBatchFileName(screenWithRowAboveCursor(c.rowAbove));
    ASSERT_TRUE(found.ok()) << c.rowAbove;
    EXPECT_EQ(str(found.value.view()), c.name) << c.rowAbove;
  }
  platform::chooseDisplayAgainForTesting();
}

class WriteErrorListTest : public platform::ScratchDirectoryTest {
 protected:
  // Files are closed before the base class's teardown of the scratch directory runs. The result is
  // ignored, since a test may have closed its file itself.
  void TearDown() override {
    (void)closeAll(files_);
    ScratchDirectoryTest::TearDown();
  }

  FileService files_;
};

// Four of the six lines name no log and add nothing, among them the last, which has no line end.
// The list starts with the name passed in, not the name on disk, drops the quotes around the logs
// and ends its lines with CR LF even where the batch file has a bare LF.
TEST_F(WriteErrorListTest, ListsTheBatchNameAndEachLogOfTheBatchFile) {
  // CR LF and LF line ends both end a command.
  std::ofstream("NIGHTLY.BAT", std::ios::binary)
      << "@echo off\r\nbkstart\r\nbackup C:\\A E:\\ /b=\"C:\\A.LOG\"\r\n"
      << "backup C:\\B E:\\ /b=\"D:\\B.LOG\"\nrem no log here\nbkreport";
  ASSERT_EQ(openForInput(files_, kBatchFile, "NIGHTLY.BAT"), FileError::kNone);
  StartProgress progress{StartStep::kErrorList, TextView()};
  ASSERT_EQ(writeErrorList(files_, "nightly.BAT", progress), FileError::kNone);
  EXPECT_EQ(contentOf("ERRLIST.TMP"), "nightly.BAT\r\nC:\\A.LOG\r\nD:\\B.LOG\r\n");
  EXPECT_EQ(progress.unfinishedFile.length, 0) << "the list is whole";
}

// Closing the batch file first makes the run fail with the list already begun. Which error comes
// back is left open; what counts is that progress still names the list, since the end removes the
// file named there.
TEST_F(WriteErrorListTest, AListCutShortIsLeftForTheEndToRemove) {
  std::ofstream("NIGHTLY.BAT", std::ios::binary) << "backup /b=\"C:\\A.LOG\"\r\n";
  ASSERT_EQ(openForInput(files_, kBatchFile, "NIGHTLY.BAT"), FileError::kNone);
  ASSERT_EQ(closeFile(files_, kBatchFile), FileError::kNone);  // no batch file to read
  StartProgress progress{StartStep::kErrorList, TextView()};
  EXPECT_NE(writeErrorList(files_, "nightly.BAT", progress), FileError::kNone);
  EXPECT_EQ(str(progress.unfinishedFile), str(kErrorListName));
}

}  // namespace
}  // namespace kestrel
