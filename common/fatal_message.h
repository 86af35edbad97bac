#ifndef KESTREL_COMMON_FATAL_MESSAGE_H_
#define KESTREL_COMMON_FATAL_MESSAGE_H_

#include <stdint.h>

#include "common/console.h"
#include "common/failure.h"

namespace kestrel {

// For a failure no handler may take: a line end, then "Error <code> at pgm-ctr: <place>"
// in light grey on black, with no line end after it.
void writeFatalMessage(Console& console, FileError code, uint16_t place);

}  // namespace kestrel

#endif  // KESTREL_COMMON_FATAL_MESSAGE_H_
