#include "bkreport/report_screen.h"

#include "common/field_template.h"
#include "common/platform.h"

namespace kestrel {
namespace {

// The full width of the screen, so that a written line wraps to the next row without a line end.
constexpr uint16_t kBoxWidth = 80;
constexpr uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8, kBottomRight = 0xBC;
constexpr uint8_t kHorizontal = 0xCD, kVertical = 0xBA, kBlank = 0x20;
constexpr char kTitle[] = "KESTREL Report";
constexpr uint16_t kTitleColumn = 4;  // behind the corner and three rules

// Where each part is written, counted from 1 as the console counts.
constexpr int16_t kTopRow = platform::kReportBoxTopRow;
constexpr int16_t kBottomRow = platform::kReportBoxBottomRow;
constexpr int16_t kVerdictRow = kTopRow + 1;
constexpr int16_t kPatternRow = kTopRow + 2;
constexpr int16_t kBatchNameColumn = 19;  // behind the title
constexpr int16_t kVerdictColumn = 5;
constexpr int16_t kPatternColumn = 6;
constexpr int16_t kTimeColumn = 27;

// The bytes have no closing zero, and a view points into them, so it must not outlive its line; a
// temporary lasts until the write that uses it is done.
struct BoxLine {
  char bytes[kBoxWidth];
  TextView view() const { return TextView(bytes, kBoxWidth); }
};

BoxLine boxLine(uint8_t left, uint8_t fill, uint8_t right) {
  BoxLine line;
  line.bytes[0] = static_cast<char>(left);
  for (uint16_t i = 1; i + 1 < kBoxWidth; ++i) line.bytes[i] = static_cast<char>(fill);
  line.bytes[kBoxWidth - 1] = static_cast<char>(right);
  return line;
}

BoxLine topLine() {
  BoxLine line = boxLine(kTopLeft, kHorizontal, kTopRight);
  // The 14 title characters replace bytes 4 to 17, which are screen columns 5 to 18.
  for (uint16_t i = 0; kTitle[i] != '\0'; ++i) line.bytes[kTitleColumn + i] = kTitle[i];
  return line;
}

// Each piece is written as a text of its own, so that one that does not fit the rest of
// the row starts the next row whole instead of being split at the right edge.
template <typename Value>
FileError writePiece(Console& console, FieldTemplate& layout, const Value& value) {
  ASSIGN_OR_RETURN(Text piece, applyTemplate(layout, value));
  writeText(console, piece.view());
  return FileError::kNone;
}

FileError writeTotalTime(Console& console, const ElapsedTime& elapsed) {
  FieldTemplate hours = makeFieldTemplate("Total backup time: ## \\   \\");
  RETURN_IF_FAILED(writePiece(console, hours, elapsed.span.hours));
  RETURN_IF_FAILED(writePiece(console, hours, elapsed.hoursLabel));
  FieldTemplate minutes = makeFieldTemplate(" ## \\     \\");
  RETURN_IF_FAILED(writePiece(console, minutes, elapsed.span.minutes));
  return writePiece(console, minutes, elapsed.minutesLabel);
}

void writeAllEmpty(Console& console) {
  writeText(console, "All error log files are empty.");
  endLine(console);
  endLine(console);
}

FileError writeWarning(Console& console, int32_t logCount, TextView logPattern) {
  TextView phrase =
      logCount == 1 ? TextView("file contains a message.") : TextView("files contain messages.");
  RETURN_IF_FAILED(beep(console));
  FieldTemplate warning = makeFieldTemplate(" *WARNING* ## error log \\                      \\");
  RETURN_IF_FAILED(writePiece(console, warning, Real(logCount)));
  RETURN_IF_FAILED(writePiece(console, warning, phrase));
  endLine(console);
  RETURN_IF_FAILED(moveTo(console, kPatternRow, kPatternColumn));
  FieldTemplate form =
      makeFieldTemplate("Error files are of the form: & where ? is the drive letter.");
  RETURN_IF_FAILED(writePiece(console, form, logPattern));
  endLine(console);
  return FileError::kNone;
}

}  // namespace

FileError drawReportBox(Console& console, bool startMissing, const ElapsedTime& elapsed) {
  endLine(console);
  RETURN_IF_FAILED(setColors(console, kBrightWhite, kRed));
  RETURN_IF_FAILED(moveTo(console, kBottomRow + 1, 1));
  // The box is written from the row below its place, its rows back to back without
  // line ends: each row wraps into the next, and the scrolling at the screen's bottom
  // lifts the box, and the earlier screen above it, into place.
  writeText(console, topLine().view());
  writeText(console, boxLine(kVertical, kBlank, kVertical).view());
  writeText(console, boxLine(kVertical, kBlank, kVertical).view());
  writeText(console, boxLine(kBottomLeft, kHorizontal, kBottomRight).view());
  RETURN_IF_FAILED(setColors(console, kBrightWhite, kBlack));
  writeText(console, "  ");
  endLine(console);
  RETURN_IF_FAILED(moveTo(console, kBottomRow, kTimeColumn));
  RETURN_IF_FAILED(setColors(console, kBrightWhite, kRed));
  if (startMissing) {
    writeText(console, "Start time not available");
  } else {
    RETURN_IF_FAILED(writeTotalTime(console, elapsed));
  }
  endLine(console);
  return setColors(console, kBrightWhite, kBlack);
}

FileError showBatchName(Console& console, TextView batchName) {
  RETURN_IF_FAILED(moveTo(console, kTopRow, kBatchNameColumn));
  RETURN_IF_FAILED(setColors(console, kBrightWhite, kRed));
  writeText(console, " for: ");
  writeText(console, batchName);
  endLine(console);
  return FileError::kNone;
}

FileError writeVerdict(Console& console, int32_t logCount, TextView logPattern) {
  RETURN_IF_FAILED(moveTo(console, kVerdictRow, kVerdictColumn));
  RETURN_IF_FAILED(setColors(console, kBrightWhite, kRed));
  if (logCount == 0) {
    writeAllEmpty(console);
  } else {
    RETURN_IF_FAILED(writeWarning(console, logCount, logPattern));
  }
  return setColors(console, kBrightWhite, kBlack);
}

}  // namespace kestrel
