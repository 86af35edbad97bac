/*
 * Drives handleError directly, without running the report, and checks both the step it returns and
 * what it leaves in the report and on the screen. Each test sets the step under way, hands in a
 * failure code and compares the outcome. The fixture puts a blank 25 by 80 screen image behind the
 * console, so a shown message can be read back as text. The screen is shared through the test
 * hooks, so it is set before the console is taken over.
 */
#include "bkreport/backup_report.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/posix/screen/screen_image_file.h"
#include "platform/posix/testing/test_hooks.h"
#include "tests/support/screen_rows.h"

namespace kestrel {
namespace {

// ADD_FAILURE only records the failure and returns, so abort is what keeps the promise not to
// return.
[[noreturn]] void failOnBreak(void*) {
  ADD_FAILURE() << "no break was requested";
  abort();
}

class HandleErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ScreenImage image = platform::blankScreenImage(25, 80);
    // Counted from 0, so this is row 21 as row() counts; a message that begins with a line end
    // lands on row 22.
    image.cursorRow = 20;
    platform::useScreenImageDisplayForTesting(image);
    report_.console = takeOverConsole(ProgramEnd{failOnBreak, nullptr});
    // handleError passes every code through held first, so a leftover value here would replace the
    // code under test.
    report_.held.code = FileError::kNone;
    report_.startMissing = false;
  }

  // A row without its trailing blanks.
  std::string row(int number) const {
    std::string text = platform::rowText(platform::displayedScreenForTesting(), number);
    // On a blank row the search gives npos, and npos + 1 wraps to 0, which yields an empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  BackupReport report_;
};

TEST_F(HandleErrorTest, AMissingFileContinuesWhereItsStepAllows) {
  const struct {
    FileError code;
    ReportStep step;
    ReportStep next;
    bool startMissing;
  } cases[] = {
      {FileError::kFileNotFound, ReportStep::kElapsedTime, ReportStep::kReportBox, true},
      {FileError::kFileNotFound, ReportStep::kBatchName, ReportStep::kEnd, false},
      {FileError::kFileNotFound, ReportStep::kNextLog, ReportStep::kNextLog, false},
      {FileError::kPathFileAccessError, ReportStep::kElapsedTime, ReportStep::kEnd, false},
      {FileError::kInputPastEnd, ReportStep::kElapsedTime, ReportStep::kEnd, false},
      {FileError::kArgumentOutOfRange, ReportStep::kBatchName, ReportStep::kEnd, false},
      {FileError::kBadFileName, ReportStep::kNextLog, ReportStep::kEnd, false},
      {FileError::kPathNotFound, ReportStep::kNextLog, ReportStep::kEnd, false},
  };
  for (const auto& c : cases) {
    // The handler sets this flag but never clears it, so the first case would otherwise leak into
    // the later ones.
    report_.startMissing = false;
    report_.step = c.step;
    EXPECT_EQ(handleError(report_, c.code), c.next) << codeOf(c.code);
    EXPECT_EQ(report_.startMissing, c.startMissing) << codeOf(c.code);
  }
  EXPECT_EQ(row(22), "") << "the handler writes nothing";
}

TEST_F(HandleErrorTest, AHeldOverflowIsReportedInPlaceOfTheNextFailure) {
  report_.step = ReportStep::kNextLog;
  report_.held.code = FileError::kOverflow;
  // A missing log alone would lead to the next log; the held overflow takes its place and ends the
  // report. The second call shows that it was held for one failure only.
  EXPECT_EQ(handleError(report_, FileError::kFileNotFound), ReportStep::kEnd);
  EXPECT_EQ(report_.held.code, FileError::kNone);
  EXPECT_EQ(handleError(report_, FileError::kFileNotFound), ReportStep::kNextLog);
}

TEST_F(HandleErrorTest, AShownFailureNamesTheStepUnderWayByItsNumber) {
  const struct {
    ReportStep step;
    std::string shown;
  } cases[] = {
      {ReportStep::kElapsedTime, "Error 241 at pgm-ctr: 1"},
      {ReportStep::kReportBox, "Error 241 at pgm-ctr: 2"},
      {ReportStep::kBatchName, "Error 241 at pgm-ctr: 3"},
      {ReportStep::kNextLog, "Error 241 at pgm-ctr: 4"},
      {ReportStep::kVerdict, "Error 241 at pgm-ctr: 5"},
      {ReportStep::kEnd, "Error 241 at pgm-ctr: 6"},
  };
  for (const auto& c : cases) {
    report_.console = takeOverConsole(ProgramEnd{failOnBreak, nullptr});
    // Back to the same row each round, so that every message is read from row 22.
    ASSERT_EQ(moveTo(report_.console, 21, 1), FileError::kNone);  // the message follows a line end
    report_.step = c.step;
    EXPECT_EQ(handleError(report_, FileError::kMemoryChainFailure), ReportStep::kEnd);
    EXPECT_EQ(row(22), c.shown);
  }
}

TEST_F(HandleErrorTest, CodesFrom241UpAreShownInsteadOfHandled) {
  report_.step = ReportStep::kNextLog;
  EXPECT_EQ(handleError(report_, FileError::kMemoryChainFailure), ReportStep::kEnd);
  EXPECT_EQ(row(22), "Error 241 at pgm-ctr: 4");
  platform::ScreenImage image = platform::displayedScreenForTesting();
  EXPECT_EQ(image.at(21, 0).attribute, 0x07) << "light grey on black";
  EXPECT_EQ(image.cursorRow, 21) << "no line end after the message";
  // The message has 23 characters in columns 0 to 22, so the cursor rests just after it.
  EXPECT_EQ(image.cursorColumn, 23);
}

}  // namespace
}  // namespace kestrel
