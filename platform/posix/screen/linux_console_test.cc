#include "platform/posix/screen/linux_console.h"

#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/posix/screen/environment.h"
#include "tests/support/console_fonts.h"
#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace platform {
namespace {

TEST(VirtualConsoleTest, FindsTheDevicesOfAConsole) {
  const struct {
    const char* name;
    TerminalDevice terminal;
    std::optional<ConsoleDevices> devices;
  } cases[] = {
      {"tty0, the console in front", {4, 0}, ConsoleDevices{"/dev/tty0", "/dev/vcsa", "/dev/vcsu"}},
      {"tty1", {4, 1}, ConsoleDevices{"/dev/tty1", "/dev/vcsa1", "/dev/vcsu1"}},
      {"tty63", {4, 63}, ConsoleDevices{"/dev/tty63", "/dev/vcsa63", "/dev/vcsu63"}},
      {"ttyS0 shares the major", {4, 64}, std::nullopt},
      {"/dev/tty", {5, 0}, std::nullopt},
      {"a pseudo-terminal", {136, 3}, std::nullopt},
      {"vcs1 is no terminal", {7, 1}, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<ConsoleDevices> devices = consoleDevicesFor(c.terminal);
    ASSERT_EQ(devices.has_value(), c.devices.has_value()) << c.name;
    if (!devices) continue;
    EXPECT_EQ(devices->terminal, c.devices->terminal) << c.name;
    EXPECT_EQ(devices->screen, c.devices->screen) << c.name;
    EXPECT_EQ(devices->unicodeScreen, c.devices->unicodeScreen) << c.name;
  }
}

TEST(VirtualConsoleTest, NoConsoleAmongTheTerminalsReadsNothing) {
  EXPECT_FALSE(readVirtualConsole({}));
  EXPECT_FALSE(readVirtualConsole({{136, 0}, {5, 0}}));
  EXPECT_FALSE(askConsoleFont({136, 0}));
}

// A framebuffer console of 48 x 128, its screen devices stood in for by files: one cell
// of it, as the console keeps it and as it reads back under the font.
class ConsoleReadbackTest : public ::testing::Test {
 protected:
  static constexpr uint8_t kRow = 46;
  static constexpr uint8_t kColumn = 127;

  void SetUp() override {
    directory_ = support::makeTemporaryDirectory("linux_console_test");
    ASSERT_FALSE(directory_.empty());
    devices_ = ConsoleDevices{"/nonexistent", directory_ + "/vcsa", directory_ + "/vcsu"};
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // The console with `stored` in the one cell, `written` there on its Unicode screen
  // (none: the console has none), and blanks in light grey on black around it.
  void showCell(ScreenCell stored, std::optional<char32_t> written,
                uint8_t blankAttributeByte = kNormalAttribute) {
    ScreenImage console = blankScreenImage(48, 128);
    for (ScreenCell& cell : console.cells) cell.attribute = blankAttributeByte;
    console.cursorRow = 47;
    console.cursorColumn = 4;
    console.at(kRow, kColumn) = stored;
    ASSERT_TRUE(saveScreenImage(console, devices_.screen));
    std::filesystem::remove(devices_.unicodeScreen);
    if (!written) return;
    std::vector<char32_t> characters(console.cells.size(), U' ');
    characters[kRow * 128 + kColumn] = *written;
    std::ofstream(devices_.unicodeScreen, std::ios::binary)
        .write(reinterpret_cast<const char*>(characters.data()),
               static_cast<std::streamsize>(characters.size() * sizeof(char32_t)));
  }

  std::string directory_;
  ConsoleDevices devices_;
};

TEST_F(ConsoleReadbackTest, ReadsEachCellAsTheCharacterItWas) {
  const ConsoleFont vgaOrder{testing::codePage437OrderMap(), HighGlyphBit::kNone};
  const ConsoleFont lat15{testing::lat15Fixed16Map(), HighGlyphBit::kNone};
  const ConsoleFont uni2OnVga{testing::uni2Fixed16Map(), HighGlyphBit::kVgaText};
  const ConsoleFont uni2OnFramebuffer{testing::uni2Fixed16Map(), HighGlyphBit::kFramebuffer};
  const std::optional<char32_t> noUnicodeScreen;
  const struct {
    const char* name;
    std::optional<ConsoleFont> font;
    ScreenCell stored;
    std::optional<char32_t> written;
    ScreenCell read;
  } cases[] = {
      {"the VGA's font", vgaOrder, {0xC9, 0x4F}, U'╔', {0xC9, 0x4F}},
      {"the VGA's font, no Unicode screen", vgaOrder, {0xC9, 0x4F}, noUnicodeScreen, {0xC9, 0x4F}},
      {"Lat15: ╔ in its ┌ glyph", lat15, {218, 0x4F}, U'╔', {0xC9, 0x4F}},
      {"Lat15, no Unicode screen: the glyph's ┌",
       lat15,
       {218, 0x4F},
       noUnicodeScreen,
       {0xDA, 0x4F}},
      {"Lat15: a Unicode screen that missed a write", lat15, {'K', 0x07}, U'x', {'K', 0x07}},
      {"Lat15: ▓, which it shows as its replacement", lat15, {4, 0x07}, U'▓', {0xB2, 0x07}},
      {"Lat15, no Unicode screen: the replacement ♦",
       lat15,
       {4, 0x07},
       noUnicodeScreen,
       {0x04, 0x07}},
      {"Uni2 on VGA text: upper glyph, light grey on red",
       uni2OnVga,
       {20, 0x4F},
       U'√',
       {0xFB, 0x47}},
      {"Uni2 on VGA text: lower glyph", uni2OnVga, {218, 0x47}, U'╔', {0xC9, 0x47}},
      {"Uni2 on VGA text, no Unicode screen", uni2OnVga, {20, 0x4F}, noUnicodeScreen, {0xFB, 0x47}},
      {"Uni2 on a framebuffer: upper glyph", uni2OnFramebuffer, {20, 0x9F}, U'√', {0xFB, 0x4F}},
      {"Uni2 on a framebuffer: lower glyph", uni2OnFramebuffer, {218, 0x9E}, U'╔', {0xC9, 0x4F}},
      {"no font: positions as code page 437", std::nullopt, {218, 0x4F}, U'╔', {218, 0x4F}},
  };
  for (const auto& c : cases) {
    const bool framebuffer512 = c.font && c.font->highGlyphBit == HighGlyphBit::kFramebuffer;
    showCell(c.stored, c.written, framebuffer512 ? kNormalAttribute << 1 : kNormalAttribute);
    const std::optional<ScreenImage> read = readConsoleScreen(devices_, c.font);
    ASSERT_TRUE(read) << c.name;
    ASSERT_EQ(read->rows, 48) << c.name;
    ASSERT_EQ(read->columns, 128) << c.name;
    EXPECT_EQ(read->cursorRow, 47) << c.name;
    EXPECT_EQ(read->cursorColumn, 4) << c.name;
    EXPECT_EQ(read->at(kRow, kColumn).character, c.read.character) << c.name;
    EXPECT_EQ(read->at(kRow, kColumn).attribute, c.read.attribute) << c.name;
    EXPECT_EQ(read->at(kRow, kColumn - 1).character, kBlankCharacter) << c.name;
    EXPECT_EQ(read->at(kRow, kColumn - 1).attribute, kNormalAttribute) << c.name;
  }
}

TEST_F(ConsoleReadbackTest, AUnicodeScreenOfAnotherSizeIsNotUsed) {
  const ConsoleFont lat15{testing::lat15Fixed16Map(), HighGlyphBit::kNone};
  showCell({218, 0x4F}, U'╔');
  std::filesystem::resize_file(devices_.unicodeScreen, 48 * 127 * sizeof(char32_t));
  const std::optional<ScreenImage> read = readConsoleScreen(devices_, lat15);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->at(kRow, kColumn).character, 0xDA);
}

TEST_F(ConsoleReadbackTest, AScreenDeviceThatCannotBeReadReadsNothing) {
  EXPECT_FALSE(readConsoleScreen(devices_, ConsoleFont{testing::lat15Fixed16Map()}));
}

TEST(TerminalNumberTest, SplitsDeviceNumbersAsTheKernelMakesThem) {
  const TerminalDevice cases[] = {{4, 1}, {4, 63}, {136, 0}, {136, 300}, {3000, 70000}};
  for (const TerminalDevice& c : cases) {
    const TerminalDevice decoded = decodeDeviceNumber(makedev(c.major, c.minor));
    EXPECT_EQ(decoded.major, c.major);
    EXPECT_EQ(decoded.minor, c.minor);
  }
}

TEST(TerminalNumberTest, ReadsTtyNrFromAStatLine) {
  const struct {
    const char* name;
    const char* line;
    std::optional<uint64_t> number;
  } cases[] = {
      {"tty1", "812 (bkstart) R 800 812 800 1025 812 4194304 96 0 0 0", 1025},
      {"name with spaces and parentheses", "9 (a) b (c)) S 1 9 9 34816 9 0", 34816},
      {"no terminal", "1 (init) S 0 1 1 0 -1 4194560", 0},
      {"no name", "1 init S 0 1 1 0", std::nullopt},
      {"cut short", "1 (init) S 0 1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(terminalNumberFromStat(c.line), c.number) << c.name;
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
