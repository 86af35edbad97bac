// The README's run on a real Linux console: a Debian kernel under qemu, with busybox and
// the two programs, the batch name typed at a shell on tty1, on VGA text consoles and a
// framebuffer, each under Debian's default font and a 512-glyph one. Afterwards every
// cell of the console (the glyph its font draws, the colour, the character its Unicode
// screen holds) must be what the screen-image run of the same batch leaves, laid over
// the console's bottom rows and first 80 columns, with the shell's next prompt under
// the box.

// In this file:
//   Consoles and fonts: the configurations the guests boot with.
//   The console read back: a cell as /dev/vcsaN and /dev/vcsuN keep it.
//   What the console must show: the screen-image run laid over the console.
//   The beep: the tone the guest's speaker played.
//   The guests: made once, booted side by side, removed however the run ends.
//   The test: every cell, the box's rows and the beep, for each configuration.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/hosted/text/cp437.h"
#include "platform/posix/screen/screen_image_file.h"
#include "tests/console/psf_font.h"
#include "tests/console/qemu_guest.h"
#include "tests/support/own_devices.h"
#include "tests/support/program_run.h"
#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace console {
namespace {

using platform::ScreenCell;
using platform::ScreenImage;

constexpr int kStandInRows = 25;
constexpr int kStandInColumns = 80;
constexpr int kBoxTop = 19;  // stand-in rows 20 to 23, from 0
constexpr int kBoxRows = 4;
constexpr int kRowUnderBox = kBoxTop + kBoxRows;
constexpr int kUnavailable = 77;  // make-guest.sh: the packages cannot be had
constexpr const char* kPrompt = "C:\\>";

// ---- Consoles and fonts ---------------------------------------------------------

struct Configuration {
  const char* name;
  const char* vgaMode;
  const char* font;
  int rows;
  int columns;
  bool framebuffer;
};

// 80 x 50 VGA text has 400 scan lines, 25 rows of a 16-line font: there the 8-line
// faces of the same two character sets.
const Configuration kConfigurations[] = {
    {"Vga80x25Lat15Fixed16", "normal", "Lat15-Fixed16", 25, 80, false},
    {"Vga80x25Uni2Fixed16", "normal", "Uni2-Fixed16", 25, 80, false},
    {"Vga80x50Lat15Vga8", "0x0F01", "Lat15-VGA8", 50, 80, false},
    {"Vga80x50Uni2Vga8", "0x0F01", "Uni2-VGA8", 50, 80, false},
    {"Framebuffer128x48Lat15Fixed16", "0x318", "Lat15-Fixed16", 48, 128, true},
    {"Framebuffer128x48Uni2Fixed16", "0x318", "Uni2-Fixed16", 48, 128, true},
};

void PrintTo(const Configuration& configuration, std::ostream* out) { *out << configuration.name; }

// ---- The console read back ------------------------------------------------------

struct ConsoleCell {
  char32_t unicode;  // what the Unicode screen holds
  uint16_t glyph;    // what the font draws
  uint8_t colour;    // as the cell shows it

  bool operator==(const ConsoleCell& other) const {
    return unicode == other.unicode && glyph == other.glyph && colour == other.colour;
  }
};

struct ConsoleScreen {
  int rows = 0;
  int columns = 0;
  int cursorRow = 0;
  int cursorColumn = 0;
  std::vector<ConsoleCell> cells;

  ConsoleCell& at(int row, int column) { return cells[row * columns + column]; }
  const ConsoleCell& at(int row, int column) const { return cells[row * columns + column]; }
};

// How a console with this font keeps a cell's glyph and colours in /dev/vcsaN.
struct CellLayout {
  bool highGlyphs;   // a 512-glyph font
  bool framebuffer;  // else VGA text

  ConsoleCell decode(char32_t unicode, uint8_t character, uint8_t attribute) const {
    if (!highGlyphs) return ConsoleCell{unicode, character, attribute};
    if (framebuffer) {
      return ConsoleCell{unicode, static_cast<uint16_t>(character | (attribute & 1) << 8),
                         static_cast<uint8_t>(attribute >> 1)};
    }
    return ConsoleCell{unicode, static_cast<uint16_t>(character | (attribute & 8) << 5),
                       static_cast<uint8_t>(attribute & ~8)};
  }

