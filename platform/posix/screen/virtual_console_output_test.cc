#include "platform/posix/screen/virtual_console_output.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace platform
}  // namespace kestrel
