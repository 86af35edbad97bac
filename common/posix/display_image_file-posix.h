#ifndef KESTREL_COMMON_POSIX_DISPLAY_IMAGE_FILE_POSIX_H_
#define KESTREL_COMMON_POSIX_DISPLAY_IMAGE_FILE_POSIX_H_

#include <memory>
#include <string>

#include "common/posix/display_output-posix.h"

namespace kestrel {
namespace platform {

// The screen image file KESTREL_SCREEN names: it receives the final cells and cursor
// when the program ends, made anew when it was missing or damaged.
std::unique_ptr<DisplayOutput> imageFileOutput(std::string path);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_COMMON_POSIX_DISPLAY_IMAGE_FILE_POSIX_H_