  // What is left of a colour: VGA text loses the bright foreground to the ninth glyph
  // bit, a framebuffer the blinking.
  uint8_t shownColour(uint8_t attribute) const {
    if (!highGlyphs) return attribute;
    return static_cast<uint8_t>(framebuffer ? attribute & 0x7F : attribute & ~8);
  }
};

std::optional<ConsoleScreen> consoleFrom(const std::string& vcsa, const std::string& vcsu,
                                         const CellLayout& layout) {
  if (vcsa.size() < 4) return std::nullopt;
  ConsoleScreen screen;
  screen.rows = static_cast<uint8_t>(vcsa[0]);
  screen.columns = static_cast<uint8_t>(vcsa[1]);
  screen.cursorColumn = static_cast<uint8_t>(vcsa[2]);
  screen.cursorRow = static_cast<uint8_t>(vcsa[3]);
  const size_t cells = static_cast<size_t>(screen.rows) * screen.columns;
  if (vcsa.size() != 4 + 2 * cells || vcsu.size() != 4 * cells) return std::nullopt;
  for (size_t i = 0; i < cells; ++i) {
    char32_t unicode;
    vcsu.copy(reinterpret_cast<char*>(&unicode), sizeof unicode, 4 * i);
    screen.cells.push_back(layout.decode(unicode, static_cast<uint8_t>(vcsa[4 + 2 * i]),
                                         static_cast<uint8_t>(vcsa[5 + 2 * i])));
  }
  return screen;
}

std::string contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// ---- What the console must show -------------------------------------------------

// The stand-in a 25 x 80 PC screen is on the console: its bottom rows, first columns.
ScreenImage standInOf(const ConsoleScreen& console) {
  const int top = console.rows - kStandInRows;
  ScreenImage image = platform::blankScreenImage(kStandInRows, kStandInColumns);
  for (int row = 0; row < kStandInRows; ++row) {
    for (int column = 0; column < kStandInColumns; ++column) {
      const ConsoleCell& cell = console.at(top + row, column);
      image.at(static_cast<uint8_t>(row), static_cast<uint8_t>(column)) =
          ScreenCell{platform::unicodeToCp437(cell.unicode).value_or('?'), cell.colour};
    }
  }
  image.cursorRow = static_cast<uint8_t>(console.cursorRow - top);
  image.cursorColumn = static_cast<uint8_t>(console.cursorColumn);
  return image;
}

bool sameCell(const ScreenCell& a, const ScreenCell& b) {
  return a.character == b.character && a.attribute == b.attribute;
}

// How many rows the report moved the stand-in up: its rows above the box are the rows
// that many below them before.
std::optional<int> rowsScrolled(const ScreenImage& before, const ScreenImage& after) {
  for (int scrolled = 0; scrolled + kBoxTop <= kStandInRows; ++scrolled) {
    bool matches = true;
    for (int row = 0; matches && row < kBoxTop; ++row) {
      for (int column = 0; matches && column < kStandInColumns; ++column) {
        matches =
            sameCell(after.at(static_cast<uint8_t>(row), static_cast<uint8_t>(column)),
                     before.at(static_cast<uint8_t>(row + scrolled), static_cast<uint8_t>(column)));
      }
    }
    if (matches) return scrolled;
  }
  return std::nullopt;
}

struct Expectation {
  ConsoleScreen console;
  std::string problem;
};

// The console as the screen-image run says it must be: everything moved up as far as
// the stand-in was; each stand-in cell the report wrote shown as the console shows its
// character; the prompt typed after it at its cursor.
Expectation expectedConsole(const ConsoleScreen& before, const ScreenImage& imageBefore,
                            const ScreenImage& imageAfter, const PsfFont& font,
                            const CellLayout& layout) {
  Expectation expected;
  const std::optional<int> scrolled = rowsScrolled(imageBefore, imageAfter);
  if (!scrolled) {
    expected.problem = "the screen-image run moved no rows the way the console could";
    return expected;
  }
  const auto shown = [&](uint8_t character, uint8_t attribute) {
    const char32_t unicode = platform::cp437ToUnicode(character);
    return ConsoleCell{unicode, glyphShowing(font, unicode), layout.shownColour(attribute)};
  };
  ConsoleScreen& console = expected.console;
  console = before;
  for (int row = 0; row < console.rows; ++row) {
    for (int column = 0; column < console.columns; ++column) {
      const int from = row + *scrolled;
      console.at(row, column) = from < console.rows ? before.at(from, column) : shown(' ', 0x07);
    }
  }
  const int top = console.rows - kStandInRows;
  for (int row = 0; row < kStandInRows; ++row) {
    for (int column = 0; column < kStandInColumns; ++column) {
      const ScreenCell& cell =
          imageAfter.at(static_cast<uint8_t>(row), static_cast<uint8_t>(column));
      const bool carried = row + *scrolled < kStandInRows &&
                           sameCell(cell, imageBefore.at(static_cast<uint8_t>(row + *scrolled),
                                                         static_cast<uint8_t>(column)));
      if (!carried) console.at(top + row, column) = shown(cell.character, cell.attribute);
    }
  }
  // On a live shell the report leaves the cursor under the box, for the next prompt.
  console.cursorRow = top + imageAfter.cursorRow;
  console.cursorColumn = imageAfter.cursorColumn;
  if (imageAfter.cursorRow < kRowUnderBox) {
    console.cursorRow = top + kRowUnderBox;
    console.cursorColumn = 0;
  }
  for (const char c : std::string(kPrompt)) {
    console.at(console.cursorRow, console.cursorColumn++) = shown(static_cast<uint8_t>(c), 0x07);
  }
  return expected;
}

// A row three ways: the characters, the glyphs as the font's characters, the colours.
std::string describeRow(const ConsoleScreen& screen, int row, const PsfFont& font) {
  std::map<uint16_t, char32_t> characterOfGlyph;
  for (const auto& [unicode, glyph] : font.glyphOf) characterOfGlyph.emplace(glyph, unicode);
  std::string characters, glyphs;
  std::ostringstream colours;
  for (int column = 0; column < screen.columns; ++column) {
    const ConsoleCell& cell = screen.at(row, column);
    characters += platform::utf8Of(cell.unicode < 0x20 ? U'·' : cell.unicode);
    const auto glyph = characterOfGlyph.find(cell.glyph);
    glyphs += platform::utf8Of(glyph == characterOfGlyph.end() ? U'¿' : glyph->second);
    colours << std::hex << std::setw(2) << std::setfill('0') << int{cell.colour};
  }
  return "  characters: " + characters + "\n  glyphs:     " + glyphs +
         "\n  colours:    " + colours.str() + "\n";
}

// ---- The beep -------------------------------------------------------------------

// The tone that the speaker played: its pitch and length.
struct Tone {
  double hertz = 0;
  double seconds = 0;
};

Tone toneOf(const GuestRun& run) {
  Tone tone;
  size_t first = run.speaker.size(), last = 0;
  for (size_t i = 0; i < run.speaker.size(); ++i) {
    if (std::abs(run.speaker[i]) < 1000) continue;
    first = std::min(first, i);
    last = i;
  }
  if (run.speakerRate == 0 || first >= last) return tone;
  unsigned crossings = 0;
  for (size_t i = first; i < last; ++i) {
    crossings += (run.speaker[i] < 0) != (run.speaker[i + 1] < 0);
  }
  tone.seconds = static_cast<double>(last - first) / run.speakerRate;
  tone.hertz = crossings / 2.0 / tone.seconds;
  return tone;
}

// ---- The guests -----------------------------------------------------------------

// Removes `directory` once this process has ended however it ended, killed included:
// a child of its own session waits for a pipe that only this process holds open.
void removeWhenThisProcessEnds(const std::string& directory) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  const int quiet = support::openNothing();
  const pid_t guard = fork();
  if (guard == 0) {
    setsid();
    signal(SIGINT, SIG_IGN);
    signal(SIGTERM, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    // Nothing of the test runner's held open: it waits for its output pipes to close.
    for (int fd = 0; fd <= 2; ++fd) dup2(quiet, fd);
    constexpr int kWatched = 3;
    dup2(ends[0], kWatched);
    close_range(kWatched + 1, ~0U, 0);
    char byte;
    while (read(kWatched, &byte, 1) != 0) {
    }
    // What the guest's maker or a guest was writing as this process died lands too.
    std::error_code ignored;
    for (int pass = 0; pass < 3; ++pass) {
      std::filesystem::remove_all(directory, ignored);
      sleep(1);
    }
    _exit(0);
  }
  close(ends[0]);
  close(quiet);
  // The write end stays open, unseen, until this process ends.
}

class LinuxConsoleTest : public ::testing::TestWithParam<Configuration> {
 protected:
  static void SetUpTestSuite() {
    if (!haveQemu()) {
      skipReason() = "qemu-system-x86_64 is not installed (Debian's qemu-system-x86)";
      return;
    }
    scratch() = support::makeTemporaryDirectory("kestrel-console");
    if (scratch().empty()) {
      problem() = "no scratch directory under TMPDIR";
      return;
    }
    removeWhenThisProcessEnds(scratch());
    const std::string guest = scratch() + "/guest";
    support::Variables variables{{"LC_ALL", "C"}};
    for (const char* name : {"PATH", "TMPDIR", "HOME"}) {
      if (const char* value = getenv(name)) variables[name] = value;
    }
    const support::RunOutcome made =
        support::runCommand({"/bin/bash", KESTREL_CONSOLE_TEST_DIR "/make-guest.sh", guest,
                             support::programDirectory()},
                            scratch(), variables, 600);
    if (made.exited && made.exitStatus == kUnavailable) {
      skipReason() = "the guest cannot be made: " + made.errors;
      return;
    }
    if (!made.exited || made.exitStatus != 0) {
      problem() = "make-guest.sh failed: " + made.output + made.errors;
      return;
    }
    const GuestMachine machine{guest + "/vmlinuz", guest + "/initrd.gz", kvmUsable()};
    std::vector<std::thread> boots;
    std::vector<GuestRun> runs(std::size(kConfigurations));
    for (size_t i = 0; i < std::size(kConfigurations); ++i) {
      const std::string directory = scratch() + "/run" + std::to_string(i);
      std::filesystem::create_directory(directory);
      boots.emplace_back([&runs, i, machine, directory] {
        runs[i] = runGuest(
            machine, GuestBoot{kConfigurations[i].vgaMode, kConfigurations[i].font, directory});
      });
    }
    for (std::thread& boot : boots) boot.join();
    for (size_t i = 0; i < std::size(kConfigurations); ++i) {
      results()[kConfigurations[i].name] = std::move(runs[i]);
    }
    std::cout << "guests booted with " << (machine.kvm ? "KVM" : "TCG") << "\n";
  }

