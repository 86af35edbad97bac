#ifndef KESTREL_TESTS_DOS_SUPPORT_LINUX_COUNTERPART_H_
#define KESTREL_TESTS_DOS_SUPPORT_LINUX_COUNTERPART_H_

// Which system call of a Linux run does what a DOS call did: the programs make the same
// file operations through the one platform interface on both systems, but Linux can
// spend several system calls on one, or none at all.

#include <optional>
#include <string>
#include <vector>

#include "tests/dos/support/injector_log.h"

namespace kestrel {
namespace dos {

// A system call of a `strace -f -y` transcript on a file: its name, the file's path, its
// number among the calls of that name on that path (from 1, as `strace -P path` counts
// them for `when=`), and the file operation it is.
struct TracedCall {
  std::string syscall;
  std::string path;
  std::string spelling;  // the name openat was given, where it was not `path`
  int indexOnPath = 0;
  FileOperation operation;
};

// Only the calls that concern a file.
std::vector<TracedCall> tracedCalls(const std::string& transcript);

// Every name `path` goes by in `calls`, itself first: strace -P matches names as given.
std::vector<std::string> spellingsOf(const std::string& path, const std::vector<TracedCall>& calls);

// The process the transcript's first line is of; 0 when there is none.
int tracedProcess(const std::string& transcript);

// The system call that is `operation` of the DOS run `dosOperations` on Linux: the one of
// the same kind on the same file with the same ordinal, where both runs make equally
// many of them; nothing where they do not.
std::optional<TracedCall> linuxCounterpart(const FileOperation& operation,
                                           const std::vector<FileOperation>& dosOperations,
                                           const std::vector<TracedCall>& linuxCalls);

}  // namespace dos
}  // namespace kestrel

#endif  // KESTREL_TESTS_DOS_SUPPORT_LINUX_COUNTERPART_H_
