/*
 * Checks applyTemplate piece by piece: a template is a borrowed text plus a position, and a
 * successful call returns the next stretch of output and moves that position on. The two pieceFor
 * helpers choose the overload by the kind of value and expect success, while cases that must fail
 * call applyTemplate directly and look at the error. The order of calls matters within a test,
 * since one FieldTemplate carries its position from piece to piece. Table rows get a fresh
 * template each, so they do not depend on one another.
 */
#include "common/field_template.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/extended_real_testing.h"
#include "tests/support/text_views.h"

namespace kestrel {
namespace {

std::string pieceFor(FieldTemplate& fields, Real number) {
  Result<Text> piece = applyTemplate(fields, number);
  EXPECT_TRUE(piece.ok()) << codeOf(piece.error);
  return str(piece.value.view());
}

std::string pieceFor(FieldTemplate& fields, const std::string& text) {
  Result<Text> piece = applyTemplate(fields, view(text));
  EXPECT_TRUE(piece.ok()) << codeOf(piece.error);
  return str(piece.value.view());
}

// The text field is 22 spaces plus two backslashes, 24 positions: "file contains a message." fills
// it exactly, while "files contain messages." has 23 characters and gets one blank.
const std::string kWarning = " *WARNING* ## error log \\" + std::string(22, ' ') + "\\";

// The literal between the fields belongs to the number's piece, so the text's piece starts right
// at its field. 100 does not fit in "##" and comes out as "%100", which pushes the rest of the
// line to the right instead of losing digits.
TEST(FieldTemplateTest, ReportLinesGiveANumberPieceAndATextPiece) {
  const struct {
    std::string format;
    int32_t number;
    std::string text;
    std::string numberPiece;
    std::string textPiece;
  } cases[] = {
      {"Total backup time: ## \\   \\", 5, "Hours", "Total backup time:  5 ", "Hours"},
      {"Total backup time: ## \\   \\", 1, "Hour", "Total backup time:  1 ", "Hour "},
      {" ## \\     \\", 30, "Minutes", " 30 ", "Minutes"},
      {" ## \\     \\", 1, "Minute", "  1 ", "Minute "},
      {kWarning, 1, "file contains a message.", " *WARNING*  1 error log ",
       "file contains a message."},
      {kWarning, 3, "files contain messages.", " *WARNING*  3 error log ",
       "files contain messages. "},
      {kWarning, 100, "files contain messages.", " *WARNING* %100 error log ",
       "files contain messages. "},
  };
  for (const auto& c : cases) {
    // The template borrows c.format, which the table keeps alive through both calls.
    FieldTemplate fields = makeFieldTemplate(view(c.format));
    EXPECT_EQ(pieceFor(fields, c.number), c.numberPiece) << c.format;
    EXPECT_EQ(pieceFor(fields, c.text), c.textPiece) << c.format;
    EXPECT_EQ(fields.position, 0) << c.format;
  }
}

TEST(FieldTemplateTest, WholeTextFieldTakesTheTextWhateverItsLength) {
  const std::string format = "Error files are of the form: & where ? is the drive letter.";
  const struct {
    std::string text;
    std::string piece;
  } cases[] = {
      {"NIGHTLY.?LG", "Error files are of the form: NIGHTLY.?LG where ? is the drive letter."},
      {"", "Error files are of the form:  where ? is the drive letter."},
  };
  for (const auto& c : cases) {
    FieldTemplate fields = makeFieldTemplate(view(format));
    EXPECT_EQ(pieceFor(fields, c.text), c.piece);
  }
}

// The piece is 302 characters: the 300 of the text and the two brackets.
TEST(FieldTemplateTest, PieceBeyondTheBufferSizeIsKeptWhole) {
  const std::string longText(300, 'n');
  FieldTemplate fields = makeFieldTemplate("[&]");
  EXPECT_EQ(pieceFor(fields, longText), "[" + longText + "]");
}

// The sign takes a position of its own: -5 fills "##", while -12 needs three and gets the percent
// sign. A number that rounds to zero loses its sign. The entry just below a half is 0.5 - 2^-65;
// adding one half to it in a 64-bit significand rounds to 1, so rounding by floor(x + 0.5) would
// show 1 there.
TEST(FieldTemplateTest, NumbersRoundHalfAwayFromZeroAndWidenWithAPercentSign) {
  const struct {
    Real number;
    std::string piece;
  } cases[] = {
      {0, " 0"},
      {12, "12"},
      {123, "%123"},
      {-5, "-5"},
      {-12, "%-12"},
      {real("0.4"), " 0"},
      {real("2.5"), " 3"},
      {real("9.5"), "10"},
      {real("99.5"), "%100"},
      {real("-2.5"), "-3"},
      {real("-0.4"), " 0"},
      {Real::fromBits(0x3FFD, ~0ull), " 0"},  // just below a half
      {Real::fromUnsigned(~0ull), "%18446744073709551615"},
  };
  for (const auto& c : cases) {
    FieldTemplate fields = makeFieldTemplate("##");
    EXPECT_EQ(pieceFor(fields, c.number), c.piece) << testing::PrintToString(c.number);
  }
}

// Three spaces between the backslashes make 3 + 2 = 5 positions, so "Minutes" is cut to "Minut"
// and "Min" gets two blanks.
TEST(FieldTemplateTest, FixedTextFieldCutsOrPads) {
  const struct {
    std::string format;
    std::string text;
    std::string piece;
  } cases[] = {
      {"\\   \\", "Minutes", "Minut"},
      {"\\   \\", "Min", "Min  "},
      {"\\\\.", "abc", "ab."},  // no spaces: two positions
      {"\\\\.", "", "  ."},
  };
  for (const auto& c : cases) {
    FieldTemplate fields = makeFieldTemplate(view(c.format));
    EXPECT_EQ(pieceFor(fields, c.text), c.piece) << c.format;
  }
}

TEST(FieldTemplateTest, TrailingLiteralStopsOnlyAtTheNextField) {
  // A backslash that opens no field is literal, as are "*", "?", "." and "!".
  FieldTemplate fields = makeFieldTemplate("#*a\\b?! & ##\\");
  EXPECT_EQ(pieceFor(fields, 1), "1*a\\b?! ");
  // Index 8 is the "&" itself: the literal in front of it went out with the number.
  EXPECT_EQ(fields.position, 8);
  EXPECT_EQ(pieceFor(fields, "x"), "x ");
  EXPECT_EQ(pieceFor(fields, 42), "42\\");
  EXPECT_EQ(fields.position, 0);
  // Back at the start: the next value lays into the first field again.
  EXPECT_EQ(pieceFor(fields, 7), "7*a\\b?! ");
}

// Fields are not skipped: a number that meets "&" or a backslash field first fails even though
// "##" follows.
TEST(FieldTemplateTest, ValueWithoutAFieldOfItsKindFailsAndKeepsThePosition) {
  const struct {
    std::string format;
    bool number;  // else the text "abc"
    const char* why;
  } cases[] = {
      {"no field", true, "no # up to the end"},
      {"no field", false, "no & or \\ up to the end"},
      {"", true, "empty template"},
      {"x ## y", false, "a # comes first"},
      {"x \\  y", false, "backslash field not closed"},
      {"x \\a\\ y", false, "something other than spaces inside"},
      {"x & ##", true, "a whole-text field comes first"},
      {"x \\ \\ ##", true, "a fixed-width text field comes first"},
  };
  for (const auto& c : cases) {
    FieldTemplate fields = makeFieldTemplate(view(c.format));
    Result<Text> piece = c.number ? applyTemplate(fields, Real(1)) : applyTemplate(fields, "abc");
    EXPECT_EQ(piece.error, FileError::kArgumentOutOfRange) << c.why;
    EXPECT_EQ(fields.position, 0) << c.why;
  }
}

// The literal " is " goes out with 12, which leaves the position on the backslash. The refused
// number must not move it, or "ok" would miss its field.
TEST(FieldTemplateTest, FailureAfterTheFirstPieceLeavesThePositionWhereItWas) {
  FieldTemplate fields = makeFieldTemplate("## is \\ \\");
  EXPECT_EQ(pieceFor(fields, 12), "12 is ");
  EXPECT_EQ(fields.position, 6);
  EXPECT_EQ(applyTemplate(fields, Real(3)).error, FileError::kArgumentOutOfRange);
  EXPECT_EQ(fields.position, 6);
  EXPECT_EQ(pieceFor(fields, "ok"), "ok ");
}

// 2^64 - 1 still shows its digits in the rounding test; 2^64 is the first whole number past it and
// needs a multiplication, as no 64-bit integer holds it.
TEST(FieldTemplateTest, NumberTooLargeToShowOrNotANumberFails) {
  const Real cases[] = {
      Real::fromUnsigned(1ull << 63) * Real(2),  // 2^64
      real("-1e30"),
      Real(1) / Real(0),
      Real(0) / Real(0),
  };
  for (Real number : cases) {
    FieldTemplate fields = makeFieldTemplate("a ## b");
    EXPECT_EQ(applyTemplate(fields, number).error, FileError::kArgumentOutOfRange)
        << testing::PrintToString(number);
    EXPECT_EQ(fields.position, 0);
  }
}

}  // namespace
}  // namespace kestrel
