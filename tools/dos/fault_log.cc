/*
 * Hands out the slots of a fixed-size call log and turns a filled slot into one line of text.
 * nextLogEntry gives a zeroed entry for the caller to fill, and formatLogEntry later writes it
 * into the caller's buffer. The put helpers take the write position and return the next one, so
 * the parts of a line chain together.
 */
#include "tools/dos/fault_log.h"

namespace kestrel {
namespace tools {
namespace {

// Indexed by the numeric value of LogEvent, so the order must match the enum: kIgnored is 4 and
// gives "critical-ignore".
constexpr const char* kEventNames[] = {
    "done",          "refused",        "failed",  "short",   "critical-ignore", "critical-retry",
    "critical-fail", "critical-abort", "version", "unknown", "extended",        "exit",
};

uint16_t putText(char* line, uint16_t at, const char* text) {
  while (*text != '\0') line[at++] = *text++;
  return at;
}

uint16_t putHex(char* line, uint16_t at, uint16_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    line[at++] = "0123456789ABCDEF"[(value >> shift) & 0xF];
  }
  return at;
}

bool isCritical(LogEvent event) {
  return event == LogEvent::kIgnored || event == LogEvent::kRetried ||
         event == LogEvent::kFailedCritical || event == LogEvent::kAborted;
}

}  // namespace

LogEntry* nextLogEntry(FaultLog& log) {
  if (log.count == kLogCapacity) {
    // Stops at 0xFFFF so that the tally cannot wrap round to 0.
    if (log.lost != 0xFFFF) ++log.lost;
    return nullptr;
  }
  LogEntry* entry = &log.entries[log.count++];
  *entry = LogEntry{};
  return entry;
}

uint16_t formatLogEntry(const LogEntry& entry, char* line) {
  uint16_t at = 0;
  const uint16_t words[] = {entry.ax, entry.bx, entry.cx};
  for (uint16_t word : words) {
    at = putHex(line, at, word, 4);
    line[at++] = ' ';
  }
  at = putText(line, at, kEventNames[static_cast<uint8_t>(entry.event)]);
  line[at++] = ' ';
  at = putHex(line, at, entry.result, 4);
  if (isCritical(entry.event)) {
    at = putText(line, at, " a=");
    at = putHex(line, at, entry.answer, 2);
  }
  if (entry.name[0] != '\0') {
    line[at++] = ' ';
    // A name of 20 bytes has no closing zero, so the length bound has to end the loop.
    for (uint16_t i = 0; i < kLoggedNameBytes && entry.name[i] != '\0'; ++i)
      line[at++] = entry.name[i];
  }
  return at;
}

}  // namespace tools
}  // namespace kestrel
