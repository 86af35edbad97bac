#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/posix/screen_image.h"

extern char** environ;

namespace kestrel {
namespace {

using platform::ScreenImage;

struct ToolRun {
  int status;
  std::string output;
  std::string errors;
};

std::string fileText(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class BkscreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/bkscreen_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string path(const char* name) const { return directory_ + "/" + name; }

  ToolRun bkscreen(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), BKSCREEN_PATH);
    std::vector<char*> argv;
    for (std::string& each : arguments) argv.push_back(each.data());
    argv.push_back(nullptr);
    const std::string out = path("stdout"), err = path("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child;
    int status = -1;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
      waitpid(child, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ToolRun{exitStatus, fileText(out), fileText(err)};
  }

  std::string directory_;
};

std::string rowCharacters(const ScreenImage& image, uint8_t row) {
  std::string text;
  for (uint8_t column = 0; column < image.columns; ++column) {
    text += static_cast<char>(image.at(row, column).character);
  }
  return text;
}

TEST_F(BkscreenTest, MakesAStandardBlankScreenByDefault) {
  ASSERT_EQ(bkscreen({"make", path("s.img")}).status, 0);
  EXPECT_EQ(std::filesystem::file_size(path("s.img")), 4004u);
  const std::optional<ScreenImage> image = platform::loadScreenImage(path("s.img"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->cursorRow, 0);
  EXPECT_EQ(image->cursorColumn, 0);
  for (const platform::ScreenCell& cell : image->cells) {
    ASSERT_EQ(cell.character, 0x20);
    ASSERT_EQ(cell.attribute, 0x07);
  }
}

TEST_F(BkscreenTest, MakesRowsInCodePage437) {
  const ToolRun run = bkscreen({"make", path("s.img"), "--row", "2", "C:\\>NIGHTLY",
                                "--size", "4x12", "--row", "1", "╔═╗é\\x00\\xfe\\x4", "--row",
                                "4", "abcdefghijklmnop", "--cursor", "3,5"});
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::optional<ScreenImage> image = platform::loadScreenImage(path("s.img"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->rows, 4);
  EXPECT_EQ(image->columns, 12);
  EXPECT_EQ(image->cursorRow, 2);
  EXPECT_EQ(image->cursorColumn, 4);
  EXPECT_EQ(rowCharacters(*image, 0), std::string("\xC9\xCD\xBB\x82\x00\xFE\\x4    ", 12));
  EXPECT_EQ(rowCharacters(*image, 1), "C:\\>NIGHTLY ");
  EXPECT_EQ(rowCharacters(*image, 2), std::string(12, ' '));
  EXPECT_EQ(rowCharacters(*image, 3), "abcdefghijkl");
}

TEST_F(BkscreenTest, ShowsAnImageAsTrimmedUtf8Lines) {
  ASSERT_EQ(bkscreen({"make", path("s.img"), "--size", "3x6", "--row", "1", "╔══╗ ", "--row", "2",
                      "\\x01 x\\x00", "--cursor", "3,6"})
                .status,
            0);
  const ToolRun run = bkscreen({"text", path("s.img")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "╔══╗\n☺ x\n\ncursor 3,6\n");
}

TEST_F(BkscreenTest, RefusesBadArgumentsWithUsage) {
  const std::string out = path("s.img");
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"make"},
      {"make", out, "--size"},
      {"make", out, "--size", "0x80"},
      {"make", out, "--size", "25x256"},
      {"make", out, "--size", "25*80"},
      {"make", out, "--cursor", "26,1"},
      {"make", out, "--cursor", "1,81"},
      {"make", out, "--cursor", "1"},
      {"make", out, "--row", "26", "x"},
      {"make", out, "--row", "0", "x"},
      {"make", out, "--row", "3"},
      {"make", out, "--colour"},
      {"text"},
      {"text", out, out},
  };
  for (const std::vector<std::string>& arguments : cases) {
    std::string shown;
    for (const std::string& each : arguments) shown += each + " ";
    const ToolRun run = bkscreen(arguments);
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_NE(run.errors.find("usage:"), std::string::npos) << shown;
    EXPECT_FALSE(std::filesystem::exists(out)) << shown;
  }
}

TEST_F(BkscreenTest, FailsWhenAFileCannotBeUsed) {
  std::ofstream(path("junk.img")) << "not a screen";
  const std::vector<std::vector<std::string>> cases = {
      {"text", path("absent.img")},
      {"text", path("junk.img")},
      {"make", path("no-such-directory/s.img")},
  };
  for (const std::vector<std::string>& arguments : cases) {
    const ToolRun run = bkscreen(arguments);
    EXPECT_EQ(run.status, 1) << arguments[1];
    EXPECT_FALSE(run.errors.empty()) << arguments[1];
  }
}

}  // namespace
}  // namespace kestrel
