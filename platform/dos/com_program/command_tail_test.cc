/*
 * Checks the cutting of a command tail and of its first word against hand-built PSP bytes. The
 * length byte is given apart from the text, so the two can disagree on purpose.
 */
#include "platform/dos/com_program/command_tail.h"

#include <string>

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

std::string textOf(TextView view) { return std::string(view.data, view.length); }

// A PSP tail: the length byte, then the bytes.
std::string tail(uint8_t length, const std::string& bytes) {
  return std::string(1, static_cast<char>(length)) + bytes;
}

TEST(CommandTailTest, TheTextEndsAtTheLengthOrTheCarriageReturn) {
  // With length 20 the CR after "AB" ends the text; with length 3 the length does, before the CR
  // is reached. Blank tails give an empty text.
  const struct {
    std::string tail;
    std::string text;
  } cases[] = {
      {tail(8, " IMG.IMG\r"), "IMG.IMG"},
      {tail(10, " \t NIGHTLY\r"), "NIGHTLY"},
      {tail(11, " dir /w  \r"), "dir /w  "},
      {tail(20, " AB\rCD\r"), "AB"},
      {tail(3, " ABCDEF\r"), "AB"},
      {tail(0, "\r"), ""},
      {tail(3, "   \r"), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(textOf(commandTailText(reinterpret_cast<const uint8_t*>(c.tail.data()))), c.text)
        << c.tail;
  }
}

TEST(CommandTailTest, ALengthPastThePspIsCutToIt) {
  std::string bytes = tail(255, " " + std::string(200, 'x'));
  // The length 255 is cut to 127, and the one leading blank is then dropped, which leaves 126.
  EXPECT_EQ(commandTailText(reinterpret_cast<const uint8_t*>(bytes.data())).length, 126);
}

TEST(CommandTailTest, TheFirstWordEndsAtABlankOrTab) {
  const struct {
    std::string text;
    std::string word;
  } cases[] = {
      {"IMG.IMG", "IMG.IMG"},
      {"A.IMG B.IMG", "A.IMG"},
      {"A\tB", "A"},
      {"", ""},
  };
  for (const auto& c : cases) {
    TextView text(c.text.data(), static_cast<uint16_t>(c.text.size()));
    EXPECT_EQ(textOf(firstWord(text)), c.word) << c.text;
  }
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
