// The batch file typed at an interactive `wine cmd` prompt in a tmux pane of 80 x 25 and
// of 120 x 30 (Windows' own default size): ERRLIST.TMP names the batch file and its log,
// the console holds, cell by cell, what the report leaves on a Linux screen image of the
// same screen, and the next prompt leaves the box whole.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/hosted/plain_rows.h"
#include "platform/hosted/terminal_window.h"
#include "platform/posix/screen/screen_image.h"
#include "tests/support/program_run.h"
#include "tests/support/temporary_directory.h"
#include "tests/windows/wine_run.h"

namespace kestrel {
namespace windows {
namespace {

namespace fs = std::filesystem;
using platform::ScreenImage;

struct Typing {
  std::string name;
  unsigned columns, rows;
  std::string typed;
  std::string listedName;  // the first line of ERRLIST.TMP
};

void PrintTo(const Typing& typing, std::ostream* out) { *out << typing.name; }

const Typing kTypings[] = {
    {"Nightly80x25", 80, 25, "nightly", "nightly.BAT"},
    {"NightlyBat80x25", 80, 25, "nightly.bat", "nightly.bat"},
    {"NightlyFull80x25", 80, 25, "nightly full", "nightly.BAT"},
    {"Nightly120x30", 120, 30, "nightly", "nightly.BAT"},
    {"NightlyBat120x30", 120, 30, "nightly.bat", "nightly.bat"},
    {"NightlyFull120x30", 120, 30, "nightly full", "nightly.BAT"},
};

constexpr char kBatch[] =
    "@echo off\r\n"
    "bkstart\r\n"
    "REM backup D:\\ /b=\"NIGHTLY.DLG\"\r\n"
    "console_dump before.img\r\n"
    "bkreport\r\n"
    "console_dump after.img\r\n";

class InteractiveTest : public WineTestWithParam<Typing> {
 protected:
  void SetUp() override {
    WineTestWithParam<Typing>::SetUp();
    if (!setUpWentOn()) return;
    backup_ = folder("backup");
    socket_ = root_ + "/tmux.socket";
  }
  void TearDown() override {
    if (!socket_.empty()) tmux({"kill-server"});
    WineTestWithParam<Typing>::TearDown();
  }

  support::RunOutcome tmux(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"/usr/bin/tmux", "-S", socket_});
    return support::runCommand(arguments, root_, {{"PATH", "/usr/bin:/bin"}, {"TERM", "xterm"}},
                               20);
  }

  std::string pane() { return tmux({"capture-pane", "-p", "-t", "kestrel"}).output; }

  bool waitFor(const std::function<bool()>& done) {
    for (int tries = 0; tries < 300; ++tries) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  void startCmd(const Typing& typing) {
    std::string command = "exec env";
    for (const auto& [name, value] : wineVariables(wine_))
      command += " " + name + "='" + value + "'";
    command += " /usr/bin/wine cmd /k cd /d C:\\\\BACKUP";
    ASSERT_EQ(tmux({"new-session", "-d", "-s", "kestrel", "-x", std::to_string(typing.columns),
                    "-y", std::to_string(typing.rows), "-c", backup_, command})
                  .exitStatus,
              0);
    ASSERT_TRUE(waitFor([&] { return pane().find("C:\\BACKUP>") != std::string::npos; })) << pane();
  }

  std::string backup_, socket_;
};

// The stand-in PC screen a console window shows, as the Linux tests compare screens.
ScreenImage standIn(const ScreenImage& window) {
  return platform::windowOf(platform::windowOnTerminal(window.rows, window.columns), window);
}

TEST_P(InteractiveTest, TheConsoleHoldsWhatTheScreenImageHolds) {
  const Typing& typing = GetParam();
  writeFile(backup_ + "/nightly.bat", kBatch);
  writeFile(backup_ + "/NIGHTLY.DLG", "3 files skipped\r\n");
  copyPrograms(wine_, backup_);
  mapBackupFolder(wine_, backup_);
  startCmd(typing);
  // A screen that is not empty: the box must scroll it, not just stand on blanks.
  tmux({"send-keys", "-t", "kestrel", "-l", "echo busy screen"});
  tmux({"send-keys", "-t", "kestrel", "Enter"});
  tmux({"send-keys", "-t", "kestrel", "-l", typing.typed});
  tmux({"send-keys", "-t", "kestrel", "Enter"});
  ASSERT_TRUE(waitFor([&] { return fs::exists(backup_ + "/after.img"); })) << pane();
  // The next prompt, under the box.
  ASSERT_TRUE(waitFor([&] {
    const std::string shown = pane();
    return shown.rfind("C:\\BACKUP>") > shown.find("Total backup time");
  })) << pane();

  const std::string list = fileContent(backup_ + "/ERRLIST.TMP");
  EXPECT_EQ(list, typing.listedName + "\r\nNIGHTLY.DLG\r\n");

  const std::optional<ScreenImage> before = platform::loadScreenImage(backup_ + "/before.img");
  const std::optional<ScreenImage> after = platform::loadScreenImage(backup_ + "/after.img");
  ASSERT_TRUE(before && after);
  ASSERT_EQ(before->rows, typing.rows);
  ASSERT_EQ(before->columns, typing.columns);

  // The same report on Linux, on the screen the console showed just before it.
  const std::string linux = root_ + "/linux";
  fs::create_directories(linux);
  for (const char* name : {"ERRLIST.TMP", "BATSTART", "NIGHTLY.DLG"}) {
    fs::copy_file(backup_ + "/" + name, linux + "/" + name);
  }
  ASSERT_TRUE(platform::saveScreenImage(standIn(*before), linux + "/screen.img"));
  const support::RunOutcome report =
      support::runProgram(support::programPath("bkreport"), linux,
                          {{"KESTREL_SCREEN", linux + "/screen.img"}, {"TZ", "UTC"}});
  ASSERT_TRUE(report.exited && report.exitStatus == 0) << report.errors;
  const std::optional<ScreenImage> expected = platform::loadScreenImage(linux + "/screen.img");
  ASSERT_TRUE(expected.has_value());
  const ScreenImage shown = standIn(*after);
  for (uint8_t row = 0; row < platform::kPcScreenRows; ++row) {
    for (uint8_t column = 0; column < platform::kPcScreenColumns; ++column) {
      const platform::ScreenCell want = expected->at(row, column);
      const platform::ScreenCell got = shown.at(row, column);
      ASSERT_TRUE(want.character == got.character && want.attribute == got.attribute)
          << "row " << int(row) << " column " << int(column) << ": " << int(got.character) << "/"
          << int(got.attribute) << " where Linux has " << int(want.character) << "/"
          << int(want.attribute) << "\nLinux:\n"
          << platform::transcriptOf(*expected) << "\nconsole:\n"
          << platform::transcriptOf(shown) << "\npane:\n"
          << pane() << "\nreport: " << report.output << report.errors;
    }
  }
  // The box, and the time on its bottom border, whole above the next prompt.
  const std::string top = "╔═══KESTREL Report for: NIGHTLY.BAT";
  EXPECT_NE(pane().find(top), std::string::npos) << pane();
  EXPECT_NE(pane().find("Total backup time:  0 Hours  0 Minutes═══"), std::string::npos) << pane();
}

INSTANTIATE_TEST_SUITE_P(Typings, InteractiveTest, ::testing::ValuesIn(kTypings),
                         [](const ::testing::TestParamInfo<Typing>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace windows
}  // namespace kestrel
