#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/platform.h"
#include "platform/posix/screen/screen_image_file.h"

namespace kestrel {
namespace platform {
namespace {

// The display is chosen once a process, so each case runs in a fresh one.
class DisplayDeathTest : public ::testing::Test {
 protected:
  // Unless the run asks for a style (under qemu-user a child cannot re-execute).
  void SetUp() override {
    if (getenv("GTEST_DEATH_TEST_STYLE") == nullptr) GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

// Exits 0 when the process sees the image through the display calls.
void showImageAndCheck() {
  ScreenImage image = blankScreenImage(3, 4);
  image.at(1, 3).character = 0xC9;
  image.cursorRow = 2;
  image.cursorColumn = 1;
  std::string pathText = std::filesystem::temp_directory_path() / "display_test.XXXXXX";
  char* path = pathText.data();
  const int fd = mkstemp(path);
  if (fd < 0 || close(fd) != 0 || !saveScreenImage(image, path)) _exit(2);
  setenv("KESTREL_SCREEN", path, 1);
  const DisplayStart start = displayStart(ScreenUse::kReadOnly);
  unlink(path);
  const bool shown = start.rows == 3 && start.columns == 4 && start.page == 0 &&
                     start.cursorRow == 2 && start.cursorColumn == 1 &&
                     displayCharAt(1, 3) == 0xC9 && displayCharAt(0, 0) == 0x20 &&
                     displayCharAt(3, 0) == 0x20 && displayCharAt(0, 4) == 0x20;
  _exit(shown ? 0 : 1);
}

TEST_F(DisplayDeathTest, ShowsTheChosenScreenAndBlanksOutsideIt) {
  EXPECT_EXIT(showImageAndCheck(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
