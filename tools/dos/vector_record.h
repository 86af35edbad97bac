#ifndef KESTREL_TOOLS_DOS_VECTOR_RECORD_H_
#define KESTREL_TOOLS_DOS_VECTOR_RECORD_H_

// The interrupt vectors VECTORS writes, in the order it writes them.

#include <stdint.h>

namespace kestrel {
namespace tools {

constexpr uint8_t kRecordedVectors[] = {0x08, 0x1B, 0x23, 0x24};

}  // namespace tools
}  // namespace kestrel

#endif  // KESTREL_TOOLS_DOS_VECTOR_RECORD_H_
