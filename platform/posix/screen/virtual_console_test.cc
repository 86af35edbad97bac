/*
 * Tests which terminals count as virtual consoles, how a device number splits into major and
 * minor, and how the terminal number is found in a process's stat line.
 */
#include "platform/posix/screen/virtual_console.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include "platform/posix/screen/environment.h"

namespace kestrel {
namespace platform {
namespace {

TEST(VirtualConsoleTest, FindsTheScreenDeviceOfAConsole) {
  const struct {
    const char* name;
    TerminalDevice terminal;
    std::optional<std::string> device;
  } cases[] = {
      {"tty0, the console in front", {4, 0}, "/dev/vcsa"},
      {"tty1", {4, 1}, "/dev/vcsa1"},
      {"tty63", {4, 63}, "/dev/vcsa63"},
      {"ttyS0 shares the major", {4, 64}, std::nullopt},
      {"/dev/tty", {5, 0}, std::nullopt},
      {"a pseudo-terminal", {136, 3}, std::nullopt},
      {"vcs1 is no terminal", {7, 1}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(screenDeviceFor(c.terminal), c.device) << c.name;
}

TEST(VirtualConsoleTest, NoConsoleAmongTheTerminalsReadsNothing) {
  EXPECT_FALSE(readVirtualConsole({}));
  // Neither a pseudo-terminal nor /dev/tty has a screen device, so nothing is opened and the
  // result does not depend on the machine.
  EXPECT_FALSE(readVirtualConsole({{136, 0}, {5, 0}}));
}

TEST(TerminalNumberTest, SplitsDeviceNumbersAsTheKernelMakesThem) {
  // Major 3000 and minors 300 and 70000 need more than eight bits, so a decoder taking one byte
  // for each part would fail here.
  const TerminalDevice cases[] = {{4, 1}, {4, 63}, {136, 0}, {136, 300}, {3000, 70000}};
  for (const TerminalDevice& c : cases) {
    const TerminalDevice decoded = decodeDeviceNumber(makedev(c.major, c.minor));
    EXPECT_EQ(decoded.major, c.major);
    EXPECT_EQ(decoded.minor, c.minor);
  }
}

// The number is the fourth field after the state letter: 1025 is 4 * 256 + 1, tty1. A name may
// itself hold parentheses, so the last closing one ends it.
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
