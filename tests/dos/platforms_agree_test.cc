// Each scenario runs twice: in DOSBox, from a real batch file typed at the C:\> prompt,
// and on Linux from the screen DOS showed just before BKSTART, with the clock set to the
// same ticks. Both must leave the same screen and the same work files, byte for byte.
//
// Its sections: a scenario (the batch file's steps, said once for both systems); the
// two runs (in DOSBox, then on Linux from DOS's screen); the comparison; the scenarios.

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix/screen/screen_image_file.h"
#include "tests/dos/support/dosbox_run.h"
#include "tests/dos/support/timer_ticks.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_rows.h"
#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace dos {
namespace {

using platform::rowText;
using platform::ScreenImage;

// Thirteen characters hold the longest name, eight plus point plus three, and its terminating
// zero.
constexpr char kDosTools[][13] = {"BKSTART.COM", "BKREPORT.COM", "LOADSCR.COM",
                                  "DUMPSCR.COM", "SETTICKS.COM", "KEYS.COM"};

// ---- A scenario -----------------------------------------------------------------

// What the batch file does between BKSTART and BKREPORT, said for both systems.
struct Step {
  // Steps are carried out in list order. A deletion expects the file to be there: the Linux run
  // reports a failed unlink.
  enum Kind { kDelete, kWriteLine } kind;
  std::string name;
  std::string line;  // for kWriteLine: the file becomes this line and CR LF
};

// The defaults describe a plain run, so a scenario sets only what it varies. The same batch text
// and drive files are laid out for both systems.
struct Scenario {
  std::string name;
  std::vector<std::string> batchLines;        // remarks the list is made from
  std::map<std::string, std::string> driveC;  // files before the run, '/' between names
  std::map<std::string, std::string> driveD;
  // Both times are seconds since midnight. The defaults are 3600 and 11640, which is 8040 seconds
  // or 2 hours 14 minutes apart.
  int startSecond = 3600;
  int reportSecond = 3600 + 2 * 3600 + 14 * 60;
  std::vector<Step> between;
  uint8_t startCursorRow = 6;  // where LOADSCR leaves the cursor, 1-based
  // Concerns the DOSBox run only.
  std::string machine = "svga_s3";
  // Value of CGASNOWCHK for both runs; when empty, neither run sets the variable.
  std::string cgaSnowCheck;
  // What both final screens must show (empty: not checked).
  std::string row20, row21, row23;
};

// googletest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the structure.
void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

// The order matters: BEFORE.IMG is taken ahead of BKSTART because the Linux run starts from it,
// and AFTER.IMG only once BKREPORT has returned. The clock is set directly before each program, so
// the time DOSBox spends on the lines between does not enter the result.
std::string dosBatchFile(const Scenario& scenario) {
  std::string batch = "@ECHO OFF\r\nDUMPSCR BEFORE.IMG\r\n";
  batch += "SETTICKS " + std::to_string(ticksAt(scenario.startSecond)) + "\r\nBKSTART\r\n";
  for (const Step& step : scenario.between) {
    // No blank may stand before the '>', since ECHO would write it into the file. "ECHO
    // NIGHTLY>ERRLIST.TMP" leaves NIGHTLY and CR LF, the same bytes the Linux run puts there.
    batch += step.kind == Step::kDelete ? "DEL " + step.name + "\r\n"
                                        : "ECHO " + step.line + ">" + step.name + "\r\n";
  }
  for (const std::string& line : scenario.batchLines) batch += line + "\r\n";
  batch += "SETTICKS " + std::to_string(ticksAt(scenario.reportSecond)) + "\r\nBKREPORT\r\n";
  batch += "DUMPSCR AFTER.IMG\r\nEXIT\r\n";
  return batch;
}

std::string makeDirectory(const std::string& what) {
  return support::makeTemporaryDirectory("kestrel_dos_" + what);
}

// The screen the shell shows before the batch is typed.
ScreenImage startScreen(const Scenario& scenario) {
  // The text fills the first five rows, so the default cursor row 6 is the line just below it.
  ScreenImage image = platform::blankScreenImage(25, 80);
  const std::string lines[] = {"C:\\>DIR /W", "", " Volume in drive C is BACKUP", "",
                               "NIGHTLY  BAT    AUTOEXEC BAT"};
  for (uint8_t row = 0; row < 5; ++row) {
    for (size_t i = 0; i < lines[row].size(); ++i) {
      image.at(row, static_cast<uint8_t>(i)).character = static_cast<uint8_t>(lines[row][i]);
    }
  }
  // The image counts rows from 0: 6 becomes 5 and 25 becomes 24. A start row of 0 would wrap to
  // 255, so it must be at least 1.
  image.cursorRow = static_cast<uint8_t>(scenario.startCursorRow - 1);
  return image;
}

// The screen images before and after, then the bytes of BATSTART and ERRLIST.TMP. The fields are
// optional so that a file missing on both systems compares equal, while one missing on a single
// system does not.
struct RunResult {
  std::optional<std::string> before, after, stamp, list;
};

// ---- The two runs ---------------------------------------------------------------

class PlatformsAgreeTest : public ::testing::TestWithParam<Scenario> {
 protected:
  // Without the tools the test is skipped, except where CI is set and DOSBox is installed: there a
  // missing BKREPORT.COM is a failure, so that a broken DOS build cannot pass as a skip.
  void SetUp() override {
    bool haveDos =
        dosboxInstalled() && access((dosProgramDirectory() + "/BKREPORT.COM").c_str(), R_OK) == 0;
    if (!haveDos) {
      if (getenv("CI") != nullptr && dosboxInstalled()) FAIL() << "the DOS programs were not built";
      GTEST_SKIP() << "needs dosbox and the DOS build";
    }
    if (support::fakeClockLibrary().empty()) GTEST_SKIP() << "needs libfaketime";
    // Each system gets its own pair of drives, so neither run can pick up files the other has
    // left.
    for (std::string* d : {&dosC_, &dosD_, &linuxC_, &linuxD_}) {
      *d = makeDirectory("drive");
      // With an empty name the later paths would begin at the root directory, as in
      // "/NIGHTLY.BAT".
      ASSERT_FALSE(d->empty());
    }
  }

