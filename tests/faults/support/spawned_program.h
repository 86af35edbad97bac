#ifndef KESTREL_TESTS_FAULTS_SUPPORT_SPAWNED_PROGRAM_H_
#define KESTREL_TESTS_FAULTS_SUPPORT_SPAWNED_PROGRAM_H_

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace kestrel {
namespace faults {

// A built program started in `directory` and left running, so the test may act on it
// while it runs: its standard streams are `terminal` (a pty's far end) when given, else
// a null device of its own (support::openNothing).
pid_t startProgram(const std::string& program, const std::string& directory,
                   const support::Variables& variables, const std::string& terminal = "");

// Waits up to `seconds` for the program to end; SIGKILL after that. The wait status.
int awaitProgram(pid_t child, double seconds, bool* timedOut);

}  // namespace faults
}  // namespace kestrel

#endif  // KESTREL_TESTS_FAULTS_SUPPORT_SPAWNED_PROGRAM_H_
