#ifndef KESTREL_TOOLS_PNG_FILE_H_
#define KESTREL_TOOLS_PNG_FILE_H_

#include <string>

#include "tools/screen_picture.h"

namespace kestrel {

// An 8-bit RGB PNG; false when the file cannot be written.
bool writePng(const Picture& picture, const std::string& path);

}  // namespace kestrel

#endif  // KESTREL_TOOLS_PNG_FILE_H_
