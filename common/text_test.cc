/*
 * Checks the text operations, whose positions count from 1, and the Text class that owns its
 * bytes. Tables and short literals cover the edges: starts below 1 or past the end, counts that
 * are negative or too long, and a text at its greatest length.
 */
#include "common/text.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/text_views.h"

namespace kestrel {
namespace {

struct FindCase {
  int16_t start;
  const char* text;
  const char* pattern;
  int16_t expected;
};

TEST(FindTextTest, FindsFirstOccurrenceAtOrAfterStart) {
  // An expected 0 means not found. An empty pattern is found at the start itself, as at 2 in
  // "abcd", but not when the start lies past the text, as 5 does.
  const FindCase cases[] = {
      {1, "A>NIGHT", ">", 2},
      {3, "A>>NIGHT", ">", 3},
      {1, "NIGHT", ">", 0},
      {1, "", ">", 0},
      {1, "", "", 0},
      {5, "abcd", "", 0},
      {2, "abcd", "", 2},
      {4, "abcd", "d", 4},
      {5, "abcd", "d", 0},
      {1, "ab/b=", "/b=", 3},
      {1, "ab/b", "/b=", 0},
      {1, "aB", "b", 0},
      {1, "x/b=\"p\"", "\"", 5},
      {6, "x/b=\"p\"", "\"", 7},
  };
  for (const FindCase& c : cases) {
    Result<int16_t> found = findText(c.start, view(c.text), view(c.pattern));
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found.value, c.expected) << c.start << " [" << c.text << "] [" << c.pattern << "]";
  }
}

TEST(FindTextTest, StartBelowOneFails) {
  EXPECT_EQ(findText(0, "abc", "a").error, FileError::kArgumentOutOfRange);
  EXPECT_EQ(findText(-3, "", "").error, FileError::kArgumentOutOfRange);
}

TEST(TextOperationsTest, TrimTrailingSpacesRemovesOnlyCode32) {
  EXPECT_EQ(str(trimTrailingSpaces("A>NIGHT   ")), "A>NIGHT");
  EXPECT_EQ(str(trimTrailingSpaces("    ")), "");
  EXPECT_EQ(str(trimTrailingSpaces("NIGHT\t ")), "NIGHT\t");
  // The length is passed outright, since the bytes include a NUL. Two spaces go and the NUL stops
  // the trimming, which leaves 3 of the 5 bytes.
  const char withNul[] = {'N', ' ', '\0', ' ', ' '};
  EXPECT_EQ(trimTrailingSpaces(TextView(withNul, 5)).length, 3);
}

TEST(TextOperationsTest, TailFromAndSlice) {
  EXPECT_EQ(str(tailFrom("A>NIGHT", 3).value), "NIGHT");
  EXPECT_EQ(str(tailFrom("A>", 3).value), "");
  EXPECT_EQ(str(tailFrom("abc", 1).value), "abc");
  EXPECT_EQ(tailFrom("abc", 0).error, FileError::kArgumentOutOfRange);

  // N is the 12th character. A count that reaches past the end is cut, and a start past it gives
  // an empty text.
  EXPECT_EQ(str(slice("BACKUP /b=\"N.DLG\"", 12, 5).value), "N.DLG");
  EXPECT_EQ(str(slice("abc", 2, 10).value), "bc");
  EXPECT_EQ(str(slice("abc", 2, 0).value), "");
  EXPECT_EQ(str(slice("abc", 9, 1).value), "");
  EXPECT_EQ(slice("abc", 1, -1).error, FileError::kArgumentOutOfRange);
  // The count is tested before the start.
  EXPECT_EQ(slice("abc", 0, -1).error, FileError::kArgumentOutOfRange);
  EXPECT_EQ(slice("abc", 0, 1).error, FileError::kArgumentOutOfRange);
}

TEST(TextTest, GrowsToTheLongestTextAndNoFurther) {
  Text text;
  for (int i = 0; i < kMaxTextLength; ++i) ASSERT_EQ(text.append('x'), FileError::kNone);
  EXPECT_EQ(text.length(), kMaxTextLength);
  // Both forms of append refuse at the limit and leave the text as it was.
  EXPECT_EQ(text.append('y'), FileError::kTextTooLong);
  EXPECT_EQ(text.append("yz"), FileError::kTextTooLong);
  EXPECT_EQ(text.length(), kMaxTextLength);
  EXPECT_EQ(text.at(kMaxTextLength - 1), 'x');
}

TEST(TextTest, MovesOwnership) {
  Result<Text> made = Text::copyOf("nightly");
  ASSERT_TRUE(made.ok());
  Text moved = move(made.value);
  // The source must be empty afterwards, and the new owner must still be able to grow.
  EXPECT_EQ(made.value.length(), 0);
  ASSERT_EQ(moved.append(".BAT"), FileError::kNone);
  EXPECT_EQ(str(moved.view()), "nightly.BAT");
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

TEST(TextOperationsTest, LeftPart) {
  // The length is given because a view of part of a text need not end in a zero byte.
  EXPECT_EQ(std::string(leftPart("NIGHTLY.BAT", 7).value.data, 7), "NIGHTLY");
  EXPECT_EQ(leftPart("NIGHTLY.BAT", 0).value.length, 0);
  EXPECT_EQ(leftPart("NIGHTLY.BAT", 99).value.length, 11);
  EXPECT_EQ(leftPart("NIGHTLY", -1).error, FileError::kArgumentOutOfRange);
}

TEST(TextOperationsTest, UpperCaseMapsTheLettersThatHaveAnUpperCaseForm) {
  // Besides a to z, codes such as 82h change, here to 90h, while 85h, 8Ah and 83h come back as
  // they were.
  Result<Text> text = Text::copyOf("r\x82sum\x82 \x84\x94\x81\xA4\x86\x87 \x85\x8A\x83 d:\\jobs.d");
  ASSERT_TRUE(text.ok());
  upperCase(text.value);
  EXPECT_EQ(std::string(text.value.view().data, text.value.length()),
            "R\x90SUM\x90 \x8E\x99\x9A\xA5\x8F\x80 \x85\x8A\x83 D:\\JOBS.D");
}

}  // namespace
}  // namespace kestrel
