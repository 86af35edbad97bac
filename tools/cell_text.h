#ifndef KESTREL_TOOLS_CELL_TEXT_H_
#define KESTREL_TOOLS_CELL_TEXT_H_

#include <stdint.h>

#include <string_view>
#include <vector>

namespace kestrel {

// The code page 437 cells a command-line text stands for: UTF-8 shown in the code
// page, and \xHH the code HH itself (any other backslash is itself).
std::vector<uint8_t> cellsOfArgument(std::string_view text);

}  // namespace kestrel

#endif  // KESTREL_TOOLS_CELL_TEXT_H_
