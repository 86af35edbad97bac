#include "platform/windows/outcome/standard_output.h"

#include <windows.h>

namespace kestrel {
namespace platform {
namespace {

void writeTo(DWORD stream, std::string_view bytes) {
  const HANDLE output = GetStdHandle(stream);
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

}  // namespace

void writeToStandardOutput(std::string_view bytes) { writeTo(STD_OUTPUT_HANDLE, bytes); }

void writeToStandardError(std::string_view bytes) { writeTo(STD_ERROR_HANDLE, bytes); }

}  // namespace platform
}  // namespace kestrel
