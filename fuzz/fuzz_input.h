#ifndef KESTREL_FUZZ_FUZZ_INPUT_H_
#define KESTREL_FUZZ_FUZZ_INPUT_H_

// Takes a fuzzer's bytes apart front to back; past the end every value is 0.

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "common/text.h"

namespace kestrel {
namespace fuzz {

struct FuzzInput {
  const uint8_t* data;
  size_t size;

  bool empty() const { return size == 0; }

  uint8_t takeByte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }

  int16_t takeInt16() {
    uint16_t low = takeByte();
    return static_cast<int16_t>(low | (takeByte() << 8));
  }

  // Up to `limit` bytes, as a view into the input.
  TextView takeText(uint16_t limit) {
    uint16_t length = static_cast<uint16_t>(size < limit ? size : limit);
    TextView text(reinterpret_cast<const char*>(data), length);
    data += length;
    size -= length;
    return text;
  }

  // A length byte, then that many bytes.
  TextView takeShortText() { return takeText(takeByte()); }
};

inline std::string asString(TextView text) {
  return text.length == 0 ? std::string() : std::string(text.data, text.length);
}

// A failed invariant: says which and stops, so the fuzzer keeps the input.
[[noreturn]] inline void fail(const char* what) {
  fprintf(stderr, "invariant broken: %s\n", what);
  abort();
}

inline void check(bool holds, const char* what) {
  if (!holds) fail(what);
}

// What each target does with one input; libFuzzer reaches it through fuzz_entry.cc.
int fuzzOneInput(const uint8_t* data, size_t size);

}  // namespace fuzz
}  // namespace kestrel

#endif  // KESTREL_FUZZ_FUZZ_INPUT_H_
