#include "tests/support/program_run.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/own_devices.h"

namespace kestrel {
namespace support {
namespace {

// The signal sent once the program waits in the beep's sleep; 0: none.
using Interrupt = int;
constexpr Interrupt kNever = 0;

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void drain(int fd, std::string& into, bool& open) {
  char buffer[4096];
  ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) {
    into.append(buffer, static_cast<size_t>(got));
  } else {
    open = false;
  }
}

// libfaketime keeps the faked clock in two entries of /dev/shm named for the process
// that made them, and takes them away when that process ends through exit.
std::vector<std::string> clockEntriesOf(pid_t process) {
  std::vector<std::string> found;
  const std::string pid = std::to_string(process);
  for (const std::string& name :
       {"/dev/shm/faketime_shm_" + pid, "/dev/shm/sem.faketime_sem_" + pid}) {
    if (access(name.c_str(), F_OK) == 0) found.push_back(name);
  }
  return found;
}

// The entries the run made, removed. Looked for while the child is still a zombie, so
// that no other process can have taken its number; those that were there before it
// started (another process's, ended long ago) are not the run's and stay.
std::vector<std::string> takeAwayClockEntries(pid_t child,
                                              const std::vector<std::string>& earlier) {
  std::vector<std::string> made;
  for (const std::string& name : clockEntriesOf(child)) {
    if (std::find(earlier.begin(), earlier.end(), name) != earlier.end()) continue;
    if (unlink(name.c_str()) == 0) made.push_back(name);
  }
  return made;
}

bool isBuiltProgram(const std::string& path) {
  const std::string directory = programDirectory() + "/";
  return path.compare(0, directory.size(), directory) == 0;
}

[[noreturn]] void becomeProgram(const std::vector<std::string>& arguments,
                                const std::string& directory, const Variables& variables, int in,
                                int out, int err) {
  setsid();  // no controlling terminal, whatever the test runner has
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  if (chdir(directory.c_str()) != 0) _exit(126);
  replaceProcess(arguments, variables);
}

// Collects the child's output until it closes both pipes, sending the interrupt on the
// way when asked to; kills it once the time limit is up.
RunOutcome superviseRun(pid_t child, int out, int err, double timeLimitSeconds, Interrupt interrupt,
                        const std::vector<std::string>& earlier) {
  RunOutcome outcome;
  bool outOpen = true, errOpen = true;
  const double deadline = now() + timeLimitSeconds;
  bool interruptDue = interrupt != kNever;
  while (outOpen || errOpen) {
    if (interruptDue && sleepsInClockNanosleep(child)) {
      kill(child, interrupt);
      interruptDue = false;
    }
    int left = static_cast<int>((deadline - now()) * 1000);
    if (interruptDue && left > 1) left = 1;  // looked at again in a millisecond
    pollfd fds[2] = {{outOpen ? out : -1, POLLIN, 0}, {errOpen ? err : -1, POLLIN, 0}};
    int ready = left > 0 ? poll(fds, 2, left) : 0;
    if (ready == 0 && interruptDue && now() < deadline) continue;
    if (ready == 0) {
      outcome.timedOut = true;
      kill(child, SIGKILL);
      break;
    }
    if (fds[0].revents != 0) drain(out, outcome.output, outOpen);
    if (fds[1].revents != 0) drain(err, outcome.errors, errOpen);
  }
  siginfo_t ended{};
  waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT);
  outcome.clockEntriesLeft = takeAwayClockEntries(child, earlier);
  int status = 0;
  waitpid(child, &status, 0);
  outcome.exited = !outcome.timedOut && WIFEXITED(status);
  outcome.exitStatus = outcome.exited ? WEXITSTATUS(status) : -1;
  return outcome;
}

RunOutcome run(const std::vector<std::string>& arguments, const std::string& directory,
               const Variables& variables, double timeLimitSeconds, Interrupt interrupt) {
  int out[2], err[2], go[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 || pipe2(go, O_CLOEXEC) != 0) {
    return RunOutcome{};
  }
  const int nothing = openNothing();
  pid_t child = fork();
  if (child == 0) {
    close(go[1]);
    char started;
    while (read(go[0], &started, 1) < 0 && errno == EINTR) {
    }
    becomeProgram(arguments, directory, variables, nothing, out[1], err[1]);
  }
  close(nothing);
  close(go[0]);
  close(out[1]);
  close(err[1]);
  // Looked for before the child goes on: what is there already, it did not make. A byte
  // and not the pipe's end lets it go: a child forked meanwhile by another thread holds
  // the pipe open until it execs.
  const std::vector<std::string> earlier = clockEntriesOf(child);
  const char goOn = 1;
  [[maybe_unused]] const ssize_t sent = write(go[1], &goOn, 1);  // else the close will do
  close(go[1]);
  RunOutcome outcome = superviseRun(child, out[0], err[0], timeLimitSeconds, interrupt, earlier);
  close(out[0]);
  close(err[0]);
  // Only the programs' own end is judged: a shell such as dash ends through _exit.
  if (outcome.exited && isBuiltProgram(arguments[0])) {
    for (const std::string& entry : outcome.clockEntriesLeft) {
      ADD_FAILURE() << arguments[0] << " left " << entry << " behind";
    }
  }
  return outcome;
}

}  // namespace

void replaceProcess(const std::vector<std::string>& arguments, const Variables& variables) {
  std::vector<std::string> entries;
  for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
  std::vector<char*> environment;
  for (std::string& entry : entries) environment.push_back(entry.data());
  environment.push_back(nullptr);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execve(argv[0], argv.data(), environment.data());
  _exit(127);
}

RunOutcome runProgram(const std::string& program, const std::string& directory,
                      const Variables& variables, double timeLimitSeconds) {
  return run({program}, directory, variables, timeLimitSeconds, kNever);
}

RunOutcome runCommand(const std::vector<std::string>& arguments, const std::string& directory,
                      const Variables& variables, double timeLimitSeconds) {
  return run(arguments, directory, variables, timeLimitSeconds, kNever);
}

RunOutcome runInterruptedProgram(const std::string& program, const std::string& directory,
                                 const Variables& variables, int signal) {
  return run({program}, directory, variables, 10, signal);
}

bool sleepsInClockNanosleep(pid_t process) {
  std::ifstream state("/proc/" + std::to_string(process) + "/syscall");
  long number = -1;
  return static_cast<bool>(state >> number) && number == SYS_clock_nanosleep;
}

std::string programDirectory() { return KESTREL_BIN_DIR; }

std::string programPath(const std::string& name) { return programDirectory() + "/" + name; }

std::string fakeClockLibrary() {
  for (const char* candidate :
       {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
        "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
        "/usr/lib/faketime/libfaketime.so.1", "/usr/local/lib/faketime/libfaketime.so.1"}) {
    if (access(candidate, R_OK) == 0) return candidate;
  }
  return "";
}

}  // namespace support
}  // namespace kestrel
