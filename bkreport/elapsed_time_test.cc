#include "bkreport/elapsed_time.h"

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/posix/scratch_directory_test.h"

namespace kestrel {
namespace {

using namespace std::string_literals;

std::string str(TextView view) { return std::string(view.data, view.length); }

TextView view(const std::string& s) { return TextView(s.data(), static_cast<uint16_t>(s.size())); }

constexpr long double kTwoTo127 = 170141183460469231731687303715884105728.0L;

// ---- readItem -------------------------------------------------------------------

// Each test runs in a fresh directory of its own.
class ReadItemTest : public platform::ScratchDirectoryTest {
 protected:
  void TearDown() override {
    (void)closeAll(files_);
    ScratchDirectoryTest::TearDown();
  }

  // Every item of "batstart" up to the first failure, whose code goes to `after`.
  std::vector<std::string> readAll(const std::string& bytes, FileError* after) {
    std::ofstream("BATSTART", std::ios::binary) << bytes;
    std::vector<std::string> items;
    EXPECT_EQ(openForInput(files_, 1, "batstart"), FileError::kNone);
    for (;;) {
      Result<Text> item = readItem(files_, 1);
      if (!item.ok()) {
        *after = item.error;
        break;
      }
      items.push_back(str(item.value.view()));
    }
    EXPECT_EQ(closeFile(files_, 1), FileError::kNone);
    return items;
  }

  FileService files_;
};

TEST_F(ReadItemTest, ItemsEndAtCommasAndLineEndsUnlessQuoted) {
  const struct {
    std::string bytes;
    std::vector<std::string> items;
  } cases[] = {
      {" 36000 \r\n", {"36000 "}},  // the stamp line: trailing blank kept
      {"12,34\r\n56", {"12", "34", "56"}},
      {"  a b  ,  c", {"a b  ", "c"}},
      {"a\nb\tc\r\n", {"abc"}},  // LF and tab dropped
      {"\t\"q\"\r\n", {"\"q\""}},  // a tab is not skipped: the quote is no longer first
      {"\r\nmore", {"", "more"}},
      {"\r\r\n", {"", ""}},  // a CR without LF still ends an item
      {"\"a,b\r\nc\"  \t\n,next", {"a,b\r\nc", "next"}},
      {"\"q\"x,y", {"q", "x", "y"}},  // no separator behind the quote: it stays
      {"\"open to the end", {"open to the end"}},
      {"\"\"\r\n7", {"", "7"}},
      {"\"a\x1A" "b\"", {"a\x1A" "b"}},  // inside quotes 1Ah is data
      {"ab\x1A" "cd", {"ab"}},
      {"\"q\"\x1A" "cd", {"q"}},
      {std::string(127, 'x') + "\r\ny", {std::string(127, 'x'), "y"}},  // LF in the next block
      {std::string(300, 'z') + ",1", {std::string(300, 'z'), "1"}},
  };
  for (const auto& c : cases) {
    FileError after = FileError::kNone;
    EXPECT_EQ(readAll(c.bytes, &after), c.items) << "bytes: " << c.bytes;
    EXPECT_EQ(after, FileError::kInputPastEnd) << "bytes: " << c.bytes;
  }
}

TEST_F(ReadItemTest, NothingButBlanksBeforeTheEndIsInputPastEnd) {
  const std::string cases[] = {"", "   ", "\x1A" "36000\r\n", "  \x1A"};
  for (const auto& bytes : cases) {
    FileError after = FileError::kNone;
    EXPECT_TRUE(readAll(bytes, &after).empty()) << "bytes: " << bytes;
    EXPECT_EQ(after, FileError::kInputPastEnd) << "bytes: " << bytes;
  }
}

TEST_F(ReadItemTest, StampLinesAsWrittenGiveTheirNumbers) {
  const struct {
    std::string bytes;
    long double stamp;
  } cases[] = {{" 0 \r\n", 0}, {" 5 \r\n", 5}, {" 86399 \r\n", 86399}, {" 86400 \r\n", 86400}};
  for (const auto& c : cases) {
    FileError after = FileError::kNone;
    std::vector<std::string> items = readAll(c.bytes, &after);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], c.bytes.substr(1, c.bytes.size() - 3));
    EXPECT_EQ(toNumber(view(items[0])), c.stamp);
  }
}

