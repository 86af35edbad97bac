#include "platform/posix/screen/linux_console.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/kd.h>
#include <linux/vt.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/hosted/text/cp437.h"

namespace kestrel {
namespace platform {
namespace {

constexpr unsigned kConsoleMajor = 4;
constexpr unsigned kLastConsoleMinor = 63;  // minors above are serial ports
constexpr int kUnicodeMapAttempts = 3;      // a font loaded in between changes the count

// A descriptor the process already has on the console is used first, because opening
// the console by name may not be allowed (tty0 is only the tty group's to write).
int openConsoleTerminal(TerminalDevice terminal, const std::string& path) {
  for (int fd = 0; fd <= 2; ++fd) {
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) continue;
    const TerminalDevice open = decodeDeviceNumber(status.st_rdev);
    if (open.major == terminal.major && open.minor == terminal.minor) return dup(fd);
  }
  for (int mode : {O_RDONLY, O_WRONLY}) {
    const int fd = open(path.c_str(), mode | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) return fd;
  }
  return -1;
}

std::optional<std::vector<UnicodeGlyph>> unicodeMapOf(int fd) {
  for (int attempt = 0; attempt < kUnicodeMapAttempts; ++attempt) {
    unimapdesc count{0, nullptr};
    if (ioctl(fd, GIO_UNIMAP, &count) != 0 && errno != ENOMEM) return std::nullopt;
    std::vector<unipair> pairs(count.entry_ct);
    unimapdesc all{count.entry_ct, pairs.data()};
    if (ioctl(fd, GIO_UNIMAP, &all) != 0) {
      if (errno == ENOMEM) continue;
      return std::nullopt;
    }
    std::vector<UnicodeGlyph> map;
    map.reserve(all.entry_ct);
    for (unsigned short i = 0; i < all.entry_ct && i < pairs.size(); ++i) {
      map.push_back(UnicodeGlyph{pairs[i].unicode, pairs[i].fontpos});
    }
    return map;
  }
  return std::nullopt;
}

HighGlyphBit highGlyphBitOf(int fd) {
  unsigned short mask = 0;
  if (ioctl(fd, VT_GETHIFONTMASK, &mask) != 0) return HighGlyphBit::kNone;
  switch (mask) {
    case static_cast<unsigned short>(HighGlyphBit::kFramebuffer):
      return HighGlyphBit::kFramebuffer;
    case static_cast<unsigned short>(HighGlyphBit::kVgaText):
      return HighGlyphBit::kVgaText;
    default:
      return HighGlyphBit::kNone;
  }
}

// The kernel refuses the Unicode screen with ENODATA while the console is not in UTF-8.
std::optional<bool> decodesUtf8(const std::string& unicodeScreen) {
  const int fd = open(unicodeScreen.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char32_t first;
  ssize_t got;
  do {
    got = read(fd, &first, sizeof first);
  } while (got < 0 && errno == EINTR);
  const int error = errno;
  close(fd);
  if (got > 0) return true;
  if (got < 0 && error == ENODATA) return false;
  return std::nullopt;
}

// One character for each of `cells` cells, or nothing.
std::optional<std::vector<char32_t>> loadUnicodeScreen(const std::string& path, size_t cells) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::vector<char32_t> characters(cells + 1);  // one more: the screen must not be larger
  const size_t wanted = characters.size() * sizeof(char32_t);
  size_t got = 0;
  while (got < wanted) {
    const ssize_t readNow =
        read(fd, reinterpret_cast<char*>(characters.data()) + got, wanted - got);
    if (readNow < 0 && errno == EINTR) continue;
    if (readNow <= 0) break;
    got += static_cast<size_t>(readNow);
  }
  close(fd);
  if (got != cells * sizeof(char32_t)) return std::nullopt;
  characters.pop_back();
  return characters;
}

std::optional<TerminalDevice> firstConsoleAmong(const std::vector<TerminalDevice>& terminals) {
  for (const TerminalDevice& terminal : terminals) {
    if (consoleDevicesFor(terminal)) return terminal;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ConsoleDevices> consoleDevicesFor(TerminalDevice terminal) {
  if (terminal.major != kConsoleMajor || terminal.minor > kLastConsoleMinor) return std::nullopt;
  const std::string number = terminal.minor == 0 ? "" : std::to_string(terminal.minor);
  return ConsoleDevices{"/dev/tty" + std::to_string(terminal.minor), "/dev/vcsa" + number,
                        "/dev/vcsu" + number};
}

std::optional<ConsoleFont> askConsoleFont(TerminalDevice terminal) {
  const std::optional<ConsoleDevices> devices = consoleDevicesFor(terminal);
  if (!devices) return std::nullopt;
  const int fd = openConsoleTerminal(terminal, devices->terminal);
  if (fd < 0) return std::nullopt;
  std::optional<std::vector<UnicodeGlyph>> map = unicodeMapOf(fd);
  const HighGlyphBit highGlyphBit = highGlyphBitOf(fd);
  close(fd);
  if (!map) return std::nullopt;
  return ConsoleFont{std::move(*map), highGlyphBit};
}

std::optional<ScreenImage> readConsoleScreen(const ConsoleDevices& devices,
                                             const std::optional<ConsoleFont>& font) {
  std::optional<ScreenImage> screen = loadScreenImage(devices.screen);
  if (!screen || !font || font->unicodeMap.empty()) return screen;
  const FontCharacters characters(font->unicodeMap);
  const std::optional<std::vector<char32_t>> written =
      loadUnicodeScreen(devices.unicodeScreen, screen->cells.size());
  for (size_t i = 0; i < screen->cells.size(); ++i) {
    ScreenCell& cell = screen->cells[i];
    const FontCell shown = fontCellOf(font->highGlyphBit, cell.character, cell.attribute);
    uint8_t character = characters.cp437At(shown.glyph);
    if (written && characters.glyphShowing((*written)[i]) == shown.glyph) {
      character = unicodeToCp437((*written)[i]).value_or(character);
    }
    cell = ScreenCell{character, shown.attribute};
  }
  return screen;
}

std::optional<ScreenImage> readVirtualConsole(const std::vector<TerminalDevice>& terminals) {
  const std::optional<TerminalDevice> console = firstConsoleAmong(terminals);
  if (!console) return std::nullopt;
  return readConsoleScreen(*consoleDevicesFor(*console), askConsoleFont(*console));
}

GlyphSet glyphSetOfConsole(const Environment& environment) {
  const std::optional<TerminalDevice> console = firstConsoleAmong(environment.terminals);
  if (console) {
    if (const std::optional<bool> utf8 = decodesUtf8(consoleDevicesFor(*console)->unicodeScreen)) {
      return *utf8 ? GlyphSet::kUtf8 : GlyphSet::kAscii;
    }
  }
  return glyphSetOfLocale(environment.variables);
}

}  // namespace platform
}  // namespace kestrel
