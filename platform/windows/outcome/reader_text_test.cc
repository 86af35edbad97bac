#include "platform/windows/outcome/reader_text.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

TEST(HoldsBoxCharactersTest, TheOemCodePagesOfTheBoxAndUtf8) {
  for (const unsigned codePage : {437u, 850u, 852u, 866u, 65001u}) {
    EXPECT_TRUE(holdsBoxCharacters(codePage)) << codePage;
  }
  for (const unsigned codePage : {1252u, 1251u, 28591u}) {
    EXPECT_FALSE(holdsBoxCharacters(codePage)) << codePage;
  }
}

// A corner of the box over a row with é and α: 850 has no α, and shows '?' for it.
TEST(TextForReaderTest, TheCodePagesBytesWithCrLfLineEnds) {
  const std::string text = "\u2554\u2550\u2557\n\u2551\u00e9\u03b1\u2551\n";
  const struct {
    unsigned codePage;
    std::string bytes;
  } cases[] = {
      {437, "\xC9\xCD\xBB\r\n\xBA\x82\xE0\xBA\r\n"},
      {850, "\xC9\xCD\xBB\r\n\xBA\x82?\xBA\r\n"},
      {65001, "\u2554\u2550\u2557\r\n\u2551\u00e9\u03b1\u2551\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(textForReader(text, c.codePage), c.bytes) << c.codePage;
  EXPECT_EQ(textForReader("", 437), "");
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
