/*
 * Judges from the bytes of a screen image how far a report got. The bytes are parsed into an
 * image, whose rows are then searched one by one for known texts. Missing bytes, or bytes that do
 * not parse, count as a screen that holds nothing.
 */
#include "tests/faults/support/report_shown.h"

#include <vector>

#include "platform/posix/screen/screen_image_file.h"
#include "tests/support/screen_rows.h"

namespace kestrel {
namespace faults {
namespace {

// Rows count from 1. A text is found only within a single row, and an empty text is found in the
// first one.
bool anyRowHolds(const platform::ScreenImage& image, const std::string& text) {
  for (int row = 1; row <= image.rows; ++row) {
    if (platform::rowText(image, row).find(text) != std::string::npos) return true;
  }
  return false;
}

std::optional<platform::ScreenImage> parsed(const std::optional<std::string>& bytes) {
  if (!bytes) return std::nullopt;
  return platform::parseScreenImage(std::vector<uint8_t>(bytes->begin(), bytes->end()));
}

}  // namespace

bool screenHolds(const std::optional<std::string>& image, const std::string& text) {
  const std::optional<platform::ScreenImage> screen = parsed(image);
  return screen && anyRowHolds(*screen, text);
}

const char* nameOf(Report report) {
  switch (report) {
    case Report::kUntouched:
      return "nothing drawn";
    case Report::kBareBox:
      return "box without batch name";
    case Report::kNoVerdict:
      return "batch name, no verdict";
    case Report::kAllEmpty:
      return "all logs empty";
    case Report::kWarning:
      return "warning";
  }
  return "?";
}

Report reportShown(const std::string& before, const std::optional<std::string>& after) {
  // Equal bytes mean nothing was drawn, even if the image already held a report before the run.
  if (!after || *after == before) return Report::kUntouched;
  const std::optional<platform::ScreenImage> image = parsed(after);
  if (!image) return Report::kUntouched;
  // The order matters: a verdict outranks the batch name, and the bare title comes last because
  // "KESTREL Report for: " contains it too.
  if (anyRowHolds(*image, "All error log files are empty.")) return Report::kAllEmpty;
  if (anyRowHolds(*image, "*WARNING*")) return Report::kWarning;
  if (anyRowHolds(*image, "KESTREL Report for: ")) return Report::kNoVerdict;
  return anyRowHolds(*image, "KESTREL Report") ? Report::kBareBox : Report::kUntouched;
}

}  // namespace faults
}  // namespace kestrel
