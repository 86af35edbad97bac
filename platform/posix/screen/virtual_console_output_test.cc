#include "platform/posix/screen/virtual_console_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/posix/screen/terminal_window.h"
#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace platform {
namespace {

TEST(VirtualConsoleDisplayTest, FindsEachCellWhereTheScreenDeviceKeepsIt) {
  const struct {
    uint8_t columns, row, column;
    off_t offset;
  } kCases[] = {
      {80, 0, 0, 4},      {80, 0, 1, 6},  {80, 1, 0, 164},
      {80, 24, 79, 4002}, {40, 1, 0, 84}, {132, 49, 131, 13202},
  };
  for (const auto& each : kCases) {
    EXPECT_EQ(virtualConsoleCellOffset(each.columns, each.row, each.column), each.offset)
        << int{each.columns} << " columns, " << int{each.row} << "," << int{each.column};
  }
}

TEST(VirtualConsoleDisplayTest, SoundsTheToneOnANumberedConsoleOnly) {
  EXPECT_EQ(numberedConsoleFor(TerminalDevice{4, 1}), "/dev/tty1");
  EXPECT_EQ(numberedConsoleFor(TerminalDevice{4, 63}), "/dev/tty63");
  EXPECT_FALSE(numberedConsoleFor(TerminalDevice{4, 0}));   // the console in front
  EXPECT_FALSE(numberedConsoleFor(TerminalDevice{4, 64}));  // a serial port
  EXPECT_FALSE(numberedConsoleFor(TerminalDevice{136, 3}));
}

TEST(VirtualConsoleDisplayTest, DrawsNoOtherTerminal) {
  EXPECT_EQ(virtualConsoleOutput({TerminalDevice{136, 3}, TerminalDevice{5, 0}}), nullptr);
  EXPECT_EQ(virtualConsoleOutput({TerminalDevice{4, 0}}), nullptr);
}

// A framebuffer console of 48 x 128, its screen device stood in for by a file.
TEST(VirtualConsoleDisplayTest, DrawsTheStandInOverTheConsolesBottomRowsAndFirstColumns) {
  const std::string directory = support::makeTemporaryDirectory("virtual_console_output_test");
  ASSERT_FALSE(directory.empty());
  const std::string device = directory + "/vcsa";
  ScreenImage console = blankScreenImage(48, 128);
  console.at(1, 0) = ScreenCell{'T', 0x07};
  console.at(47, 127) = ScreenCell{'R', 0x1E};
  ASSERT_TRUE(saveScreenImage(console, device));
  const int fd = open(device.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  {
    std::unique_ptr<DisplayOutput> output = virtualConsoleOutputOn(fd, "/nonexistent", console);
    // What the display does to its stand-in, then tells the output.
    ScreenImage standIn = windowOf(windowOnTerminal(48, 128), console);
    ASSERT_EQ(standIn.at(24, 79).character, kBlankCharacter);
    standIn.at(19, 0) = ScreenCell{'K', 0x4F};
    output->cellStored(standIn, 19, 0);
    std::move(standIn.cells.begin() + 80, standIn.cells.end(), standIn.cells.begin());
    std::fill(standIn.cells.end() - 80, standIn.cells.end(), ScreenCell{kBlankCharacter, 0x1F});
    output->scrolledUp(standIn, 0x1F);
    standIn.cursorRow = 22;
    standIn.cursorColumn = 5;
    output->cursorPlaced(standIn);
  }
  const std::optional<ScreenImage> shown = loadScreenImage(device);
  std::filesystem::remove_all(directory);
  ASSERT_TRUE(shown);
  ASSERT_EQ(shown->rows, 48);
  ASSERT_EQ(shown->columns, 128);
  EXPECT_EQ(shown->at(0, 0).character, 'T');  // the whole console moved up
  EXPECT_EQ(shown->at(41, 0).character, 'K');  // stand-in row 20 (from 1), one row up
  EXPECT_EQ(shown->at(41, 0).attribute, 0x4F);
  EXPECT_EQ(shown->at(46, 127).character, 'R');
  EXPECT_EQ(shown->at(47, 0).attribute, 0x1F);
  EXPECT_EQ(shown->at(47, 79).attribute, 0x1F);
  EXPECT_EQ(shown->at(47, 80).attribute, kNormalAttribute);
  EXPECT_EQ(shown->at(47, 127).character, kBlankCharacter);
  EXPECT_EQ(shown->cursorRow, 45);
  EXPECT_EQ(shown->cursorColumn, 5);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
