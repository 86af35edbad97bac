/*
 * Starts a program in a child process and waits for it with a time limit. startProgram forks and
 * returns at once, while the child sets up its session, streams and directory in become and then
 * turns into the program. The returned id goes to awaitProgram, which also collects the child.
 */
#include "tests/faults/support/spawned_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/own_devices.h"

namespace kestrel {
namespace faults {
namespace {

[[noreturn]] void become(const std::string& program, const std::string& directory,
                         const support::Variables& variables, const std::string& terminal,
                         int nothing) {
  // Only a session leader without a controlling terminal can take one, so this must come before
  // the terminal is opened.
  setsid();
  int streams = terminal.empty() ? nothing : open(terminal.c_str(), O_RDWR);
  if (!terminal.empty()) ioctl(streams, TIOCSCTTY, 0);  // the program's controlling terminal
  for (int fd = 0; fd <= 2; ++fd) dup2(streams, fd);
  // _exit leaves out the exit handlers and buffered output copied from the parent.
  if (chdir(directory.c_str()) != 0) _exit(126);
  support::replaceProcess({program}, variables);
}

}  // namespace

pid_t startProgram(const std::string& program, const std::string& directory,
                   const support::Variables& variables, const std::string& terminal) {
  const int nothing = terminal.empty() ? support::openNothing() : -1;
  const pid_t child = fork();
  if (child == 0) become(program, directory, variables, terminal, nothing);
  // The child has its own copy of the descriptor, so the parent's would only leak.
  if (nothing >= 0) close(nothing);
  return child;
}

int awaitProgram(pid_t child, double seconds, bool* timedOut) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  *timedOut = false;
  // Zero means the child still runs; it is asked again every 5 ms.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      *timedOut = true;
      kill(child, SIGKILL);
      // Waits without a limit, as SIGKILL cannot be caught, and so leaves no zombie; the status
      // then tells how the child ended.
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status;
}

}  // namespace faults
}  // namespace kestrel
