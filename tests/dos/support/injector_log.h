#ifndef KESTREL_TESTS_DOS_SUPPORT_INJECTOR_LOG_H_
#define KESTREL_TESTS_DOS_SUPPORT_INJECTOR_LOG_H_

// The log FAULT.COM writes of a program's int 21h calls (tools/dos/fault_log.h), read
// back, and the file operations it shows.

#include <stdint.h>

#include <string>
#include <vector>

namespace kestrel {
namespace dos {

struct LoggedCall {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t result = 0;
  std::string event;  // "?" for a line that is not a call
  int answer = -1;    // the critical-error handler's, where there was one
  std::string name;

  uint8_t function() const { return static_cast<uint8_t>(ax >> 8); }
};

std::vector<LoggedCall> parseInjectorLog(const std::string& text);

// What a call does to which file: "open", "create", "read", "write" (with bytes), "cut"
// (a write of none), "close", or "" for calls that are not file operations. `file` is
// the last part of the name, upper case; `ordinal` counts the same kind on the same
// file from 1.
struct FileOperation {
  std::string kind;
  std::string file;
  int ordinal = 0;
};

std::vector<FileOperation> fileOperationsOf(const std::vector<LoggedCall>& calls);

// The last part of a DOS or POSIX path, in upper case.
std::string fileKey(const std::string& path);

// How many operations of `operation`'s kind on its file there are.
int countOfKind(const std::vector<FileOperation>& operations, const FileOperation& operation);

}  // namespace dos
}  // namespace kestrel

#endif  // KESTREL_TESTS_DOS_SUPPORT_INJECTOR_LOG_H_
