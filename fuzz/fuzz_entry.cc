/*
 * Gives libFuzzer its C entry point and forwards each input to fuzzOneInput.
 */
#include <stddef.h>
#include <stdint.h>

#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kestrel::fuzz::fuzzOneInput(data, size);
}