  static void TearDownTestSuite() {
    if (!scratch().empty()) std::filesystem::remove_all(scratch());
  }

  void SetUp() override {
    if (!skipReason().empty()) GTEST_SKIP() << skipReason();
    ASSERT_TRUE(problem().empty()) << problem();
  }

  // The same batch on a screen image: the stand-in that bkstart found on the console.
  ScreenImage runOnScreenImage(const ScreenImage& standIn, std::string* errorList) {
    const std::string directory = scratch() + "/image-" + GetParam().name;
    std::filesystem::create_directory(directory);
    put(directory + "/nightly.bat", contentsOf(scratch() + "/guest/guest/work/nightly.bat"));
    put(directory + "/NIGHTLY.CLG", "");
    put(directory + "/NIGHTLY.DLG", "Cannot read /srv\r\n");
    const std::string image = directory + "/screen.img";
    EXPECT_TRUE(platform::saveScreenImage(standIn, image));
    for (const char* program : {"bkstart", "bkreport"}) {
      const support::RunOutcome run = support::runProgram(support::programPath(program), directory,
                                                          {{"KESTREL_SCREEN", image}});
      EXPECT_TRUE(run.exited && run.exitStatus == 0) << program << ": " << run.errors;
    }
    *errorList = contentsOf(directory + "/ERRLIST.TMP");
    return platform::loadScreenImage(image).value_or(platform::unreadableScreen());
  }