TEST_F(ReadItemTest, FileMustBeOpenForInput) {
  EXPECT_EQ(readItem(files_, 1).error, FileError::kBadFileNumber);
  ASSERT_EQ(openForOutput(files_, 2, "out"), FileError::kNone);
  EXPECT_EQ(readItem(files_, 2).error, FileError::kBadFileMode);
}

TEST_F(ReadItemTest, ItemIsLimitedOnlyByTheLongestText) {
  FileError after = FileError::kNone;
  std::vector<std::string> items = readAll(std::string(kMaxTextLength, 'x'), &after);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].size(), kMaxTextLength);

  readAll(std::string(kMaxTextLength + 1, 'x'), &after);
  EXPECT_EQ(after, FileError::kTextTooLong);
}

// ---- toNumber -------------------------------------------------------------------

TEST(ToNumberTest, DecimalTexts) {
  const struct {
    std::string text;
    long double value;
  } cases[] = {
      {"36000 ", 36000},
      {" \t\n 42", 42},
      {"123abc", 123},
      {"abc", 0},
      {"", 0},
      {"-100", -100},
      {"- 5", 0},
      {"5 6", 5},
      {"1,5", 1},
      {"00012.50", 12.5L},
      {"1E3", 1000},
      {"1.5D2", 150},
      {"2d-1", 0.2L},
      {"  +2.5e-1", 0.25L},
      {"1e", 1},
      {"1E+", 1},
      {"E5", 0},
      {".5", 0.5L},
      {"1.2.3", 1.2L},
      {"0.001", 0.001L},
      {"1234567890123456789012345", 1.23456789012345678e24L},
      {"1234567890123456789999", 1.23456789012345678e21L},  // cut at 18 digits, not rounded
      {"123456789012345678901.5", 1.23456789012345678e20L},
      {"0.1234567890123456789", 0.123456789012345678L},
      {"1E5000", kTwoTo127},
      {"-1E5000", -kTwoTo127},
      {"0E5000", 0},
      {"000.000E9999", 0},
      {"1E4932", kTwoTo127},  // in range for a real, but 4933 orders of magnitude
      {"99999E99999", kTwoTo127},
      {"1E-5000", 0},
      {"1E-4934", 0},
      {"1E-99999", 0},
      {"0." + std::string(4933, '0') + "1", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toNumber(view(c.text)), c.value) << c.text.substr(0, 40);
  }
}

// Far from 1 the power of ten is a product of several rounded powers.
TEST(ToNumberTest, FarScalesComeCloseToTheDecimalValue) {
  const struct {
    std::string text;
    long double value;
  } cases[] = {
      {"0." + std::string(29, '0') + "1", 1e-30L},
      {"0." + std::string(4931, '0') + "1", 1e-4932L},
      {"0." + std::string(4932, '0') + "1", 1e-4933L},
      {"0.1E-4932", 1e-4933L},
      {"1E4931", 1e4931L},
      {"999999999999999999E4914", 9.99999999999999999e4931L},
      {"-12345678901234567890E-4950", -1.2345678901234567e-4931L},
  };
  for (const auto& c : cases) {
    long double value = toNumber(view(c.text));
    EXPECT_NEAR(static_cast<double>(value / c.value), 1.0, 1e-15) << c.text.substr(0, 40);
  }
}

TEST(ToNumberTest, AmpersandTextsAreSixteenBitWholeNumbers) {
  const struct {
    std::string text;
    long double value;
  } cases[] = {
      {"&HFFFF", -1},      {"&hff", 255},        {"&H7FFF", 32767},  {"&H8000", -32768},
      {"&H0000FFFF", -1},  {"&H10000", 0},       {"&HG", 0},         {"&H1g", 1},
      {"&O17", 15},        {"&q17", 15},         {"&17", 15},        {"&7", 7},
      {"&8", 0},           {"&178", 15},         {"&B101", 5},       {"&b102", 2},
      {"&B", 0},           {"&", 0},             {" &H10", 16},      {"-&H10", 0},
      {"&B" + std::string(16, '1'), -1},          {"&B1" + std::string(16, '0'), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toNumber(view(c.text)), c.value) << c.text;
  }
}

