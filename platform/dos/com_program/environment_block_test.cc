/*
 * Runs the environment lookup over blocks held in strings, with a lambda standing in for the far
 * memory reads. lookUp turns a missing variable into nullopt, which keeps it apart from a variable
 * whose value is empty.
 */
#include "platform/dos/com_program/environment_block.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

// `block` lists the strings with their zeros; the empty string that ends it is added.
std::optional<std::string> lookUp(const std::string& block, const char* name,
                                  uint16_t capacity = 16) {
  std::string bytes = block + std::string(1, '\0');
  // The capacity passed in must not exceed these 64 bytes.
  char value[64] = "untouched";
  auto byteAt = [&bytes](uint16_t offset) {
    // Reads past the string give zero, so a scan that runs on still meets an end.
    return offset < bytes.size() ? static_cast<uint8_t>(bytes[offset]) : uint8_t{0};
  };
  if (!findEnvironmentValue(byteAt, name, value, capacity)) return std::nullopt;
  return std::string(value);
}

using namespace std::string_literals;

TEST(EnvironmentBlockTest, FindsTheValueOfTheWholeName) {
  // The s suffix keeps the zeros inside the literals. Longer and shorter names, and the name
  // inside another variable's value, must not match.
  const struct {
    std::string block;
    std::optional<std::string> value;
  } cases[] = {
      {"CGASNOWCHK=Y\0"s, "Y"},
      {"PATH=C:\\DOS\0COMSPEC=C:\\COMMAND.COM\0CGASNOWCHK=no\0"s, "no"},
      {"CGASNOWCHK=\0"s, ""},
      {"CGASNOWCHK=A=B\0"s, "A=B"},
      {"CGA=1\0CGASNOWCHK=T\0"s, "T"},
      {"CGASNOWCHKX=T\0"s, std::nullopt},
      {"XCGASNOWCHK=T\0"s, std::nullopt},
      {"CGASNOWCHK\0"s, std::nullopt},
      {"PATH=CGASNOWCHK=T\0"s, std::nullopt},
      {""s, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(lookUp(c.block, "CGASNOWCHK"), c.value) << c.block;
}

TEST(EnvironmentBlockTest, AValueIsCutToTheRoomGiven) {
  // Room for 2 leaves one character and the ending zero; room for 1 leaves the zero alone.
  EXPECT_EQ(lookUp("CGASNOWCHK=YES\0"s, "CGASNOWCHK", 2), "Y");
  EXPECT_EQ(lookUp("CGASNOWCHK=YES\0"s, "CGASNOWCHK", 1), "");
}

TEST(EnvironmentBlockTest, NothingAfterTheEmptyStringIsLookedAt) {
  EXPECT_EQ(lookUp("A=1\0\0CGASNOWCHK=Y\0"s, "CGASNOWCHK"), std::nullopt);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
