#include "bkreport/backup_report.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/posix/display_testing.h"
#include "platform/posix/screen/screen_image.h"
#include "tests/support/screen_rows.h"

namespace kestrel {
namespace {

[[noreturn]] void failOnBreak(void*) {
  ADD_FAILURE() << "no break was requested";
  abort();
}

class HandleErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ScreenImage image = platform::blankScreenImage(25, 80);
    image.cursorRow = 20;
    platform::useScreenImageDisplayForTesting(image);
    report_.console = takeOverConsole(ProgramEnd{failOnBreak, nullptr});
    report_.held.code = FileError::kNone;
    report_.startMissing = false;
  }

  // A row without its trailing blanks.
  std::string row(int number) const {
    std::string text = platform::rowText(platform::displayedScreenForTesting(), number);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  ReportState report_;
};

TEST_F(HandleErrorTest, AMissingFileContinuesWhereItsStepAllows) {
  const struct {
    FileError code;
    OpenContext context;
    ReportStep next;
    bool startMissing;
  } cases[] = {
      {FileError::kFileNotFound, OpenContext::kStartStamp, ReportStep::kReportBox, true},
      {FileError::kFileNotFound, OpenContext::kErrorList, ReportStep::kEnd, false},
      {FileError::kFileNotFound, OpenContext::kErrorLogs, ReportStep::kNextLog, false},
      {FileError::kPathFileAccessError, OpenContext::kStartStamp, ReportStep::kEnd, false},
      {FileError::kInputPastEnd, OpenContext::kStartStamp, ReportStep::kEnd, false},
      {FileError::kArgumentOutOfRange, OpenContext::kErrorList, ReportStep::kEnd, false},
      {FileError::kBadFileName, OpenContext::kErrorLogs, ReportStep::kEnd, false},
      {FileError::kPathNotFound, OpenContext::kErrorLogs, ReportStep::kEnd, false},
  };
  for (const auto& c : cases) {
    report_.startMissing = false;
    report_.openContext = c.context;
    EXPECT_EQ(handleError(report_, c.code, ReportStep::kNextLog), c.next) << codeOf(c.code);
    EXPECT_EQ(report_.startMissing, c.startMissing) << codeOf(c.code);
  }
  EXPECT_EQ(row(22), "") << "the handler writes nothing";
}

TEST_F(HandleErrorTest, AHeldOverflowIsReportedInPlaceOfTheNextFailure) {
  report_.openContext = OpenContext::kErrorLogs;
  report_.held.code = FileError::kOverflow;
  EXPECT_EQ(handleError(report_, FileError::kFileNotFound, ReportStep::kNextLog), ReportStep::kEnd);
  EXPECT_EQ(report_.held.code, FileError::kNone);
  EXPECT_EQ(handleError(report_, FileError::kFileNotFound, ReportStep::kNextLog),
            ReportStep::kNextLog);
}

TEST_F(HandleErrorTest, CodesFrom241UpAreShownInsteadOfHandled) {
  report_.openContext = OpenContext::kErrorLogs;
  EXPECT_EQ(handleError(report_, FileError::kMemoryChainFailure, ReportStep::kNextLog),
            ReportStep::kEnd);
  EXPECT_EQ(row(22), "Error 241 at pgm-ctr: 4");
  platform::ScreenImage image = platform::displayedScreenForTesting();
  EXPECT_EQ(image.at(21, 0).attribute, 0x07) << "light grey on black";
  EXPECT_EQ(image.cursorRow, 21) << "no line end after the message";
  EXPECT_EQ(image.cursorColumn, 23);
}

}  // namespace
}  // namespace kestrel
