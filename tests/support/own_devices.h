#ifndef KESTREL_TESTS_SUPPORT_OWN_DEVICES_H_
#define KESTREL_TESTS_SUPPORT_OWN_DEVICES_H_

// Devices of a test's own, in its scratch folder, to point code under test at in place
// of the system's: code that goes wrong there (replacing what it was given by a file,
// changing its mode) damages only the test's node, never the machine's /dev/null.

#include <string>

namespace kestrel {
namespace support {

// The system's devices the tests need the like of.
enum class Device { kNull, kZero, kFull, kTty };

enum class OwnDevice {
  kNode,      // a node with the numbers of the system's device: the same driver behind it
  kTerminal,  // a pseudo-terminal's far end, a character device all the same
  kNone,
};

// Makes at `path` a node with `device`'s numbers where this process may (as root),
// else a link to the far end of a new pseudo-terminal whose near end stays open until
// the process ends. Tests that need the device's own behaviour skip unless kNode.
OwnDevice makeOwnDevice(const std::string& path, Device device);

// Whether this process may make device nodes (tried in a scratch folder).
bool canMakeDeviceNodes();

// Open for reading and writing, giving nothing and taking everything as /dev/null does,
// on a null device or an empty file of the process's own that no name reaches: for the
// standard streams of a program under test. -1 when neither can be had.
int openNothing();

}  // namespace support
}  // namespace kestrel

#endif  // KESTREL_TESTS_SUPPORT_OWN_DEVICES_H_
