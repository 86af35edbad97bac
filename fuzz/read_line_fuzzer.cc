// readLine and atEndOfFile over arbitrary bytes, against a model of where lines end.
// First byte: bit 0 also ends lines at a lone LF; bit 1 repeats the rest past the
// longest text, so that over-long lines are reached.

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "common/text_file.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_file.h"

namespace kestrel {
namespace fuzz {
namespace {

constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kEndOfData = 0x1A;
// Leaves 300 bytes of room over the longest text, so a stretched input without a line end is sure
// to outgrow a text.
constexpr size_t kStretchedSize = kMaxTextLength + 300;

struct ModelLines {
  std::vector<std::string> lines;
  bool endsTooLong = false;  // the line after the last one overflows a text
};

// Splits the bytes up to the first end-of-data byte, or all of them when there is none. A line end
// as the last byte starts no further line: "A" CR gives one line, "A" CR CR gives "A" and an empty
// one.
ModelLines modelLines(const std::string& bytes, LineEnds ends) {
  ModelLines model;
  size_t end = bytes.find(static_cast<char>(kEndOfData));
  if (end == std::string::npos) end = bytes.size();
  size_t at = 0;
  while (at < end) {
    std::string line;
    while (at < end && bytes[at] != kCarriageReturn &&
           !(bytes[at] == kLineFeed && ends == LineEnds::kCarriageReturnOrLineFeed)) {
      line += bytes[at++];
    }
    // Only a line over the limit stops the model; one of exactly kMaxTextLength bytes still
    // counts. The lines before it stay in the model, so their number tells which read has to fail.
    if (line.size() > kMaxTextLength) {
      model.endsTooLong = true;
      return model;
    }
    // The condition moves `at` as it is evaluated: at++ steps over the byte that ended the line,
    // and an LF right behind a CR goes with it in both modes. So "A" CR LF "B" gives "A" and "B"
    // with no empty line between them. A lone LF takes nothing further with it.
    if (at < end && bytes[at++] == kCarriageReturn && at < end && bytes[at] == kLineFeed) ++at;
    model.lines.push_back(line);
  }
  return model;
}

std::string fileBytes(FuzzInput input, bool stretch) {
  std::string bytes(reinterpret_cast<const char*>(input.data), input.size);
  // An empty string stays empty when doubled, so without this test the loop would never end.
  if (stretch && !bytes.empty()) {
    while (bytes.size() < kStretchedSize) bytes += bytes;
  }
  return bytes;
}

void checkLine(const Text& line, LineEnds ends) {
  check(line.length() <= kMaxTextLength, "a line fits in a text");
  for (uint16_t i = 0; i < line.length(); ++i) {
    check(line.at(i) != kCarriageReturn, "no line holds a CR");
    check(line.at(i) != kEndOfData, "no line holds the end-of-data byte");
    check(!(ends == LineEnds::kCarriageReturnOrLineFeed && line.at(i) == kLineFeed),
          "no line holds an LF when LF ends lines");
  }
}

}  // namespace

int fuzzOneInput(const uint8_t* data, size_t size) {
  enterScratchDirectory();
  FuzzInput input{data, size};
  uint8_t mode = input.takeByte();
  LineEnds ends = (mode & 1) != 0 ? LineEnds::kCarriageReturnOrLineFeed : LineEnds::kCarriageReturn;
  std::string bytes = fileBytes(input, (mode & 2) != 0);
  // The name is written in capitals and opened below in small letters, so the open also has to
  // match it across case.
  writeScratchFile("IN.TXT", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  ModelLines model = modelLines(bytes, ends);

  FileService files;
  check(openForInput(files, 1, "f:in.txt") == FileError::kNone, "the file opens");
  size_t consumed = 0;
  size_t count = 0;
  for (;;) {
    Result<bool> ended = atEndOfFile(files, 1);
    check(ended.ok(), "atEndOfFile answers");
    if (ended.value) break;
    // Each line uses up at least one byte, its text or its end. A reader that stopped advancing
    // would fail here instead of looping forever.
    check(count <= bytes.size(), "every line read takes a byte, so the loop ends");
    Result<Text> line = readLine(files, 1, ends);
    if (!line.ok()) {
      // The failure has to come at the very line where the model gave up, with every earlier line
      // already read.
      check(
          line.error == FileError::kTextTooLong && model.endsTooLong && count == model.lines.size(),
          "a line fails only when it outgrows a text");
      break;
    }
    checkLine(line.value, ends);
    consumed += line.value.length();
    // Here `count` is still the number of earlier lines, each of which had an end of at least one
    // byte. For "AB" CR "C" the second line gives 3 + 1, exactly the 4 bytes of input.
    check(consumed + count <= bytes.size(), "lines and their ends fit in the input");
    check(count < model.lines.size(), "no more lines than the model has");
    const std::string& expected = model.lines[count];
    check(asString(line.value.view()) == expected, "each line is the model's");
    ++count;
  }
  check(count == model.lines.size() || model.endsTooLong, "every line is read before the end");
  check(closeAll(files) == FileError::kNone, "the file closes");
  return 0;
}

}  // namespace fuzz
}  // namespace kestrel
