#ifndef KESTREL_TESTS_SUPPORT_TEMPORARY_DIRECTORY_H_
#define KESTREL_TESTS_SUPPORT_TEMPORARY_DIRECTORY_H_

#include <string>

namespace kestrel {
namespace support {

// A new, empty directory under TMPDIR (or /tmp), named from `stem`, spelt as getcwd()
// would spell it; empty when none could be made. The caller removes it.
std::string makeTemporaryDirectory(const std::string& stem);

}  // namespace support
}  // namespace kestrel

#endif  // KESTREL_TESTS_SUPPORT_TEMPORARY_DIRECTORY_H_
