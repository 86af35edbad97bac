/*
 * Drives the built bkscreen as a child process and checks its exit status, its standard output and
 * error, and the files it leaves. The fixture gives each test a scratch folder, and its bkscreen()
 * runs the program there and returns a ToolRun. Images come from the tool's own make, or are saved
 * directly where a test needs colours, which make cannot set. Results are read back as screen
 * images or, for pictures, as RGB bytes through readPng. The font tests write font files of their
 * own and name them to the child through the environment.
 */
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "platform/posix/screen/screen_image_file.h"
#include "tests/support/temporary_directory.h"

// In this file:
//   Running the tool: bkscreen in a process of its own, in a scratch folder.
//   make and text: images made from rows of text, and shown as text again.
//   Usage and failures: bad arguments, help and version, files that cannot be used.
//   show and png: an image in a terminal's colours, and drawn in the VGA font.
//   Fonts: the font BKSCREEN_FONT names, and one that cannot be used.

extern char** environ;

namespace kestrel {
namespace {

using platform::ScreenImage;

// ---- Running the tool -----------------------------------------------------------

struct ToolRun {
  // The exit status, or -1 when the program did not start or did not end by exiting, as after a
  // signal.
  int status;
  std::string output;
  std::string errors;
};

// A file that cannot be opened reads as an empty string, so a test that must tell the two apart
// has to check for the file itself.
std::string fileText(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class BkscreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = support::makeTemporaryDirectory("bkscreen_test");
    ASSERT_FALSE(directory_.empty());
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string path(const char* name) const { return directory_ + "/" + name; }

  // Runs the tool to its end with its output sent to two files in the scratch folder. Files rather
  // than pipes mean that much output cannot block the child while the parent waits. Each run
  // truncates both files, so the texts returned belong to that run alone.
  ToolRun bkscreen(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), BKSCREEN_PATH);
    std::vector<char*> argv;
    // The pointers go into the strings of `arguments`, so they are taken after the insert, which
    // may move the strings. posix_spawn wants a null pointer after the last one.
    for (std::string& each : arguments) argv.push_back(each.data());
    argv.push_back(nullptr);
    const std::string out = path("stdout"), err = path("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opened in the child as descriptors 1 and 2; the test's own output is left as it is.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child;
    // Kept when the spawn fails. On Linux, -1 does not read as a normal exit, so exitStatus
    // becomes -1 too and matches no status the tool returns.
    int status = -1;
    // Passing environ lets a setenv in a test, such as the one for BKSCREEN_FONT, reach the tool.
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
      waitpid(child, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ToolRun{exitStatus, fileText(out), fileText(err)};
  }

  std::string directory_;
};

// The row's raw code page 437 bytes, trailing blanks and zero codes included, so that a test can
// compare cells exactly.
std::string rowCharacters(const ScreenImage& image, uint8_t row) {
  std::string text;
  for (uint8_t column = 0; column < image.columns; ++column) {
    text += static_cast<char>(image.at(row, column).character);
  }
  return text;
}

// ---- make and text --------------------------------------------------------------

TEST_F(BkscreenTest, MakesAStandardBlankScreenByDefault) {
  ASSERT_EQ(bkscreen({"make", path("s.img")}).status, 0);
  // 25 rows of 80 cells, with a character and an attribute each, make 4000 bytes; the file holds
  // four more.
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

// The options come out of order on purpose of the check: row 2 stands before --size, and row 1
// after it. Row 3 gets no text and must stay blank.
TEST_F(BkscreenTest, MakesRowsInCodePage437) {
  const ToolRun run =
      bkscreen({"make", path("s.img"), "--row", "2", "C:\\>NIGHTLY", "--size", "4x12", "--row", "1",
                "╔═╗é\\x00\\xfe\\x4", "--row", "4", "abcdefghijklmnop", "--cursor", "3,5"});
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::optional<ScreenImage> image = platform::loadScreenImage(path("s.img"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->rows, 4);
  EXPECT_EQ(image->columns, 12);
  // 3,5 on the command line counts from 1, and the image from 0.
  EXPECT_EQ(image->cursorRow, 2);
  EXPECT_EQ(image->cursorColumn, 4);
  // The length is given because a zero code in the middle would otherwise end the string. Six
  // codes, the three characters of the unfinished \x4 and three blanks make the 12 columns.
  EXPECT_EQ(rowCharacters(*image, 0), std::string("\xC9\xCD\xBB\x82\x00\xFE\\x4    ", 12));
  EXPECT_EQ(rowCharacters(*image, 1), "C:\\>NIGHTLY ");
  EXPECT_EQ(rowCharacters(*image, 2), std::string(12, ' '));
  // Sixteen letters on a row of 12: the last four are cut, and row 4 is the last, so there is
  // nowhere to wrap to.
  EXPECT_EQ(rowCharacters(*image, 3), "abcdefghijkl");
}

TEST_F(BkscreenTest, ShowsAnImageAsTrimmedUtf8Lines) {
  ASSERT_EQ(bkscreen({"make", path("s.img"), "--size", "3x6", "--row", "1", "╔══╗ ", "--row", "2",
                      "\\x01 x\\x00", "--cursor", "3,6"})
                .status,
            0);
  const ToolRun run = bkscreen({"text", path("s.img")});
  EXPECT_EQ(run.status, 0);
  // Trailing blanks go, and so does the zero code after the x, while code 01 shows as its glyph.
  // The empty third row still gives a line.
  EXPECT_EQ(run.output, "╔══╗\n☺ x\n\ncursor 3,6\n");
}

// ---- Usage and failures ---------------------------------------------------------

TEST_F(BkscreenTest, RefusesBadArgumentsWithUsage) {
  const std::string out = path("s.img");
  // Each case must be refused before a file is opened. "0x80" is a size of 0 rows by 80 columns,
  // not a hexadecimal number; "26,1" and "1,81" lie just past the default screen.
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
      {"show"},
      {"show", out, out},
      {"png", out},
      {"png", out, out, out},
  };
  for (const std::vector<std::string>& arguments : cases) {
    std::string shown;
    for (const std::string& each : arguments) shown += each + " ";
    const ToolRun run = bkscreen(arguments);
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_NE(run.errors.find("usage:"), std::string::npos) << shown;
    // `out` is shared by the cases, so a file made by one would show up here at once.
    EXPECT_FALSE(std::filesystem::exists(out)) << shown;
  }
}

TEST_F(BkscreenTest, AnswersHelpAndVersionAsTheProgramsDo) {
  for (const char* help : {"--help", "-h"}) {
    const ToolRun run = bkscreen({help});
    EXPECT_EQ(run.status, 0) << help;
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // without fixing the rest of the usage.
    EXPECT_EQ(run.output.rfind("usage:\n  bkscreen make OUT", 0), 0u) << help << run.output;
    EXPECT_EQ(run.errors, "") << help;
  }
  const ToolRun version = bkscreen({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "bkscreen (KESTREL) " KESTREL_VERSION "\n");
}

// Well-formed commands whose files fail: status 1, where bad arguments give 2.
TEST_F(BkscreenTest, FailsWhenAFileCannotBeUsed) {
  std::ofstream(path("junk.img")) << "not a screen";
  const std::vector<std::vector<std::string>> cases = {
      {"text", path("absent.img")},
      {"text", path("junk.img")},
      {"make", path("no-such-directory/s.img")},
      {"show", path("junk.img")},
      {"png", path("absent.img"), path("s.png")},
  };
  for (const std::vector<std::string>& arguments : cases) {
    const ToolRun run = bkscreen(arguments);
    // In each case the second argument is the file at fault, so it names the case.
    EXPECT_EQ(run.status, 1) << arguments[1];
    EXPECT_FALSE(run.errors.empty()) << arguments[1];
  }
}

// ---- show and png ---------------------------------------------------------------

void saveImage(const ScreenImage& image, const std::string& path) {
  // ASSERT_TRUE returns from the function it stands in, which is why this helper returns void.
  ASSERT_TRUE(platform::saveScreenImage(image, path));
}

TEST_F(BkscreenTest, ShowsAnImageInColourWithTheCursorReversed) {
  ScreenImage image = platform::blankScreenImage(2, 3);
  // Attribute 4F is bright white (97) on red (41). The next cell shares it, so the expected text
  // has one rendition for both.
  image.at(0, 0) = {'A', 0x4F};
  image.at(0, 1) = {0x07, 0x4F};
  image.at(0, 2) = {'b', 0x07};
  // In 9E the top bit is blink (5), the background 1 is blue (44) and the foreground E is yellow
  // (93). Code 1B must come out as an arrow: sent raw, it would start an escape sequence.
  image.at(1, 0) = {0x1B, 0x9E};
  image.cursorRow = 1;
  image.cursorColumn = 1;
  saveImage(image, path("s.img"));
  const ToolRun run = bkscreen({"show", path("s.img")});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output,
            "\x1b[0;97;41mA•\x1b[0;39;49mb\x1b[0m\n"
            "\x1b[0;93;44;5m←\x1b[0;39;49m\x1b[7m \x1b[0;39;49m \x1b[0m\n");
}

// A decoded picture: three bytes a pixel, row after row from the top. Width and height stay 0 when
// the file could not be read.
struct Png {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<uint8_t> rgb;

  std::vector<uint8_t> pixel(unsigned x, unsigned y) const {
    // In a picture 24 wide, pixel (16, 7) starts at 3 * (7 * 24 + 16) = 552. The position is not
    // checked, so tests assert the width and height first.
    const auto at = rgb.begin() + 3 * (y * width + x);
    return std::vector<uint8_t>(at, at + 3);
  }
};

Png readPng(const std::string& path) {
  png_image image{};
  // libpng's simplified reading refuses an image whose version is not set.
  image.version = PNG_IMAGE_VERSION;
  Png png;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return png;
  // Set between the two calls: the first fills in the file's size and format, and the second
  // converts to the format asked for here. PNG_IMAGE_SIZE depends on both the size and this
  // format.
  image.format = PNG_FORMAT_RGB;
  png.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr)) return Png{};
  png.width = image.width;
  png.height = image.height;
  return png;
}

const std::vector<uint8_t> kBlack{0x00, 0x00, 0x00};
const std::vector<uint8_t> kBlue{0x00, 0x00, 0xAA};
const std::vector<uint8_t> kRed{0xAA, 0x00, 0x00};
const std::vector<uint8_t> kLightGrey{0xAA, 0xAA, 0xAA};
const std::vector<uint8_t> kYellow{0xFF, 0xFF, 0x55};
const std::vector<uint8_t> kBrightWhite{0xFF, 0xFF, 0xFF};

TEST_F(BkscreenTest, DrawsAPngInTheVgaFontAndPalette) {
  ScreenImage image = platform::blankScreenImage(2, 3);
  image.at(0, 0) = {0xDB, 0x4F};  // a full block
  image.at(0, 1) = {' ', 0x4F};
  image.at(0, 2) = {'A', 0x1E};
  image.at(1, 0) = {0xC4, 0x07};  // a horizontal line, found through the font's table
  image.cursorRow = 1;
  image.cursorColumn = 2;
  saveImage(image, path("s.img"));
  const ToolRun run = bkscreen({"png", path("s.img"), path("s.png")});
  ASSERT_EQ(run.status, 0) << run.errors;
  const Png png = readPng(path("s.png"));
  // Three columns of 8 pixels and two rows of 16.
  ASSERT_EQ(png.width, 24u);
  ASSERT_EQ(png.height, 32u);
  // The block's cell covers x 0 to 7 and y 0 to 15, so its opposite corners show the foreground; x
  // 8 begins the blank cell, which shows the same attribute's background.
  EXPECT_EQ(png.pixel(0, 0), kBrightWhite);
  EXPECT_EQ(png.pixel(7, 15), kBrightWhite);
  EXPECT_EQ(png.pixel(8, 0), kRed);
  EXPECT_EQ(png.pixel(15, 15), kRed);
  EXPECT_EQ(png.pixel(16, 0), kBlue);    // above the A
  EXPECT_EQ(png.pixel(16, 7), kYellow);  // its bar
  // The second text row starts at y 16. The line lies on the cell's pixel row 7 and reaches both
  // edges, so that neighbouring cells join up.
  EXPECT_EQ(png.pixel(0, 16 + 6), kBlack);
  EXPECT_EQ(png.pixel(0, 16 + 7), kLightGrey);
  EXPECT_EQ(png.pixel(7, 16 + 7), kLightGrey);
  // The cursor: an underline on the cell's last two pixel rows.
  EXPECT_EQ(png.pixel(16, 16 + 13), kBlack);
  EXPECT_EQ(png.pixel(16, 16 + 14), kLightGrey);
  EXPECT_EQ(png.pixel(23, 16 + 15), kLightGrey);
}

// ---- Fonts ----------------------------------------------------------------------

// A PSF 2 font with a Unicode table: its glyph count, bytes a glyph, height and width,
// then the glyphs and the table.
std::string psf2Font(uint32_t glyphs, uint32_t glyphBytes, uint32_t height, uint32_t width,
                     const std::string& rest) {
  std::string font("\x72\xB5\x4A\x86", 4);
  // The second field is the header's length: 4 bytes of magic and seven fields of 4 make 32. The
  // third, 1, says that a Unicode table follows the glyphs.
  for (uint32_t field : {0u, 32u, 1u, glyphs, glyphBytes, height, width}) {  // version .. width
    // Lowest byte first, whatever the machine's own order: 32 becomes 20 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) font += static_cast<char>(field >> shift & 0xFF);
  }
  return font + rest;
}

// Two glyphs, 8 x 3: a blank one for '?' and a top bar for the full block and the
// horizontal line.
std::string tinyFont() {
  // The glyphs' lengths are given because their zero bytes would end a plain string. The table has
  // one entry a glyph, in glyph order, each ended by FF; the second lists two characters for one
  // glyph.
  return psf2Font(2, 3, 3, 8,
                  std::string("\0\0\0", 3) + std::string("\xFF\0\0", 3) + "?\xFF" + "█─\xFF");
}

TEST_F(BkscreenTest, DrawsWithTheFontNamedAndItsUnicodeTable) {
  std::ofstream(path("tiny.psf"), std::ios::binary) << tinyFont();
  ScreenImage image = platform::blankScreenImage(2, 3);
  image.at(0, 0) = {0xDB, 0x0F};
  image.at(0, 1) = {0xC4, 0x0F};
  image.at(0, 2) = {'A', 0x0F};  // not in the font: drawn as its '?'
  image.cursorRow = 1;
  saveImage(image, path("s.img"));
  // Set in the test's own process for the child to inherit, and removed straight after the run,
  // before an assertion can leave the test.
  setenv("BKSCREEN_FONT", path("tiny.psf").c_str(), 1);
  const ToolRun run = bkscreen({"png", path("s.img"), path("s.png")});
  unsetenv("BKSCREEN_FONT");
  ASSERT_EQ(run.status, 0) << run.errors;
  const Png png = readPng(path("s.png"));
  ASSERT_EQ(png.width, 24u);
  // Two rows of this font's 3 pixels, so the picture's size follows the font and not the 8 x 16 of
  // the VGA one.
  ASSERT_EQ(png.height, 6u);
  EXPECT_EQ(png.pixel(0, 0), kBrightWhite);
  EXPECT_EQ(png.pixel(0, 1), kBlack);
  EXPECT_EQ(png.pixel(15, 0), kBrightWhite);
  EXPECT_EQ(png.pixel(16, 0), kBlack);
  // The cursor is on the second row, which starts at y 3. Its two-pixel underline fills the bottom
  // of a 3-pixel cell, y 4 and 5, and leaves y 3 blank.
  EXPECT_EQ(png.pixel(0, 3), kBlack);
  EXPECT_EQ(png.pixel(0, 4), kLightGrey);
}

TEST_F(BkscreenTest, FailsClearlyWithoutItsFont) {
  saveImage(platform::blankScreenImage(2, 3), path("s.img"));
  std::ofstream(path("junk.psf")) << "not a font";
  // Rows of 2 MiB, 2^29 of them, in glyphs of 6 bytes: multiplied in 32 bits, the rows'
  // bytes wrap round to fewer than the glyph's.
  std::ofstream(path("wrapping.psf"), std::ios::binary)
      << psf2Font(1, 6, 1u << 29, 1u << 24, std::string(6, '\xFF') + "?\xFF");
  // A missing file, one that is no font, and one whose sizes overflow: 2^21 bytes a row times 2^29
  // rows is 2^50, which is 0 in 32 bits and so would pass for fitting in 6 bytes.
  for (const char* font : {"absent.psf", "junk.psf", "wrapping.psf"}) {
    setenv("BKSCREEN_FONT", path(font).c_str(), 1);
    const ToolRun run = bkscreen({"png", path("s.img"), path("s.png")});
    unsetenv("BKSCREEN_FONT");
    EXPECT_EQ(run.status, 1) << font;
    EXPECT_NE(run.errors.find(path(font)), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("console-data"), std::string::npos) << run.errors;
    // The font is loaded before the picture is written, so a failure leaves no file.
    EXPECT_FALSE(std::filesystem::exists(path("s.png"))) << font;
  }
}

TEST_F(BkscreenTest, FailsWhenThePngCannotBeWritten) {
  saveImage(platform::blankScreenImage(2, 3), path("s.img"));
  const ToolRun run = bkscreen({"png", path("s.img"), path("no-such-directory/s.png")});
  EXPECT_EQ(run.status, 1);
  // A missing font also gives status 1; the path in the message shows that the run got as far as
  // writing.
  EXPECT_NE(run.errors.find("no-such-directory/s.png"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace kestrel
