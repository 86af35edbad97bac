#ifndef KESTREL_FUZZ_SCRATCH_FILE_H_
#define KESTREL_FUZZ_SCRATCH_FILE_H_

#include <stddef.h>
#include <stdint.h>

namespace kestrel {
namespace fuzz {

// Makes a directory of this process's own, once, as drive F:, and removes it at exit.
void enterScratchDirectory();

// Writes `bytes` as the file `name` on drive F:, replacing it.
void writeScratchFile(const char* name, const uint8_t* bytes, size_t size);

}  // namespace fuzz
}  // namespace kestrel

#endif  // KESTREL_FUZZ_SCRATCH_FILE_H_
