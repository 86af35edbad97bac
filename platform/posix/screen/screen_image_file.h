#ifndef KESTREL_PLATFORM_POSIX_SCREEN_SCREEN_IMAGE_FILE_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_SCREEN_IMAGE_FILE_H_

// Screen images kept in files on the host.

#include <optional>
#include <string>

#include "platform/hosted/screen/screen_image.h"

namespace kestrel {
namespace platform {

// Nothing when the file cannot be read or does not hold an image.
std::optional<ScreenImage> loadScreenImage(const std::string& path);

// Writes a file beside `path` and renames it over `path`, so that a reader sees the
// old image or the new one, never part of one. False when that fails, and when `path`
// names anything but a plain file, which is never replaced.
bool saveScreenImage(const ScreenImage& image, const std::string& path);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_SCREEN_IMAGE_FILE_H_
