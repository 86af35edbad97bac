// bkscreen: makes and shows the screen images that KESTREL_SCREEN points the programs at.

#include <stdio.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/screen/output.h"
#include "platform/posix/screen/screen_image_file.h"
#include "platform/posix/screen/terminal_renderer.h"
#include "tools/cell_text.h"
#include "tools/font_file.h"
#include "tools/png_file.h"
#include "tools/screen_picture.h"

namespace kestrel {
namespace {

using platform::ScreenImage;

// Exit status when a file cannot be read or written; the message goes out without the usage, since
// the command line itself was well formed.
constexpr int kFileFailed = 1;
constexpr int kBadArguments = 2;

using Arguments = std::vector<std::string_view>;

// One row of the command table. `usage` repeats the name because printUsage prints it as it
// stands, and `run` returns the exit status of the whole program.
struct Command {
  const char* name;
  const char* usage;
  int (*run)(const Arguments& arguments);
};

// Declared ahead of their definitions because kCommands takes their addresses.
int runMake(const Arguments& arguments);
int runText(const Arguments& arguments);
int runShow(const Arguments& arguments);
int runPng(const Arguments& arguments);

// Both the usage and the lookup in run() walk this table, so a new command needs a row here and a
// function, and no other change to either.
constexpr Command kCommands[] = {
    {"make", "make OUT [--size ROWSxCOLS] [--cursor ROW,COL] [--row N TEXT]...", runMake},
    {"text", "text IMAGE", runText},
    {"show", "show IMAGE", runShow},
    {"png", "png IMAGE OUT.png", runPng},
};

void printUsage(FILE* to) {
  fprintf(to, "usage:\n");
  for (const Command& command : kCommands) fprintf(to, "  bkscreen %s\n", command.usage);
  fprintf(to, "  bkscreen --help | --version\n");
  fprintf(to,
          "Rows and columns count from 1. TEXT is UTF-8, shown in code page 437; \\xHH puts\n"
          "the code HH itself. show draws the image in colour on the terminal, the cursor in\n"
          "reverse video; png draws it with the console font BKSCREEN_FONT names (default\n"
          "%s).\n",
          kDefaultConsoleFont);
}

int badArguments(const std::string& problem) {
  fprintf(stderr, "bkscreen: %s\n", problem.c_str());
  printUsage(stderr);
  return kBadArguments;
}

int fileFailed(const std::string& problem) {
  fprintf(stderr, "bkscreen: %s\n", problem.c_str());
  return kFileFailed;
}

// ---- make -----------------------------------------------------------------------

struct RowText {
  // Counts from 1, as typed; imageFor takes the one off.
  unsigned row;
  // Already in code page 437, one byte a cell, and possibly longer than the screen is wide.
  std::vector<uint8_t> cells;
};

// What make was asked for, with the values that hold where an option is not given: a standard
// screen and the cursor in its top left corner. Rows and columns here count from 1.
struct MakeRequest {
  std::string path;
  unsigned rows = platform::kPcScreenRows;
  unsigned columns = platform::kPcScreenColumns;
  unsigned cursorRow = 1;
  unsigned cursorColumn = 1;
  std::vector<RowText> texts;
};

// 1..255: a screen's counts are bytes.
std::optional<unsigned> parseCount(std::string_view text) {
  // Three digits hold the value to 999 at most, so the sum below cannot overflow. Leading zeros
  // count towards the length: "025" is 25, but "0025" is refused.
  if (text.empty() || text.size() > 3) return std::nullopt;
  unsigned value = 0;
  for (char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(digit - '0');
  }
  if (value < 1 || value > 255) return std::nullopt;
  return value;
}

// Splits at the first separator, so "4x12" gives 4 and 12, while in "4x12x1" the second half is
// "12x1" and fails. `first` and `second` are written only when both halves parse.
bool parsePair(std::string_view text, char separator, unsigned* first, unsigned* second) {
  const size_t at = text.find(separator);
  if (at == std::string_view::npos) return false;
  const std::optional<unsigned> a = parseCount(text.substr(0, at));
  const std::optional<unsigned> b = parseCount(text.substr(at + 1));
  if (!a || !b) return false;
  *first = *a;
  *second = *b;
  return true;
}

// How many values follow an option of make; 0 for one that make does not know.
size_t valuesAfter(std::string_view option) {
  if (option == "--size" || option == "--cursor") return 1;
  if (option == "--row") return 2;
  return 0;
}

// Empty when the arguments make a request; otherwise what is wrong with them.
std::string parseMake(const Arguments& arguments, MakeRequest* request) {
  if (arguments.empty()) return "make needs the file to write";
  request->path = std::string(arguments[0]);
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string_view option = arguments[i];
    const size_t values = valuesAfter(option);
    // Zero doubles as the sign of an unknown option, so an option that takes no value would need
    // another way to be told apart.
    if (values == 0) return "unknown option " + std::string(option);
    // The option's last value stands at i + values. For "OUT --row 3", i is 1 and values is 2, so
    // index 3 is wanted of three arguments and the text is missing.
    if (i + values >= arguments.size()) {
      return std::string(option) + (values == 2 ? " needs a row and a text" : " needs a value");
    }
    // Each ++i below steps onto one of the option's values, and the loop's own ++i then moves to
    // the next option. The check above has made sure that those values exist.
    if (option == "--size") {
      if (!parsePair(arguments[++i], 'x', &request->rows, &request->columns)) {
        return "--size wants ROWSxCOLS, each 1 to 255";
      }
    } else if (option == "--cursor") {
      if (!parsePair(arguments[++i], ',', &request->cursorRow, &request->cursorColumn)) {
        return "--cursor wants ROW,COL, each 1 to 255";
      }
    } else {
      const std::optional<unsigned> row = parseCount(arguments[++i]);
      if (!row) return "--row wants a row number from 1 to 255";
      request->texts.push_back(RowText{*row, cellsOfArgument(arguments[++i])});
    }
  }
  // Checked after the loop because --size may come after --cursor or --row; only now is the size
  // of the screen settled.
  if (request->cursorRow > request->rows || request->cursorColumn > request->columns) {
    return "the cursor is off the screen";
  }
  for (const RowText& text : request->texts) {
    if (text.row > request->rows) return "row " + std::to_string(text.row) + " is off the screen";
  }
  return std::string();
}

// Text past the right edge is cut, not wrapped.
ScreenImage imageFor(const MakeRequest& request) {
  // The casts lose nothing: parseCount let through 1 to 255 only, and the defaults are those of a
  // PC screen.
  ScreenImage image = platform::blankScreenImage(static_cast<uint8_t>(request.rows),
                                                 static_cast<uint8_t>(request.columns));
  for (const RowText& text : request.texts) {
    // Only characters are set, so the blank image's attributes stay. A second text for the same
    // row covers just its own length: "abc" and then "x" leave "xbc".
    for (size_t column = 0; column < text.cells.size() && column < request.columns; ++column) {
      image.at(static_cast<uint8_t>(text.row - 1), static_cast<uint8_t>(column)).character =
          text.cells[column];
    }
  }
  // parseMake refused a cursor of 0 or one past the edge, so taking one off cannot wrap and the
  // position is on the screen.
  image.cursorRow = static_cast<uint8_t>(request.cursorRow - 1);
  image.cursorColumn = static_cast<uint8_t>(request.cursorColumn - 1);
  return image;
}

int runMake(const Arguments& arguments) {
  MakeRequest request;
  // The request is checked whole before the file is touched, so bad arguments leave no file
  // behind.
  const std::string problem = parseMake(arguments, &request);
  if (!problem.empty()) return badArguments(problem);
  if (!platform::saveScreenImage(imageFor(request), request.path)) {
    return fileFailed("cannot write " + request.path);
  }
  return 0;
}

// ---- text -----------------------------------------------------------------------

std::optional<ScreenImage> loadImage(std::string_view path) {
  return platform::loadScreenImage(std::string(path));
}

int cannotRead(std::string_view path) {
  return fileFailed("cannot read a screen image from " + std::string(path));
}

int runText(const Arguments& arguments) {
  if (arguments.size() != 1) return badArguments("text needs exactly one image");
  const std::optional<ScreenImage> image = loadImage(arguments[0]);
  if (!image) return cannotRead(arguments[0]);
  for (uint8_t row = 0; row < image->rows; ++row) {
    printf("%s\n", platform::screenRowText(*image, row).c_str());
  }
  // The image counts from 0 and the user from 1; adding 1u also makes the value the unsigned int
  // that %u expects.
  printf("cursor %u,%u\n", image->cursorRow + 1u, image->cursorColumn + 1u);
  // Text still in the buffer goes out here, so a failure to write it becomes the exit status
  // instead of being lost when the program ends.
  return fflush(stdout) == 0 ? 0 : fileFailed("cannot write the text");
}

// ---- show -----------------------------------------------------------------------

constexpr const char* kReverseVideo = "\x1b[7m";

// Each row ends in the terminal's own colours, so no colour runs on past it.
std::string colouredRow(const ScreenImage& image, uint8_t row) {
  std::string line;
  // The rendition last written. It starts as nothing, which differs from any string, so the first
  // cell of a row sets its colours even though the row before ended in a reset.
  std::optional<std::string> pen;
  for (uint8_t column = 0; column < image.columns; ++column) {
    const platform::ScreenCell& cell = image.at(row, column);
    std::string rendition = platform::graphicRenditionFor(cell.attribute);
    // Added before the comparison, so the cursor's cell differs from a neighbour of the same
    // attribute. The cell after it differs again and writes its own rendition, which ends the
    // reverse video.
    if (row == image.cursorRow && column == image.cursorColumn) rendition += kReverseVideo;
    if (rendition != pen) line += rendition;
    pen = rendition;
    line += platform::terminalGlyph(cell.character, platform::GlyphSet::kUtf8);
  }
  return line + platform::kResetRendition + "\n";
}

int runShow(const Arguments& arguments) {
  if (arguments.size() != 1) return badArguments("show needs exactly one image");
  const std::optional<ScreenImage> image = loadImage(arguments[0]);
  if (!image) return cannotRead(arguments[0]);
  for (uint8_t row = 0; row < image->rows; ++row) fputs(colouredRow(*image, row).c_str(), stdout);
  return fflush(stdout) == 0 ? 0 : fileFailed("cannot write the screen");
}

// ---- png ------------------------------------------------------------------------

std::string fontPath() {
  const char* chosen = getenv("BKSCREEN_FONT");
  // A variable that is set but empty counts as not set.
  return chosen != nullptr && *chosen != '\0' ? chosen : kDefaultConsoleFont;
}

int runPng(const Arguments& arguments) {
  if (arguments.size() != 2) return badArguments("png needs an image and the file to write");
  const std::optional<ScreenImage> image = loadImage(arguments[0]);
  // The image is read before the font is looked for, so a bad image is reported as such even on a
  // machine without the font. Nothing is written until both have loaded.
  if (!image) return cannotRead(arguments[0]);
  const std::string font = fontPath();
  const std::optional<FontFile> loaded = loadFontFile(font);
  if (!loaded) {
    return fileFailed("cannot read the console font " + font +
                      " (Debian's console-data has it; BKSCREEN_FONT names another)");
  }
  const std::string out(arguments[1]);
  if (!writePng(pictureOf(*image, *loaded), out)) return fileFailed("cannot write " + out);
  return 0;
}

int run(const Arguments& arguments) {
  if (arguments.empty()) return badArguments("no command given");
  // These words are taken before the table is searched, so a command named "help" would not be
  // reached.
  if (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
    printUsage(stdout);
    return 0;
  }
  if (arguments[0] == "--version") {
    printf("bkscreen (KESTREL) %s\n", KESTREL_VERSION);
    return 0;
  }
  for (const Command& command : kCommands) {
    if (arguments[0] == command.name) {
      // The command's own name is dropped, so each run function finds its first argument at index
      // 0 and counts only what follows the name.
      return command.run(Arguments(arguments.begin() + 1, arguments.end()));
    }
  }
  return badArguments("unknown command " + std::string(arguments[0]));
}

}  // namespace
}  // namespace kestrel

// The arguments are views of argv's strings, which last as long as the process, so nothing needs
// copying here.
int main(int argc, char** argv) { return kestrel::run(kestrel::Arguments(argv + 1, argv + argc)); }
