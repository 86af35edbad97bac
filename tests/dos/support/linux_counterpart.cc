/*
 * Reads a strace transcript into file operations of the same form as those from the DOS log, so
 * that a DOS call can be matched with the Linux system call that does its work. tracedCalls takes
 * the lines one by one, finds the path in each, and gives the call two numbers: one for strace's
 * own counting and one for the comparison with DOS. linuxCounterpart then pairs operations by
 * kind, file and ordinal, and refuses when the totals differ.
 */
#include "tests/dos/support/linux_counterpart.h"

#include <stdlib.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "tests/faults/support/syscall_points.h"

namespace kestrel {
namespace dos {
namespace {

// The path in "<...>" from `from` on, as strace -y shows a descriptor's.
std::string bracketedPath(const std::string& line, size_t from) {
  size_t start = line.find('<', from);
  size_t end = start == std::string::npos ? start : line.find('>', start);
  return end == std::string::npos ? "" : line.substr(start + 1, end - start - 1);
}

// The first argument's descriptor path, "fd</path>".
std::string descriptorPath(const std::string& line) {
  size_t open = line.find('(');
  size_t comma = line.find_first_of(",)", open);
  std::string path = bracketedPath(line, open);
  // The bracket must come before the first argument ends, so that a '<' in the data is not taken
  // for a path: read(3</w/A>, ...) gives "/w/A", while write(1, "<x>", 3) gives nothing.
  return line.find('<', open) < comma ? path : "";
}

// The name openat was given.
std::string openedName(const std::string& line) {
  size_t start = line.find('"');
  size_t end = start == std::string::npos ? start : line.find('"', start + 1);
  return end == std::string::npos ? "" : line.substr(start + 1, end - start - 1);
}

// What openat opened or tried to: the descriptor it gave, else its name, taken from the
// directory it was opened in when relative.
std::string openedPath(const std::string& line) {
  size_t result = line.rfind(") = ");
  // A failed call returns "-1 ENOENT" or the like and has no descriptor to show, so the path must
  // come from the arguments.
  if (result != std::string::npos && line.compare(result + 4, 1, "-") != 0) {
    std::string given = bracketedPath(line, result);
    if (!given.empty()) return given;
  }
  const std::string name = openedName(line);
  if (name.empty()) return "";
  // A failed openat(AT_FDCWD</w>, "ERRLIST.TMP", ...) gives "/w/ERRLIST.TMP", the same path a
  // successful one would show.
  return name[0] == '/' ? name : bracketedPath(line, line.find('(')) + "/" + name;
}

FileOperation operationOf(const std::string& name, const std::string& line, std::string& path) {
  FileOperation operation;
  if (name == "openat") {
    // Opening a directory is not a file operation; the empty kind makes tracedCalls skip the line.
    if (line.find("O_DIRECTORY") != std::string::npos) return operation;
    path = openedPath(line);
    // The flag alone decides, so opening an existing file with O_CREAT is a "create" as well.
    operation.kind = line.find("O_CREAT") != std::string::npos ? "create" : "open";
    operation.file = fileKey(path);
    return operation;
  }
  // Different system calls share a kind where they do the same work; ftruncate stands beside the
  // DOS write of zero bytes.
  static const std::map<std::string, std::string> kinds = {
      {"read", "read"},      {"pread64", "read"},  {"write", "write"},
      {"pwrite64", "write"}, {"ftruncate", "cut"}, {"close", "close"}};
  auto kind = kinds.find(name);
  if (kind == kinds.end()) return operation;
  path = descriptorPath(line);
  if (path.empty()) return operation;
  operation.kind = kind->second;
  operation.file = fileKey(path);
  return operation;
}

}  // namespace

std::vector<TracedCall> tracedCalls(const std::string& transcript) {
  std::vector<TracedCall> calls;
  std::map<std::pair<std::string, std::string>, int> onPath;
  std::map<std::pair<std::string, std::string>, int> ofKind;
  std::istringstream lines(transcript);
  for (std::string line; std::getline(lines, line);) {
    const std::string name = faults::syscallNameOf(line);
    if (name.empty()) continue;
    TracedCall call;
    call.syscall = name;
    call.operation = operationOf(name, line, call.path);
    if (call.operation.kind.empty()) continue;
    if (name == "openat" && openedName(line) != call.path) call.spelling = openedName(line);
    // This counts by system call and exact path, the ordinal below by kind and upper-case file
    // name. A read followed by a pread64 of one file both get index 1, but ordinals 1 and 2.
    call.indexOnPath = ++onPath[{name, call.path}];
    call.operation.ordinal = ++ofKind[{call.operation.kind, call.operation.file}];
    calls.push_back(call);
  }
  return calls;
}

std::vector<std::string> spellingsOf(const std::string& path,
                                     const std::vector<TracedCall>& calls) {
  std::vector<std::string> spellings = {path};
  for (const TracedCall& call : calls) {
    if (call.path == path && !call.spelling.empty() &&
        std::find(spellings.begin(), spellings.end(), call.spelling) == spellings.end()) {
      spellings.push_back(call.spelling);
    }
  }
  return spellings;
}

// atoi stops at the first character that is no digit, so "4711 openat(..." gives 4711.
int tracedProcess(const std::string& transcript) { return atoi(transcript.c_str()); }

std::optional<TracedCall> linuxCounterpart(const FileOperation& operation,
                                           const std::vector<FileOperation>& dosOperations,
                                           const std::vector<TracedCall>& linuxCalls) {
  if (operation.kind.empty()) return std::nullopt;
  int linuxCount = 0;
  const TracedCall* same = nullptr;
  for (const TracedCall& call : linuxCalls) {
    if (call.operation.kind != operation.kind || call.operation.file != operation.file) continue;
    ++linuxCount;
    // The loop goes on after a match because the total is needed below.
    if (call.operation.ordinal == operation.ordinal) same = &call;
  }
  // With 2 reads in DOS and 3 on Linux, the second read need not be the same step in both, so
  // equal ordinals prove nothing.
  if (same == nullptr || linuxCount != countOfKind(dosOperations, operation)) return std::nullopt;
  return *same;
}

}  // namespace dos
}  // namespace kestrel
