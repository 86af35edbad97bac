#ifndef KESTREL_TESTS_FAULTS_SUPPORT_ODD_FILES_H_
#define KESTREL_TESTS_FAULTS_SUPPORT_ODD_FILES_H_

#include <string>

#include "tests/faults/support/sandbox.h"

namespace kestrel {
namespace faults {

// Things other than a file that can stand where a program expects one. The devices are
// nodes of the sandbox's own with the numbers of /dev/zero and /dev/tty, which only
// root may make: elsewhere the cases with them are left out.
enum class Special { kDirectory, kFifo, kSocket, kDevZero, kDevTty, kDangling, kLoop };

bool isDevice(Special kind);

const char* nameOf(Special kind);

// Puts `kind` under `name` in the work directory. A dangling link points into the
// sandbox's sibling directory, so that following it would write outside.
void makeSpecial(const Sandbox& box, const std::string& name, Special kind);

}  // namespace faults
}  // namespace kestrel

#endif  // KESTREL_TESTS_FAULTS_SUPPORT_ODD_FILES_H_
