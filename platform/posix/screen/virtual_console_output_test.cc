/*
 * Runs the console output against a pipe and checks the bytes that come out: a stored cell goes
 * out as a cursor move, colours and a UTF-8 character, and a tone becomes a bell where the
 * console's own cannot sound.
 */
#include "platform/posix/screen/virtual_console_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/posix/screen/terminal_window.h"

namespace kestrel {
namespace platform {
namespace {

// What the output sends down a pipe standing in for the console's tty.
class ConsoleOutputTest : public ::testing::Test {
 protected:
  // Non-blocking, because the test holds the write end open: sent() must stop at an empty pipe,
  // not wait for more.
  void SetUp() override { ASSERT_EQ(pipe2(pipe_, O_CLOEXEC | O_NONBLOCK), 0); }
  void TearDown() override {
    close(pipe_[0]);
    close(pipe_[1]);
  }

  std::string sent() {
    std::string bytes;
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipe_[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, got);
    return bytes;
  }

  int pipe_[2];
};

TEST_F(ConsoleOutputTest, SendsCharactersForTheConsoleToShowInItsFont) {
  std::unique_ptr<DisplayOutput> output =
      virtualConsoleOutput(pipe_[1], TerminalRenderer(windowOnTerminal(48, 128), GlyphSet::kUtf8));
  ScreenImage standIn = blankScreenImage(kPcScreenRows, kPcScreenColumns);
  // 0xC9 is ╔ in code page 437; 0x4F is bright white on red, hence 97;41 below.
  standIn.at(19, 0) = ScreenCell{0xC9, 0x4F};
  output->cellStored(standIn, 19, 0);
  output->finish(standIn);
  const std::string bytes = sent();
  // Stand-in row 20 is the console's row 43 (from 1).
  EXPECT_NE(bytes.find("\x1b[43;1H\x1b[0;97;41m╔"), std::string::npos) << bytes;
}

TEST_F(ConsoleOutputTest, WhereTheConsoleToneCannotSoundTheBellRings) {
  // A pipe refuses the tone ioctl.
  EXPECT_FALSE(soundConsoleTone(pipe_[1]));
  std::unique_ptr<DisplayOutput> output =
      virtualConsoleOutput(pipe_[1], TerminalRenderer(windowOnTerminal(25, 80), GlyphSet::kUtf8));
  output->toneQueued();
  EXPECT_EQ(sent(), "\a");
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
