/*
 * Reads the injector's text log into calls and then works out which file each call touched. A log
 * line for a read, write or close carries only a handle, so fileOperationsOf replays the calls in
 * order and remembers which name each handle was opened under. The calls therefore have to be
 * passed whole and in log order.
 */
#include "tests/dos/support/injector_log.h"

#include <map>
#include <sstream>

#include "platform/dos/calls/dos_functions.h"

namespace kestrel {
namespace dos {
namespace {

bool readHex(const std::string& word, uint16_t& value) {
  // Checking the digits first means stoul cannot throw on a damaged line; `value` is left alone on
  // failure.
  if (word.size() != 4 || word.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
    return false;
  }
  value = static_cast<uint16_t>(std::stoul(word, nullptr, 16));
  return true;
}

LoggedCall parseLine(const std::string& line) {
  LoggedCall call;
  std::istringstream words(line);
  std::string ax, bx, cx, event, result, more;
  // Words missing from a short line stay empty, which readHex refuses, so the line ends up as "?".
  words >> ax >> bx >> cx >> event >> result;
  if (!readHex(ax, call.ax) || !readHex(bx, call.bx) || !readHex(cx, call.cx) ||
      !readHex(result, call.result) || event.empty()) {
    call.event = "?";
    return call;
  }
  call.event = event;
  while (words >> more) {
    // Exactly two hex digits follow "a=", so "a=03" sets the answer to 3. Any other word is taken
    // as the name.
    if (more.rfind("a=", 0) == 0 && more.size() == 4) {
      call.answer = std::stoi(more.substr(2), nullptr, 16);
    } else {
      call.name = more;
    }
  }
  return call;
}

bool succeeded(const LoggedCall& call) {
  // Only after these events does fileOperationsOf trust the result as a new handle or forget a
  // closed one.
  return call.event == "done" || call.event == "critical-retry" || call.event == "critical-ignore";
}

}  // namespace

std::vector<LoggedCall> parseInjectorLog(const std::string& text) {
  std::vector<LoggedCall> calls;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // DOS lines end in CR LF and getline removes only the LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) calls.push_back(parseLine(line));
  }
  return calls;
}

std::string fileKey(const std::string& path) {
  // The colon counts as a separator too, so "D:NIGHTLY.DLG" and "D:\NIGHTLY.DLG" both give
  // "NIGHTLY.DLG".
  size_t start = path.find_last_of("\\/:");
  std::string key = path.substr(start == std::string::npos ? 0 : start + 1);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

std::vector<FileOperation> fileOperationsOf(const std::vector<LoggedCall>& calls) {
  std::vector<FileOperation> operations;
  std::map<uint16_t, std::string> fileOfHandle;
  std::map<std::pair<std::string, std::string>, int> seen;
  for (const LoggedCall& call : calls) {
    FileOperation operation;
    switch (call.function()) {
      case platform::kCreateFunction:
      case platform::kOpenFunction:
        operation.kind = call.function() == platform::kCreateFunction ? "create" : "open";
        operation.file = fileKey(call.name);
        // A failed open still counts as an operation, but its result is no handle. A reused handle
        // number simply takes the new name.
        if (succeeded(call)) fileOfHandle[call.result] = operation.file;
        break;
      case platform::kCloseFunction:
      case platform::kReadFunction:
      case platform::kWriteFunction:
        // A handle that no logged call opened, such as standard output, has no known file, so the
        // kind stays empty.
        if (fileOfHandle.count(call.bx) == 0) break;
        operation.file = fileOfHandle[call.bx];
        // In DOS a write of zero bytes sets the file's length to the current position, hence
        // "cut".
        operation.kind = call.function() == platform::kCloseFunction  ? "close"
                         : call.function() == platform::kReadFunction ? "read"
                         : call.cx > 0                                ? "write"
                                                                      : "cut";
        if (call.function() == platform::kCloseFunction && succeeded(call)) {
          fileOfHandle.erase(call.bx);
        }
        break;
      default:
        break;
    }
    if (!operation.kind.empty()) operation.ordinal = ++seen[{operation.kind, operation.file}];
    // Calls that are no file operation are pushed too, so operations[i] always belongs to
    // calls[i].
    operations.push_back(operation);
  }
  return operations;
}

int countOfKind(const std::vector<FileOperation>& operations, const FileOperation& operation) {
  int count = 0;
  for (const FileOperation& other : operations) {
    if (other.kind == operation.kind && other.file == operation.file) ++count;
  }
  return count;
}

}  // namespace dos
}  // namespace kestrel
