#ifndef KESTREL_TESTS_FAULTS_SUPPORT_SYSCALL_POINTS_H_
#define KESTREL_TESTS_FAULTS_SUPPORT_SYSCALL_POINTS_H_

#include <map>
#include <string>
#include <vector>

namespace kestrel {
namespace faults {

// What a `strace -f` transcript shows first of a program's own: beginProgram's first
// act. What comes before it is the loader and libc.
extern const char kProgramStart[];

// One system call of a recorded run: its name and which of the run's calls of that
// name it was, counted from 1 as strace's `when=` counts them.
struct SyscallCall {
  std::string name;
  int index = 0;
};

// One injection: that call fails with `error` (an errno name).
struct InjectionPoint {
  SyscallCall call;
  std::string error;
};

// The name of the call a `strace -f` transcript line starts ("PID name(...") or nothing
// for the lines strace adds ("+++ exited", "--- SIG", a resumed call).
std::string syscallNameOf(const std::string& line);

// The calls of a `strace -f -o` transcript from the program's own start on: the
// first line holding `marker` (everything before it belongs to the loader and libc).
std::vector<SyscallCall> callsAfter(const std::string& transcript, const std::string& marker);

// The errors that the call can really report, from EIO, ENOSPC, EACCES, ENOMEM, EINTR
// and EMFILE; none for calls that do not fail or end the process. brk is left out: the
// kernel never answers it with an error, so libc takes an injected one for a new break.
std::vector<std::string> errorsFitting(const std::string& syscall);

std::vector<InjectionPoint> injectionPoints(const std::vector<SyscallCall>& calls);

// The closes of a `strace -f` transcript that close a file made anew (opened O_TMPFILE),
// by their index among the transcript's closes, with the name the file was then renamed
// to: a failure of one of these must leave that file as it was or absent.
std::map<int, std::string> closesOfNewFiles(const std::string& transcript);

// The strace command line that makes exactly that call fail, its transcript in `trace`.
std::vector<std::string> injectingCommand(const InjectionPoint& point, const std::string& program,
                                          const std::string& trace);

// The strace command line that kills `command` with SIGKILL as it enters that call, its
// transcript in `trace`.
std::vector<std::string> killingCommand(const SyscallCall& call,
                                        const std::vector<std::string>& command,
                                        const std::string& trace);

}  // namespace faults
}  // namespace kestrel

#endif  // KESTREL_TESTS_FAULTS_SUPPORT_SYSCALL_POINTS_H_