  static std::string& skipReason() {
    static std::string reason;
    return reason;
  }
  static std::string& problem() {
    static std::string text;
    return text;
  }
  static std::string& scratch() {
    static std::string directory;
    return directory;
  }
  static std::map<std::string, GuestRun>& results() {
    static std::map<std::string, GuestRun> runs;
    return runs;
  }
};

// ---- The test -------------------------------------------------------------------

TEST_P(LinuxConsoleTest, ShowsTheScreenImageRunInEveryCell) {
  const Configuration& configuration = GetParam();
  const GuestRun& run = results()[configuration.name];
  ASSERT_TRUE(run.problem.empty()) << run.problem;
  const std::optional<PsfFont> font =
      loadPsfFont(scratch() + "/guest/fonts/" + configuration.font + ".psf");
  ASSERT_TRUE(font) << configuration.font;
  const CellLayout layout{font->glyphCount == 512, configuration.framebuffer};
  const std::optional<ConsoleScreen> before =
      consoleFrom(run.files.at("before.vcsa"), run.files.at("before.vcsu"), layout);
  const std::optional<ConsoleScreen> after =
      consoleFrom(run.files.at("after.vcsa"), run.files.at("after.vcsu"), layout);
  ASSERT_TRUE(before && after) << "the console's screen devices came back damaged";
  ASSERT_EQ(after->rows, configuration.rows);
  ASSERT_EQ(after->columns, configuration.columns);
  std::cout << configuration.name << ": the prompt after " << std::fixed << std::setprecision(1)
            << run.bootSeconds << " s, off after " << run.seconds << " s\n";

  std::string errorList;
  const ScreenImage imageBefore = standInOf(*before);
  const ScreenImage imageAfter = runOnScreenImage(imageBefore, &errorList);
  EXPECT_EQ(run.files.at("ERRLIST.TMP"), errorList);
  const Expectation expected = expectedConsole(*before, imageBefore, imageAfter, *font, layout);
  ASSERT_TRUE(expected.problem.empty()) << expected.problem;

  int wrongCells = 0;
  std::string wrongRows;
  for (int row = 0; row < after->rows; ++row) {
    int wrongHere = 0;
    for (int column = 0; column < after->columns; ++column) {
      wrongHere += !(after->at(row, column) == expected.console.at(row, column));
    }
    if (wrongHere == 0) continue;
    wrongCells += wrongHere;
    wrongRows += "row " + std::to_string(row + 1) + " should be\n" +
                 describeRow(expected.console, row, *font) + "and is\n" +
                 describeRow(*after, row, *font);
  }
  EXPECT_EQ(wrongCells, 0) << wrongRows;
  EXPECT_EQ(after->cursorRow, expected.console.cursorRow);
  EXPECT_EQ(after->cursorColumn, expected.console.cursorColumn);

  // The shell's next prompt leaves the four rows of the box as the report drew them.
  const int boxTop = after->rows - kStandInRows + kBoxTop;
  for (int row = boxTop; row < boxTop + kBoxRows; ++row) {
    std::string drawn, shown;
    for (int column = 0; column < kStandInColumns; ++column) {
      drawn += platform::utf8Of(platform::cp437ToUnicode(
          imageAfter.at(static_cast<uint8_t>(row - boxTop + kBoxTop), static_cast<uint8_t>(column))
              .character));
      shown += platform::utf8Of(after->at(row, column).unicode);
    }
    EXPECT_TRUE(shown == drawn) << "the shell's next prompt or something else covers the box's "
                                << "row " << row - boxTop + 1 << " of " << kBoxRows
                                << "\n  drawn: " << drawn << "\n  shown: " << shown;
  }

  const Tone tone = toneOf(run);
  EXPECT_NEAR(tone.hertz, 800, 40) << "the beep before the warning";
  EXPECT_NEAR(tone.seconds, 0.247, 0.05) << "the beep before the warning";
}

INSTANTIATE_TEST_SUITE_P(ConsolesAndFonts, LinuxConsoleTest, ::testing::ValuesIn(kConfigurations),
                         [](const ::testing::TestParamInfo<Configuration>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace console
}  // namespace kestrel
