#ifndef KESTREL_TOOLS_DOS_FAULT_LOG_H_
#define KESTREL_TOOLS_DOS_FAULT_LOG_H_

// What the injector records of the armed program's int 21h calls, and the text FAULT /L
// makes of it: one line a call,
//   AX BX CX event result [a=answer] [name]
// AX, BX, CX as the call came and the AX it went back with (for the end: the exit
// status), in hex; the handler's answer for a critical error; the file name for create
// (3Ch) and open (3Dh).

#include <stdint.h>

namespace kestrel {
namespace tools {

enum class LogEvent : uint8_t {
  kDone,            // passed to DOS, which did it
  kRefused,         // passed to DOS, which failed it
  kFailed,          // failed with the planned error
  kShortWrite,      // stored fewer bytes than asked
  kIgnored,         // a critical error answered Ignore: done with its bytes as filler
  kRetried,         // a critical error answered Retry: done again, by DOS
  kFailedCritical,  // a critical error answered Fail
  kAborted,         // a critical error answered Abort, or an answer DOS does not allow
  kVersion,         // function 30h answered as DOS 2.10
  kUnknown,         // a function DOS 2 does not know
  kExtendedError,   // function 59h answered with the planned error
  kExit,            // the program ended
};

constexpr uint16_t kLoggedNameBytes = 20;
constexpr uint16_t kLogCapacity = 120;
// Three words, the longest event and the result, the answer, the name.
constexpr uint16_t kLongestLogLine = 3 * 5 + 15 + 5 + 5 + 1 + kLoggedNameBytes;

struct LogEntry {
  uint16_t ax;
  uint16_t bx;
  uint16_t cx;
  uint16_t result;
  LogEvent event;
  uint8_t answer;
  char name[kLoggedNameBytes];  // zero-padded; empty for calls without a name
};

struct FaultLog {
  uint16_t count;
  uint16_t lost;  // calls after the log was full
  LogEntry entries[kLogCapacity];
};

// Room for the next entry, or null when the log is full (the call is counted as lost).
LogEntry* nextLogEntry(FaultLog& log);

// The entry's line without a line end into `line` (kLongestLogLine bytes); its length.
uint16_t formatLogEntry(const LogEntry& entry, char* line);

}  // namespace tools
}  // namespace kestrel

#endif  // KESTREL_TOOLS_DOS_FAULT_LOG_H_
