/*
 * Decides whether the bytes found in a work file are a state that an interrupted or failed write
 * may leave. Stamp lines are checked by their form, lists against the text the full set of lines
 * would give. The two list checks differ in where a cut may fall: only at the end of a write, or
 * anywhere.
 */
#include "tests/faults/support/work_file_rules.h"

#include <algorithm>

namespace kestrel {
namespace faults {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool isStampPrefix(const std::string& bytes) {
  if (bytes.empty()) return true;
  if (bytes[0] != ' ') return false;
  size_t at = 1;
  while (at < bytes.size() && isDigit(bytes[at])) ++at;
  const size_t digits = at - 1;
  if (digits > 5) return false;
  // A cut within the digits, or straight after the first blank, is still a valid start.
  if (at == bytes.size()) return true;
  if (digits == 0) return false;
  // For " 12 \r" the tail is " \r", the first two bytes of the line end.
  return std::string(" \r\n").compare(0, bytes.size() - at, bytes, at, std::string::npos) == 0 &&
         bytes.size() - at <= 3;
}

bool isWholeStamp(const std::string& bytes) {
  // The shortest whole stamp, such as " 7 \r\n", has five bytes; the check also keeps the
  // subtractions below from wrapping.
  return bytes.size() >= 5 && isStampPrefix(bytes) &&
         bytes.compare(bytes.size() - 3, 3, " \r\n") == 0 && isDigit(bytes[bytes.size() - 4]);
}

std::vector<size_t> writeBoundaries(const std::vector<std::string>& lines) {
  // Offset 0 stands for a list with nothing written. Lines "AB" and "C" give 0, 2, 4, 5 and 7.
  std::vector<size_t> ends = {0};
  size_t at = 0;
  for (const std::string& line : lines) {
    at += line.size();
    ends.push_back(at);
    at += 2;
    ends.push_back(at);
  }
  return ends;
}

std::string listOf(const std::vector<std::string>& lines) {
  std::string list;
  for (const std::string& line : lines) list += line + "\r\n";
  return list;
}

// With the lines "AB" and "C", "AB\r\n" passes but "AB\r" does not, as offset 3 lies inside a
// write.
bool isListPrefixAtWrite(const std::string& bytes, const std::vector<std::string>& lines) {
  if (listOf(lines).compare(0, bytes.size(), bytes) != 0) return false;
  const std::vector<size_t> ends = writeBoundaries(lines);
  return std::find(ends.begin(), ends.end(), bytes.size()) != ends.end();
}

bool isListPrefixOfWholeLines(const std::string& bytes, const std::string& full) {
  // A prefix of the full list is whole lines plus at most a piece of the next one.
  return bytes.size() <= full.size() && full.compare(0, bytes.size(), bytes) == 0;
}

}  // namespace faults
}  // namespace kestrel
