#ifndef KESTREL_PLATFORM_DOS_COM_PROGRAM_ENVIRONMENT_BLOCK_H_
#define KESTREL_PLATFORM_DOS_COM_PROGRAM_ENVIRONMENT_BLOCK_H_

// Looking a variable up in a DOS environment block: "NAME=value" strings, each ended
// by a zero byte, the block by an empty one.

#include <stdint.h>

namespace kestrel {
namespace platform {

constexpr uint16_t kLargestEnvironment = 32768;

// Where the value begins when the string at `at` is "name=value"; 0 when it is not.
template <typename ByteAt>
uint16_t valueStart(ByteAt& byteAt, uint16_t at, const char* name) {
  for (; *name != '\0'; ++name, ++at) {
    if (byteAt(at) != static_cast<uint8_t>(*name)) return 0;
  }
  return byteAt(at) == '=' ? static_cast<uint16_t>(at + 1) : 0;
}

template <typename ByteAt>
uint16_t stringEnd(ByteAt& byteAt, uint16_t at) {
  while (at < kLargestEnvironment && byteAt(at) != 0) ++at;
  return at;
}

// Copies the value of `name` into `value` (cut to `capacity` - 1 bytes, zero-ended).
// `byteAt(offset)` reads the block, which lies in another segment on DOS. False when
// the variable is not there.
template <typename ByteAt>
bool findEnvironmentValue(ByteAt byteAt, const char* name, char* value, uint16_t capacity) {
  for (uint16_t at = 0; at < kLargestEnvironment && byteAt(at) != 0;
       at = static_cast<uint16_t>(stringEnd(byteAt, at) + 1)) {
    uint16_t start = valueStart(byteAt, at, name);
    if (start == 0) continue;
    uint16_t length = 0;
    for (uint16_t end = stringEnd(byteAt, start); start + length < end && length + 1 < capacity;) {
      value[length] = static_cast<char>(byteAt(static_cast<uint16_t>(start + length)));
      ++length;
    }
    if (capacity > 0) value[length] = '\0';
    return true;
  }
  return false;
}

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_DOS_COM_PROGRAM_ENVIRONMENT_BLOCK_H_
