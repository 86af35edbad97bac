#ifndef KESTREL_PLATFORM_POSIX_SCREEN_IMAGE_FILE_OUTPUT_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_IMAGE_FILE_OUTPUT_H_

#include <memory>
#include <string>

#include "platform/posix/screen/output.h"

namespace kestrel {
namespace platform {

// The screen image file KESTREL_SCREEN names: it receives the final cells and cursor
// when the program ends, made anew when it was missing or damaged.
std::unique_ptr<DisplayOutput> imageFileOutput(std::string path);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_IMAGE_FILE_OUTPUT_H_