// ---- elapsedTimeSince -----------------------------------------------------------

struct Elapsed {
  int32_t hours;
  int32_t minutes;
  const char* hoursLabel;
  const char* minutesLabel;
};

void expectElapsed(long double stamp, int32_t now, const Elapsed& expected) {
  HeldFailure held{FileError::kNone};
  ElapsedTime elapsed = elapsedTimeSince(stamp, now, held);
  std::string where =
      "stamp " + std::to_string(static_cast<double>(stamp)) + " clock " + std::to_string(now);
  EXPECT_EQ(elapsed.hours, expected.hours) << where;
  EXPECT_EQ(elapsed.minutes, expected.minutes) << where;
  EXPECT_EQ(str(elapsed.hoursLabel), expected.hoursLabel) << where;
  EXPECT_EQ(str(elapsed.minutesLabel), expected.minutesLabel) << where;
  EXPECT_EQ(held.code, FileError::kNone) << where;
}

TEST(ElapsedTimeTest, SecondsGiveWholeHoursAndUncarriedMinutes) {
  const struct {
    int32_t seconds;
    Elapsed expected;
  } cases[] = {
      {0, {0, 0, "Hours", "Minutes"}},
      {29, {0, 0, "Hours", "Minutes"}},
      {31, {0, 1, "Hours", "Minute"}},
      {60, {0, 1, "Hours", "Minute"}},
      {89, {0, 1, "Hours", "Minute"}},
      {3569, {0, 59, "Hours", "Minutes"}},
      // Half minutes: the rounding of the division decides.
      {30, {0, 0, "Hours", "Minutes"}},
      {90, {0, 2, "Hours", "Minutes"}},
      {150, {0, 2, "Hours", "Minutes"}},
      {270, {0, 4, "Hours", "Minutes"}},
      {1890, {0, 31, "Hours", "Minutes"}},
      {3630, {1, 0, "Hour", "Minutes"}},
      {3870, {1, 5, "Hour", "Minutes"}},
      {7230, {2, 1, "Hours", "Minute"}},
      {43230, {12, 0, "Hours", "Minutes"}},
      // Just short of a whole hour.
      {3570, {0, 60, "Hours", "Minutes"}},
      {7199, {1, 60, "Hour", "Minutes"}},
      {86399, {23, 60, "Hours", "Minutes"}},
  };
  for (const auto& c : cases) expectElapsed(0, c.seconds, c.expected);
}

TEST(ElapsedTimeTest, StampAgainstClock) {
  const struct {
    long double stamp;
    int32_t now;
    Elapsed expected;
  } cases[] = {
      {43200, 46800, {1, 0, "Hour", "Minutes"}},
      {86000, 400, {0, 13, "Hours", "Minutes"}},  // across midnight: 800 s
      {50000, 50000, {0, 0, "Hours", "Minutes"}},
      {0, 86400, {24, 0, "Hours", "Minutes"}},
      {86400, 5, {0, 0, "Hours", "Minutes"}},  // 5 s
      {86400, 65, {0, 1, "Hours", "Minute"}},  // 65 s
      {-100, 3500, {1, 0, "Hour", "Minutes"}},
      {200000, 100, {-32, 28, "Hour", "Minutes"}},  // -113500 s: floor, not truncation
  };
  for (const auto& c : cases) expectElapsed(c.stamp, c.now, c.expected);
}

TEST(ElapsedTimeTest, DifferenceBeyondThirtyTwoBitsIsHeldAndTheStepsGoOn) {
  const long double stamps[] = {1e30L, -1e30L, kTwoTo127};
  for (long double stamp : stamps) {
    HeldFailure held{FileError::kNone};
    ElapsedTime elapsed = elapsedTimeSince(stamp, 100, held);
    EXPECT_EQ(held.code, FileError::kOverflow) << static_cast<double>(stamp);
    EXPECT_GE(elapsed.minutes, 0);
    EXPECT_LE(elapsed.minutes, 60);
  }
}

}  // namespace
}  // namespace kestrel
