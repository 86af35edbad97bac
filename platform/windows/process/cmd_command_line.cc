/*
 * Reads a batch file's name out of text alone, without touching the disk. batchFileOfCmdLine finds
 * the command behind /c or /k, settles its quotes, takes the first word and refuses what cannot be
 * a batch file; echoedCommandWord takes the word from a prompt row and makes no such check.
 * batchFileCandidates and isSearchedOnPath then tell a caller which file names to look for and
 * whether PATH counts.
 */
#include "platform/windows/process/cmd_command_line.h"

#include <algorithm>

namespace kestrel {
namespace platform {
namespace {

bool isBlank(wchar_t character) { return character == L' ' || character == L'\t'; }

// Where cmd ends a command's first word.
bool endsCommandWord(char character) {
  switch (character) {
    case ' ':
    case '\t':
    case ',':
    case ';':
    case '=':
    case '<':
    case '>':
    case '|':
    case '&':
      return true;
    default:
      return false;
  }
}

wchar_t lowerCase(wchar_t character) {
  // Only A to Z are folded, so the result does not depend on the locale.
  return character >= L'A' && character <= L'Z' ? character - L'A' + L'a' : character;
}

// `ending` must already be in lower case, as only `text` is folded.
bool endsWithLowerCase(std::wstring_view text, std::wstring_view ending) {
  if (text.size() < ending.size()) return false;
  for (size_t at = 0; at < ending.size(); ++at) {
    if (lowerCase(text[text.size() - ending.size() + at]) != ending[at]) return false;
  }
  return true;
}

bool sameIgnoringCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t at = 0; at < a.size(); ++at) {
    if (lowerCase(a[at]) != lowerCase(b[at])) return false;
  }
  return true;
}

// The commands cmd carries out itself, whatever file of that name stands on PATH.
bool isCmdsOwnCommand(std::wstring_view word) {
  // Names stand here without an ending, so copy is refused while copy.bat still counts as a file.
  constexpr std::wstring_view kOwn[] = {
      L"assoc", L"break", L"cd",    L"chdir",  L"cls",   L"color",  L"copy",     L"date",
      L"del",   L"dir",   L"echo",  L"erase",  L"exit",  L"for",    L"goto",     L"if",
      L"md",    L"mkdir", L"move",  L"path",   L"pause", L"popd",   L"prompt",   L"pushd",
      L"rd",    L"rem",   L"ren",   L"rename", L"rmdir", L"set",    L"setlocal", L"shift",
      L"start", L"time",  L"title", L"type",   L"ver",   L"verify", L"vol"};
  for (std::wstring_view own : kOwn) {
    if (sameIgnoringCase(word, own)) return true;
  }
  return false;
}

// The first word of `text`, quoted or not.
std::wstring firstWord(std::wstring_view text) {
  size_t start = 0;
  while (start < text.size() && isBlank(text[start])) ++start;
  text.remove_prefix(start);
  if (!text.empty() && text.front() == L'"') {
    // Without a closing quote the rest of the text is the word. In "a b.bat" x the quote closes at
    // 8, and the 7 characters from 1 give a b.bat.
    const size_t close = text.find(L'"', 1);
    return std::wstring(text.substr(1, close == std::wstring_view::npos ? close : close - 1));
  }
  size_t end = 0;
  while (end < text.size() && !isBlank(text[end])) ++end;
  return std::wstring(text.substr(0, end));
}

// Where the command after /c or /k starts; npos when there is no such switch. The
// program's own name comes first and is passed over.
size_t commandAfterSwitch(std::wstring_view line) {
  size_t at = 0;
  while (at < line.size() && isBlank(line[at])) ++at;
  // A quoted program path is skipped whole, so that a /c inside it is not taken for the switch.
  if (at < line.size() && line[at] == L'"') {
    const size_t close = line.find(L'"', at + 1);
    at = close == std::wstring_view::npos ? line.size() : close + 1;
  }
  for (; at + 1 < line.size(); ++at) {
    if (line[at] != L'/') continue;
    const wchar_t letter = lowerCase(line[at + 1]);
    if (letter == L'c' || letter == L'k') return at + 2;
  }
  return std::wstring_view::npos;
}

// cmd's rule for the quotes of the command it is given.
std::wstring commandAsCmdTakesIt(std::wstring_view command) {
  size_t start = 0;
  while (start < command.size() && isBlank(command[start])) ++start;
  command.remove_prefix(start);
  if (command.empty() || command.front() != L'"') return std::wstring(command);
  // Exactly two quotes stay as they are. With any other number the first and the last go: ""C:\my
  // jobs\n.bat" x" has four and becomes "C:\my jobs\n.bat" x, from which firstWord can take the
  // path.
  if (std::count(command.begin(), command.end(), L'"') == 2) return std::wstring(command);
  std::wstring stripped(command.substr(1));
  const size_t last = stripped.rfind(L'"');
  if (last != std::wstring::npos) stripped.erase(last, 1);
  return stripped;
}

}  // namespace

