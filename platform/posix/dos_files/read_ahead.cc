#include "platform/posix/dos_files/read_ahead.h"

#include <string.h>

#include <algorithm>

namespace kestrel {
namespace platform {
namespace {

constexpr size_t kLargestHostRead = 64 * 1024;

uint64_t& writesMade() {
  static uint64_t count = 0;
  return count;
}

bool holds(const ReadAhead& ahead, off_t at, uint16_t count) {
  return ahead.writes == writesMade() && at >= ahead.start &&
         at + count <= ahead.start + static_cast<off_t>(ahead.length);
}

// A read goes on from the last unless a write came between: a reader that writes
// after every block (a list written line by line) would otherwise fetch the largest
// read again for each block.
bool goesOn(const ReadAhead& ahead, off_t at) {
  return ahead.hostEnd >= 0 && at >= ahead.start && at <= ahead.hostEnd &&
         ahead.writes == writesMade();
}

}  // namespace

void noteWrite() { ++writesMade(); }

ssize_t readAt(int descriptor, off_t at, void* buffer, uint16_t count, ReadAhead* ahead,
               HostRead hostRead) {
  if (holds(*ahead, at, count)) {
    memcpy(buffer, ahead->bytes.data() + (at - ahead->start), count);
    return count;
  }
  const size_t asked = goesOn(*ahead, at) ? std::max<size_t>(ahead->nextSize, count) : count;
  uint8_t* into = static_cast<uint8_t*>(buffer);
  if (asked > count) {
    if (ahead->bytes.size() < asked) ahead->bytes.resize(asked);
    into = ahead->bytes.data();
  }
  ahead->length = 0;
  const uint64_t writesBefore = writesMade();
  const ssize_t got = hostRead(descriptor, into, asked, at);
  if (got < 0) return got;
  ahead->start = at;
  ahead->hostEnd = at + got;
  ahead->nextSize = std::min(asked * 2, kLargestHostRead);
  ahead->writes = writesBefore;
  if (into == buffer) return got;
  ahead->length = static_cast<size_t>(got);
  const ssize_t given = std::min<ssize_t>(got, count);
  memcpy(buffer, into, static_cast<size_t>(given));
  return given;
}

}  // namespace platform
}  // namespace kestrel