  void TearDown() override {
    for (const std::string& d : {dosC_, dosD_, linuxC_, linuxD_}) {
      // googletest calls TearDown even after SetUp has skipped or failed, when some names may
      // still be empty.
      if (!d.empty()) (void)system(("rm -rf '" + d + "'").c_str());
    }
  }

  void layOut(const Scenario& scenario, const std::string& c, const std::string& d) {
    for (const auto& [name, bytes] : scenario.driveC) putFile(c + "/" + name, bytes);
    for (const auto& [name, bytes] : scenario.driveD) putFile(d + "/" + name, bytes);
    // Written last, so it replaces a drive C entry of the same name. Linux gets the batch file as
    // well, although nothing executes it there; the steps between the programs are imitated in
    // runOnLinux.
    putFile(c + "/NIGHTLY.BAT", dosBatchFile(scenario));
  }

  RunResult runOnDos(const Scenario& scenario) {
    layOut(scenario, dosC_, dosD_);
    for (const char* tool : kDosTools) {
      std::optional<std::string> program = fileBytes(dosProgramDirectory() + "/" + tool);
      // The ASSERT macros return without a value and so cannot be used in a function returning
      // RunResult. The run goes on with an empty program, and the failure is already recorded.
      EXPECT_TRUE(program.has_value()) << tool;
      putFile(dosC_ + "/" + tool, program.value_or(""));
    }
    EXPECT_TRUE(platform::saveScreenImage(startScreen(scenario), dosC_ + "/START.IMG"));
    DosboxSession session;
    session.drives = {{'c', dosC_}, {'d', dosD_}};
    session.machine = scenario.machine;
    if (!scenario.cgaSnowCheck.empty())
      session.autoexec.push_back("SET CGASNOWCHK=" + scenario.cgaSnowCheck);
    // The screen must be loaded before KEYS starts the batch, because the batch's first command
    // saves what is on it.
    session.autoexec.push_back("LOADSCR START.IMG");
    session.autoexec.push_back("KEYS NIGHTLY");
    DosboxOutcome outcome = runDosbox(session);
    EXPECT_TRUE(outcome.ended) << "DOSBox did not end: " << outcome.log;
    // Read only after runDosbox has returned, in the field order of RunResult.
    return RunResult{fileBytes(dosC_ + "/BEFORE.IMG"), fileBytes(dosC_ + "/AFTER.IMG"),
                     fileBytes(dosC_ + "/BATSTART"), fileBytes(dosC_ + "/ERRLIST.TMP")};
  }

