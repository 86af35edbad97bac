/*
 * Makes uniquely named directories for tests to work in.
 */
#include "tests/support/temporary_directory.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace kestrel {
namespace support {

std::string makeTemporaryDirectory(const std::string& stem) {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string pattern = (base / (stem + ".XXXXXX")).string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) return "";
  // Resolves symbolic links; should that fail, the directory still exists and its unresolved path
  // is returned.
  std::filesystem::path canonical = std::filesystem::canonical(pattern, error);
  return error ? pattern : canonical.string();
}

}  // namespace support
}  // namespace kestrel
