/*
 * Searches a script for a word that names bkstart, and stops at the first one. The text is cut
 * into lines, each line into words at the separators of the given shell, and each word is stripped
 * of its folder (for cmd also of its extension) before it is compared. Quotes are separators like
 * the rest, so words inside them are looked at too.
 */
#include "platform/hosted/run/batch_text.h"

namespace kestrel {
namespace platform {
namespace {

constexpr std::string_view kProgram = "bkstart";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

bool separatesWords(char c, ScriptSyntax syntax) {
  if (isBlank(c) || c == '\n') return true;
  // Dots, slashes, backslashes and hyphens are in neither set, so a path stays one word, and so
  // does "bkstart.sh", which therefore does not match.
  const std::string_view punctuation =
      syntax == ScriptSyntax::kPosixShell ? ";&|()<>`'\"{}$" : "&|()<>,;=\"@^";
  return punctuation.find(c) != std::string_view::npos;
}

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lowerCase(a[i]) != lowerCase(b[i])) return false;
  }
  return true;
}

bool namesProgram(std::string_view word, ScriptSyntax syntax) {
  if (syntax == ScriptSyntax::kPosixShell) {
    const size_t slash = word.rfind('/');
    if (slash != std::string_view::npos) word.remove_prefix(slash + 1);
    return word == kProgram;
  }
  // The colon counts as well, so "C:bkstart" is reduced to "bkstart".
  const size_t separator = word.find_last_of("\\/:");
  if (separator != std::string_view::npos) word.remove_prefix(separator + 1);
  for (std::string_view extension : {".exe", ".com"}) {
    // The word must be longer than the extension, so a bare ".exe" is left alone. At most one
    // extension is taken off: "bkstart.com.exe" becomes "bkstart.com" and does not match.
    if (word.size() > extension.size() &&
        sameIgnoringCase(word.substr(word.size() - extension.size()), extension)) {
      word.remove_suffix(extension.size());
      break;
    }
  }
  return sameIgnoringCase(word, kProgram);
}

// A cmd line whose first word, behind blanks and "@", is REM or starts with "::".
bool isCmdComment(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && (isBlank(line[i]) || line[i] == '@')) ++i;
  line.remove_prefix(i);
  if (line.substr(0, 2) == "::") return true;
  if (line.size() < 3 || !sameIgnoringCase(line.substr(0, 3), "rem")) return false;
  // What follows "rem" has to end the word, otherwise commands that merely begin with these
  // letters would be taken for comments.
  return line.size() == 3 || isBlank(line[3]) || line[3] == '.' || line[3] == ':';
}

bool lineRunsBkstart(std::string_view line, ScriptSyntax syntax) {
  if (syntax == ScriptSyntax::kCmd && isCmdComment(line)) return false;
  size_t i = 0;
  while (i < line.size()) {
    if (separatesWords(line[i], syntax)) {
      ++i;
      continue;
    }
    // `i` is at the start of a word here, so only a "#" that begins a word ends the line; the one
    // in "a#b" is passed over with its word.
    if (syntax == ScriptSyntax::kPosixShell && line[i] == '#') return false;
    size_t end = i;
    while (end < line.size() && !separatesWords(line[end], syntax)) ++end;
    if (namesProgram(line.substr(i, end - i), syntax)) return true;
    i = end;
  }
  return false;
}

}  // namespace

bool runsBkstart(std::string_view text, ScriptSyntax syntax) {
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) end = text.size();
    if (lineRunsBkstart(text.substr(0, end), syntax)) return true;
    // The last line may lack a newline; stepping over one regardless would remove more than the
    // view holds.
    text.remove_prefix(end == text.size() ? end : end + 1);
  }
  return false;
}

}  // namespace platform
}  // namespace kestrel
