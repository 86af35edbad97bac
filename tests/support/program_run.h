#ifndef KESTREL_TESTS_SUPPORT_PROGRAM_RUN_H_
#define KESTREL_TESTS_SUPPORT_PROGRAM_RUN_H_

#include <signal.h>
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace kestrel {
namespace support {

using Variables = std::map<std::string, std::string>;

struct RunOutcome {
  bool exited = false;  // false: killed by a signal or by the time limit
  int exitStatus = -1;
  bool timedOut = false;
  std::string output;  // standard output and standard error, in that order
  std::string errors;
  // What the faked clock left in /dev/shm under the process's number, now removed.
  // A run of a built program that leaves anything fails the test.
  std::vector<std::string> clockEntriesLeft;
};

// Runs a built program of the project in `directory`, with exactly `variables` as its
// environment, an empty standard input (support::openNothing) and no controlling terminal.
RunOutcome runProgram(const std::string& program, const std::string& directory,
                      const Variables& variables, double timeLimitSeconds = 10);

// The same, with `signal` (Ctrl-C's SIGINT, a stop's SIGTERM) sent to the program once
// it waits in the beep's sleep (sleepsInClockNanosleep): the moment is the program's,
// whatever the machine's load.
RunOutcome runInterruptedProgram(const std::string& program, const std::string& directory,
                                 const Variables& variables, int signal = SIGINT);

// Whether `process`, a child of this one, is blocked in clock_nanosleep, as
// /proc/PID/syscall says.
bool sleepsInClockNanosleep(pid_t process);

// The same for any command: arguments[0] is the program's path.
RunOutcome runCommand(const std::vector<std::string>& arguments, const std::string& directory,
                      const Variables& variables, double timeLimitSeconds);

// Runs arguments[0] in place of this process, with exactly `variables` as its
// environment; exit status 127 when it cannot be started. For a forked child.
[[noreturn]] void replaceProcess(const std::vector<std::string>& arguments,
                                 const Variables& variables);

// Where the built programs are.
std::string programDirectory();
std::string programPath(const std::string& name);

// The preload library that fakes the clock; empty when it is not installed.
std::string fakeClockLibrary();

}  // namespace support
}  // namespace kestrel

#endif  // KESTREL_TESTS_SUPPORT_PROGRAM_RUN_H_
