#include "tests/support/own_devices.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace support {
namespace {

dev_t numbersOf(Device device) {
  switch (device) {
    case Device::kNull:
      return makedev(1, 3);
    case Device::kZero:
      return makedev(1, 5);
    case Device::kFull:
      return makedev(1, 7);
    case Device::kTty:
      return makedev(5, 0);
  }
  // Reached only by a value outside the enumeration.
  return makedev(1, 3);
}

bool makeNode(const std::string& path, Device device) {
  // The process's umask still narrows these permissions.
  return mknod(path.c_str(), S_IFCHR | 0666, numbersOf(device)) == 0;
}

// The near end is never closed: the far end would stop working.
bool linkToNewTerminal(const std::string& path) {
  // O_NOCTTY keeps the new terminal from becoming this process's controlling one.
  const int near = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (near < 0) return false;
  // The far end must be granted and unlocked before it can be opened.
  const char* far = grantpt(near) == 0 && unlockpt(near) == 0 ? ptsname(near) : nullptr;
  if (far == nullptr || symlink(far, path.c_str()) != 0) {
    close(near);
    return false;
  }
  return true;
}

}  // namespace

OwnDevice makeOwnDevice(const std::string& path, Device device) {
  if (makeNode(path, device)) return OwnDevice::kNode;
  return linkToNewTerminal(path) ? OwnDevice::kTerminal : OwnDevice::kNone;
}

bool canMakeDeviceNodes() {
  const std::string directory = makeTemporaryDirectory("kestrel-node");
  const bool made = !directory.empty() && makeNode(directory + "/null", Device::kNull);
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
  return made;
}

int openNothing() {
  const std::string directory = makeTemporaryDirectory("kestrel-nothing");
  if (directory.empty()) return -1;
  const std::string node = directory + "/null";
  int fd = makeNode(node, Device::kNull) ? open(node.c_str(), O_RDWR | O_CLOEXEC) : -1;
  // O_TMPFILE creates a file without a name, so no device privilege is needed.
  if (fd < 0) fd = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  std::error_code ignored;
  // The open descriptor outlives the node's name and folder.
  std::filesystem::remove_all(directory, ignored);
  return fd;
}

}  // namespace support
}  // namespace kestrel
