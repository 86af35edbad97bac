#ifndef KESTREL_COMMON_ERROR_FROM_DOS_H_
#define KESTREL_COMMON_ERROR_FROM_DOS_H_

#include "common/failure.h"
#include "common/platform.h"

namespace kestrel {

// The code a failed DOS call raises; kNone for a call that succeeded.
FileError fileErrorFor(platform::DosStatus status);

}  // namespace kestrel

#endif  // KESTREL_COMMON_ERROR_FROM_DOS_H_
