// The four routines GCC calls for copies and fills of its own, even freestanding.
// String instructions with the 16-bit counters are plenty: nothing exceeds 64 KB.

#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memcpy(void* to, const void* from, size_t count) {
  void* target = to;
  asm volatile("rep movsb" : "+D"(target), "+S"(from), "+c"(count) : : "memory");
  return to;
}

void* memmove(void* to, const void* from, size_t count) {
  if (to <= from || static_cast<const uint8_t*>(from) + count <= to) {
    return memcpy(to, from, count);
  }
  // Overlapping with the target above: copy from the end down.
  void* last = static_cast<uint8_t*>(to) + count - 1;
  const void* lastSource = static_cast<const uint8_t*>(from) + count - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(last), "+S"(lastSource), "+c"(count) : : "memory");
  return to;
}

void* memset(void* to, int byte, size_t count) {
  void* target = to;
  asm volatile("rep stosb" : "+D"(target), "+c"(count) : "a"(byte) : "memory");
  return to;
}

int memcmp(const void* a, const void* b, size_t count) {
  const uint8_t* left = static_cast<const uint8_t*>(a);
  const uint8_t* right = static_cast<const uint8_t*>(b);
  for (size_t i = 0; i < count; ++i) {
    if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
  }
  return 0;
}

}  // extern "C"
