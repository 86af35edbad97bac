#ifndef KESTREL_PLATFORM_HOSTED_OUTCOME_BATCH_STATUS_H_
#define KESTREL_PLATFORM_HOSTED_OUTCOME_BATCH_STATUS_H_

// The batch file's own exit status, handed to bkreport in KESTREL_BATCH_STATUS by the
// batch file's end (`trap 'KESTREL_BATCH_STATUS=$? bkreport' EXIT`, or %ERRORLEVEL% in
// cmd.exe): a batch file that failed half way is a failed night, whatever its logs say.

#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {
namespace platform {

// The status the variable holds: a whole number in decimal, as $? and %ERRORLEVEL% give
// it. Nothing where it is unset, empty or anything else.
std::optional<int32_t> batchStatusOf(std::string_view value);

// "The batch file ended with status N." and a line end, for a status other than 0;
// empty otherwise.
std::string batchStatusLine(std::optional<int32_t> status);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_HOSTED_OUTCOME_BATCH_STATUS_H_
