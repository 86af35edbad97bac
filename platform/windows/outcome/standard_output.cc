#include "platform/windows/outcome/standard_output.h"

#include <windows.h>

namespace kestrel {
namespace platform {

void writeToStandardOutput(std::string_view bytes) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
  while (!bytes.empty()) {
    DWORD put = 0;
    if (!WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) ||
        put == 0) {
      return;
    }
    bytes.remove_prefix(put);
  }
}

}  // namespace platform
}  // namespace kestrel
