#include "platform/posix/screen/screen_image_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace kestrel {
namespace platform {
namespace {

constexpr size_t kLargestImageBytes = kScreenImageHeaderBytes + 255 * 255 * 2;

bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

// Reads no more than an image can use, so that a device such as /dev/zero ends too.
// Never waits: a FIFO without a writer or a terminal without input is a damaged image.
std::optional<std::vector<uint8_t>> readUpTo(const std::string& path, size_t limit) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // Grown as bytes arrive: zeroing the largest image's worth up front touched 32 pages
  // to read a 4 KB image.
  std::vector<uint8_t> bytes;
  uint8_t chunk[4096];
  while (bytes.size() < limit) {
    const size_t wanted = std::min(sizeof chunk, limit - bytes.size());
    const ssize_t got = read(fd, chunk, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  close(fd);
  return bytes;
}

std::string temporaryPathBeside(const std::string& path) {
  static std::atomic<unsigned> next{0};
  return path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(next++);
}

}  // namespace

std::optional<ScreenImage> loadScreenImage(const std::string& path) {
  const std::optional<std::vector<uint8_t>> bytes = readUpTo(path, kLargestImageBytes);
  if (!bytes) return std::nullopt;
  return parseScreenImage(*bytes);
}

bool saveScreenImage(const ScreenImage& image, const std::string& path) {
  // A device, a FIFO or a link named as the image is read from, never replaced: the
  // program may run as root, and /dev/vcsa1 has the same layout.
  struct stat existing;
  if (lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) return false;
  const std::string temporary = temporaryPathBeside(path);
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = writeAll(fd, serializeScreenImage(image));
  const bool closed = close(fd) == 0;
  if (written && closed && rename(temporary.c_str(), path.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

}  // namespace platform
}  // namespace kestrel