  // Takes the screen DOS saved, so the DOS run has to come first. The programs run one after the
  // other on the same screen file and drive directories, with the steps applied between them.
  RunResult runOnLinux(const Scenario& scenario, const std::string& before) {
    layOut(scenario, linuxC_, linuxD_);
    // Puts the image beside the drive directory, not in it: for /tmp/x the path is
    // /tmp/x/../x.img, which is /tmp/x.img. The programs therefore see no extra file on drive C.
    const std::string screen = linuxC_ + "/../" + linuxC_.substr(linuxC_.rfind('/') + 1) + ".img";
    putFile(screen, before);
    // The preloaded libfaketime takes its time from FAKETIME. TZ is fixed so that the machine's
    // own time zone cannot shift the hour.
    support::Variables variables = {{"KESTREL_SCREEN", screen},
                                    {"KESTREL_DRIVE_C", linuxC_},
                                    {"KESTREL_DRIVE_D", linuxD_},
                                    {"TZ", "UTC"},
                                    {"LD_PRELOAD", support::fakeClockLibrary()}};
    if (!scenario.cgaSnowCheck.empty()) variables["CGASNOWCHK"] = scenario.cgaSnowCheck;
    // Goes through the same ticksAt value that SETTICKS receives, so both systems lose the same
    // fraction of a second to the tick.
    variables["FAKETIME"] = clockAtTicks(ticksAt(scenario.startSecond));
    support::RunOutcome started =
        support::runProgram(support::programPath("bkstart"), linuxC_, variables);
    for (const Step& step : scenario.between) {
      std::string path = linuxC_ + "/" + step.name;
      if (step.kind == Step::kDelete) {
        // The check also proves that the file existed after bkstart, so the scenario really takes
        // something away.
        EXPECT_EQ(unlink(path.c_str()), 0) << path;
      } else {
        putFile(path, step.line + "\r\n");
      }
    }
    // Only the clock changes; the rest of the environment stays as it was for bkstart.
    variables["FAKETIME"] = clockAtTicks(ticksAt(scenario.reportSecond));
    support::RunOutcome reported =
        support::runProgram(support::programPath("bkreport"), linuxC_, variables);
    for (const support::RunOutcome* run : {&started, &reported}) {
      EXPECT_EQ(run->exitStatus, 0);
      // What the programs show belongs in the screen file, so anything on standard output or
      // standard error counts as a failure.
      EXPECT_EQ(run->output + run->errors, "");
    }
    // The programs have updated the screen file in place, so reading it now gives the final
    // screen.
    RunResult result{before, fileBytes(screen), fileBytes(linuxC_ + "/BATSTART"),
                     fileBytes(linuxC_ + "/ERRLIST.TMP")};
    // The image lies outside the drive directories, so TearDown would not remove it.
    unlink(screen.c_str());
    return result;
  }

  std::string dosC_, dosD_, linuxC_, linuxD_;
};

// ---- The comparison -------------------------------------------------------------

size_t firstDifference(const std::string& a, const std::string& b) {
  // Equal strings give npos. If one is the beginning of the other, the result is the shorter
  // length: "ab" and "abc" give 2.
  if (a == b) return std::string::npos;
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return at;
}

std::optional<ScreenImage> imageOf(const std::optional<std::string>& bytes) {
  if (!bytes) return std::nullopt;
  return platform::parseScreenImage(std::vector<uint8_t>(bytes->begin(), bytes->end()));
}

// The assertions on the DOS images come before their use: without BEFORE.IMG there is nothing to
// start Linux from.
TEST_P(PlatformsAgreeTest, SameScreenAndSameFiles) {
  const Scenario& scenario = GetParam();
  RunResult dos = runOnDos(scenario);
  ASSERT_TRUE(dos.before.has_value()) << "the batch file did not run";
  ASSERT_TRUE(dos.after.has_value()) << "BKREPORT did not return to the batch file";
  RunResult linux = runOnLinux(scenario, *dos.before);

  EXPECT_EQ(dos.stamp, linux.stamp);
  EXPECT_EQ(dos.list, linux.list);
  std::optional<ScreenImage> dosScreen = imageOf(dos.after), linuxScreen = imageOf(linux.after);
  ASSERT_TRUE(dosScreen.has_value());
  ASSERT_TRUE(linuxScreen.has_value());
  // The rows are compared as text first because a differing row is easier to read in a failure
  // than a byte position. The comparison of the whole images below also covers what the text
  // leaves out.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(rowText(*dosScreen, row), rowText(*linuxScreen, row)) << "row " << row;
  }
  EXPECT_EQ(firstDifference(*dos.after, linux.after.value_or("")), std::string::npos)
      << "the images differ from this byte on (colours or cursor)";

