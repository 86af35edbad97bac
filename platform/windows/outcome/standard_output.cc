/*
 * Encodes text for its reader and sends it to a standard stream, ignoring a failed write;
 * writeAllTo, which does report failure, takes raw bytes for any handle.
 */
#include "platform/windows/outcome/standard_output.h"

#include <windows.h>

#include "platform/windows/outcome/reader_text.h"

namespace kestrel {
namespace platform {
namespace {

void writeTo(DWORD stream, std::string_view bytes) {
  const HANDLE output = GetStdHandle(stream);
  // A process may have no standard stream, which gives null here; the text is then dropped.
  if (output != nullptr && output != INVALID_HANDLE_VALUE) {
    writeAllTo(output, textForReader(bytes, readersCodePage()));
  }
}

}  // namespace

bool writeAllTo(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    // A write that succeeds but takes nothing would otherwise repeat for ever.
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) ||
        put == 0) {
      return false;
    }
    bytes.remove_prefix(put);
  }
  return true;
}

void writeToStandardOutput(std::string_view bytes) { writeTo(STD_OUTPUT_HANDLE, bytes); }

void writeToStandardError(std::string_view bytes) { writeTo(STD_ERROR_HANDLE, bytes); }

}  // namespace platform
}  // namespace kestrel