std::optional<std::wstring> batchFileOfCmdLine(std::wstring_view commandLine) {
  const size_t command = commandAfterSwitch(commandLine);
  if (command == std::wstring_view::npos) return std::nullopt;
  std::wstring text = commandAsCmdTakesIt(commandLine.substr(command));
  std::wstring name = firstWord(text);
  // `call` runs the batch file named behind it, as typing its name does.
  if (sameIgnoringCase(name, L"call")) {
    // For call night.bat the cut falls at 4, right behind call, and firstWord passes over the
    // blank.
    const size_t start = text.find_first_not_of(L" \t");
    name = firstWord(std::wstring_view(text).substr(start + name.size()));
  }
  // A word such as prog.exe has no candidates and gives nothing, which lets the caller turn to the
  // echoed row.
  if (name.empty() || isCmdsOwnCommand(name) || batchFileCandidates(name).empty()) {
    return std::nullopt;
  }
  return name;
}

std::optional<std::string> echoedCommandWord(std::string_view row) {
  // The first > is taken as the prompt's end: C:\jobs>night /q gives night.
  const size_t promptEnd = row.find('>');
  if (promptEnd == std::string_view::npos) return std::nullopt;
  std::string_view command = row.substr(promptEnd + 1);
  size_t start = 0;
  // Separators and @ before the command are skipped, but not a redirection, pipe or & sign: there
  // the word stays empty and nothing is returned.
  while (start < command.size() && (endsCommandWord(command[start]) || command[start] == '@') &&
         command[start] != '<' && command[start] != '>' && command[start] != '|' &&
         command[start] != '&') {
    ++start;
  }
  command.remove_prefix(start);
  std::string word;
  if (!command.empty() && command.front() == '"') {
    const size_t close = command.find('"', 1);
    word = std::string(command.substr(1, close == std::string_view::npos ? close : close - 1));
  } else {
    size_t end = 0;
    while (end < command.size() && !endsCommandWord(command[end])) ++end;
    word = std::string(command.substr(0, end));
  }
  if (word.empty()) return std::nullopt;
  return word;
}

std::vector<std::wstring> batchFileCandidates(std::wstring_view word) {
  const size_t fileStart = word.find_last_of(L"\\/:");
  const size_t dot = word.rfind(L'.');
  // A dot counts only behind the last separator. jobs.d\night thus has no extension and gets both
  // endings, .BAT first, while night.v2 has one and gives an empty list.
  const bool hasExtension =
      dot != std::wstring_view::npos && (fileStart == std::wstring_view::npos || dot > fileStart);
  if (!hasExtension) return {std::wstring(word) + L".BAT", std::wstring(word) + L".CMD"};
  if (endsWithLowerCase(word, L".bat") || endsWithLowerCase(word, L".cmd")) {
    return {std::wstring(word)};
  }
  return {};
}

bool isSearchedOnPath(std::wstring_view word) {
  // A folder or drive in the word ties it to one place, so C:night is not looked for on PATH.
  return word.find_first_of(L"\\/:") == std::wstring_view::npos;
}

}  // namespace platform
}  // namespace kestrel