  // Agreement alone would not notice both systems being wrong in the same way, so known texts are
  // checked too. The DOS screen is enough here, as its rows have just been compared with those of
  // Linux.
  const std::pair<int, std::string> expected[] = {
      {20, scenario.row20}, {21, scenario.row21}, {23, scenario.row23}};
  for (const auto& [row, text] : expected) {
    if (text.empty()) continue;
    // Compares only as many characters as the scenario gives, so a text may stop before the end of
    // the row.
    EXPECT_EQ(rowText(*dosScreen, row).substr(0, text.size()), text) << "row " << row;
  }
}

// ---- The scenarios --------------------------------------------------------------

const std::string kTitle = "\xC9\xCD\xCD\xCDKESTREL Report for: NIGHTLY.BAT\xCD";
// A \x escape swallows every hexadecimal digit after it. The blank ends it here; a text starting
// with a digit or A to F would need a separate literal.
const std::string kAllEmpty = "\xBA   All error log files are empty.";
const std::string kOneMessage = "\xBA    *WARNING*  1 error log file contains a message.";
// One corner and 25 line characters, so the text that follows starts in column 27.
const std::string kBottomStart = "\xC8" + std::string(25, '\xCD');

// Many scenarios are copies of the demonstration with one thing changed, and they inherit its
// expected rows. A change to the demonstration therefore reaches them too.
std::vector<Scenario> scenarios() {
  std::vector<Scenario> all;
  Scenario demonstration;
  demonstration.name = "Demonstration";
  demonstration.batchLines = {"REM BACKUP C:\\ A: /S /b=\"C:\\LOGS\\NIGHTLY.CLG\"",
                              "REM BACKUP D:\\ A: /S /b=\"D:\\NIGHTLY.DLG\""};
  // The log on C is empty and the one on D holds text, hence exactly one message in row 21.
  demonstration.driveC = {{"LOGS/NIGHTLY.CLG", ""}};
  demonstration.driveD = {{"NIGHTLY.DLG", "Cannot read D:\\DATA\r\n"}};
  demonstration.row20 = kTitle;
  demonstration.row21 = kOneMessage;
  demonstration.row23 = kBottomStart + "Total backup time:  2 Hours 14 Minutes";
  all.push_back(demonstration);

  Scenario allEmpty = demonstration;
  allEmpty.name = "AllLogsEmpty";
  allEmpty.driveD = {{"NIGHTLY.DLG", ""}};
  allEmpty.row21 = kAllEmpty;
  all.push_back(allEmpty);

  Scenario three = demonstration;
  three.name = "ThreeLogsHoldMessages";
  // This log is named without a drive, and its file is laid out at the top of drive C. With the
  // logs on C and D now both filled, that makes three.
  three.batchLines.push_back("REM BACKUP E:\\ A: /b=\"NIGHTLY.ELG\"");
  three.driveC = {{"LOGS/NIGHTLY.CLG", "x"}, {"NIGHTLY.ELG", "y"}};
  // The blank at the end brings the plural wording to the same width as the singular one.
  three.row21 = "\xBA    *WARNING*  3 error log files contain messages. ";
  all.push_back(three);

  Scenario noStamp = demonstration;
  noStamp.name = "StartStampMissing";
  // The file goes after BKSTART has run, so BKREPORT has no start time to subtract, while the
  // title and message rows stay as in the demonstration.
  noStamp.between = {{Step::kDelete, "BATSTART", ""}};
  noStamp.row23 = kBottomStart + "Start time not available";
  all.push_back(noStamp);

  Scenario noList = demonstration;
  noList.name = "ErrorListMissing";
  noList.between = {{Step::kDelete, "ERRLIST.TMP", ""}};
  noList.row20 = "\xC9\xCD\xCD\xCDKESTREL Report\xCD\xCD";
  // A border on each side of 78 blanks makes the full 80 columns. Row 23 is still expected to show
  // the elapsed time, so that does not depend on the list.
  noList.row21 = "\xBA" + std::string(78, ' ') + "\xBA";
  all.push_back(noList);

  Scenario missingLog = demonstration;
  missingLog.name = "ALogIsMissing";
  missingLog.driveC = {{"LOGS/OTHER.CLG", "x"}};  // the directory, without the listed log
  // The absent log is not counted, which leaves the one on D.
  missingLog.row21 = kOneMessage;
  all.push_back(missingLog);

  Scenario noPoint = demonstration;
  noPoint.name = "BatchNameWithoutPoint";
  // Replaces the whole list with a name that has no extension; the expected rows are those of a
  // missing list.
  noPoint.between = {{Step::kWriteLine, "ERRLIST.TMP", "NIGHTLY"}};
  noPoint.row20 = "\xC9\xCD\xCD\xCDKESTREL Report\xCD\xCD";
  noPoint.row21 = "\xBA" + std::string(78, ' ') + "\xBA";
  all.push_back(noPoint);

  // DOS answers a seek in two words: a log of whole 64 KiB blocks ends at a position
  // whose low word is 0.
  Scenario wholeBlocks = demonstration;
  wholeBlocks.name = "LogsOfWholeSixtyFourKibibyteBlocks";
  // The sizes are 1 and 2 times 65536, so the low word is 0 for both, and a test of that word
  // alone would take them for empty. Row 21 must count two.
  wholeBlocks.driveC = {{"LOGS/NIGHTLY.CLG", std::string(65536, 'x')}};
  wholeBlocks.driveD = {{"NIGHTLY.DLG", std::string(131072, 'y')}};
  wholeBlocks.row21 = "\xBA    *WARNING*  2 error log files contain messages. ";
  all.push_back(wholeBlocks);

  Scenario midnight = allEmpty;
  midnight.name = "AcrossMidnight";
  // From 86000 to 400 on the next day is 400 + 400 = 800 seconds, or 13 minutes 20 seconds, shown
  // as 13 minutes.
  midnight.startSecond = 86000;
  midnight.reportSecond = 400;
  midnight.row23 = kBottomStart + "Total backup time:  0 Hours 13 Minutes";
  all.push_back(midnight);

  // Half minutes, where the exact rounding of the extended reals decides.
  const std::pair<int, const char*> halfMinutes[] = {
      {90, " 0 Hours  2 Minutes"},   {150, " 0 Hours  2 Minutes"},  {270, " 0 Hours  4 Minutes"},
      {1890, " 0 Hours 31 Minutes"}, {3870, " 1 Hour   5 Minutes"}, {7230, " 2 Hours  1 Minute "},
      {43230, "12 Hours  0 Minutes"}};
  // No simple rule for halves gives these results: 90 seconds (1.5 minutes) shows 2 and 150 (2.5)
  // also shows 2, but 1890 (31.5) shows 31 while 3870 (1 hour 4.5) shows 5. Tidying the arithmetic
  // can break single rows.
  for (const auto& [elapsed, text] : halfMinutes) {
    Scenario half = allEmpty;
    // The elapsed seconds keep the test names distinct, which googletest requires.
    half.name = "HalfMinute" + std::to_string(elapsed);
    half.startSecond = 1000;
    half.reportSecond = 1000 + elapsed;
    half.row23 = kBottomStart + "Total backup time: " + text;
    all.push_back(half);
  }

  Scenario bottomRow = demonstration;
  bottomRow.name = "CursorOnTheBottomRow";
  // From the last row any further line makes the screen scroll, so both programs start from a
  // shifted picture.
  bottomRow.startCursorRow = 25;
  all.push_back(bottomRow);

  // Starts from an empty scenario, not from the demonstration, so rows 21 and 23 are left
  // unchecked. The remarks vary letter case, missing quotes, an empty name and two names in one
  // line; what they yield is tested by both systems writing the same list and screen.
  Scenario pathRules;
  pathRules.name = "EveryPathRule";
  pathRules.batchLines = {
      "REM BACKUP /b=\"NIGHT.DLG\" /V", "REM BACKUP /B=\"NIGHT.DLG\"", "REM BACKUP /b=NIGHT.DLG\"",
      "REM /b=\"A.DLG\" /b=\"B.DLG\"",  "REM BACKUP /b=\"\"",          "REM BACKUP /b=\"NIGHT.DLG",
      "REM BACKUP /b=\"AFTER.DLG\""};
  pathRules.driveC = {{"NIGHT.DLG", "x"}, {"A.DLG", ""}};
  pathRules.row20 = kTitle;
  all.push_back(pathRules);

  Scenario cga = demonstration;
  cga.name = "ColourGraphicsAdapterWithRetraceSync";
  // Only DOSBox changes its adapter, but the variable below reaches both runs, and the
  // demonstration's rows must still appear.
  cga.machine = "cga";
  cga.cgaSnowCheck = "T";
  all.push_back(cga);
  return all;
}

// Uses the scenario's name as the test name, so names must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Scenarios, PlatformsAgreeTest, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace dos
}  // namespace kestrel
