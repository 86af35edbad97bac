/*
 * Reads a batch file's exit status from decimal text, refusing whatever is not wholly a 32-bit
 * number, and words a nonzero one as a line for the reader.
 */
#include "platform/hosted/outcome/batch_status.h"

namespace kestrel {
namespace platform {

std::optional<int32_t> batchStatusOf(std::string_view value) {
  const bool negative = !value.empty() && value[0] == '-';
  if (negative) value.remove_prefix(1);
  // Ten digits hold any 32-bit magnitude and cannot overflow the 64-bit sum; leading zeros count
  // towards the ten.
  if (value.empty() || value.size() > 10) return std::nullopt;
  int64_t magnitude = 0;
  for (const char digit : value) {
    if (digit < '0' || digit > '9') return std::nullopt;
    magnitude = magnitude * 10 + (digit - '0');
  }
  const int64_t status = negative ? -magnitude : magnitude;
  // Checked after the sign is applied, since 2147483648 fits only as a negative.
  if (status < INT32_MIN || status > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(status);
}

std::string batchStatusLine(std::optional<int32_t> status) {
  if (!status || *status == 0) return "";
  return "The batch file ended with status " + std::to_string(*status) + ".\n";
}

}  // namespace platform
}  // namespace kestrel
