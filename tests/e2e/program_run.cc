/*
 * Runs a program until it ends or a time limit passes, and hands back its two output streams and
 * its exit status. runProgram() makes one pipe per stream and forks; the child turns into the
 * program in becomeProgram(), while the parent polls both pipes and drain() collects the bytes
 * until both have closed. Two helpers build the path of a program and look for the libfaketime
 * library.
 */
#include "tests/e2e/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <vector>

namespace kestrel {
namespace e2e {
namespace {

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// End of file and a read error both mark the stream closed.
void drain(int fd, std::string& into, bool& open) {
  char buffer[4096];
  ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) {
    into.append(buffer, static_cast<size_t>(got));
  } else {
    open = false;
  }
}

[[noreturn]] void becomeProgram(const std::string& program, const std::string& directory,
                                const Variables& variables, int out, int err) {
  setsid();  // no controlling terminal, whatever the test runner has
  int input = open("/dev/null", O_RDONLY);
  dup2(input, 0);
  dup2(out, 1);
  dup2(err, 2);
  if (chdir(directory.c_str()) != 0) _exit(126);
  std::vector<std::string> entries;
  for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
  std::vector<char*> environment;
  // Taken only once `entries` is complete: a push_back that moved the strings would leave these
  // pointers dangling.
  for (std::string& entry : entries) environment.push_back(entry.data());
  environment.push_back(nullptr);
  char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
  execve(program.c_str(), arguments, environment.data());
  _exit(127);
}

}  // namespace

RunOutcome runProgram(const std::string& program, const std::string& directory,
                      const Variables& variables, double timeLimitSeconds) {
  RunOutcome outcome;
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return outcome;
  pid_t child = fork();
  if (child == 0) becomeProgram(program, directory, variables, out[1], err[1]);
  // The parent must give up its write ends, or the pipes would never report end of file.
  close(out[1]);
  close(err[1]);
  bool outOpen = true, errOpen = true;
  double deadline = now() + timeLimitSeconds;
  while ((outOpen || errOpen) && !outcome.timedOut) {
    // poll() ignores a negative descriptor, so a closed stream no longer wakes the loop.
    pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
    int left = static_cast<int>((deadline - now()) * 1000);
    if (left <= 0 || poll(fds, 2, left) == 0) {
      outcome.timedOut = true;
      break;
    }
    // Any event counts, since a pipe closed without data reports POLLHUP and not POLLIN.
    if (fds[0].revents != 0) drain(out[0], outcome.output, outOpen);
    if (fds[1].revents != 0) drain(err[0], outcome.errors, errOpen);
  }
  if (outcome.timedOut) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(out[0]);
  close(err[0]);
  // A program killed by a signal counts as not exited, and its status is then -1.
  outcome.exited = !outcome.timedOut && WIFEXITED(status);
  outcome.exitStatus = outcome.exited ? WEXITSTATUS(status) : -1;
  return outcome;
}

std::string programPath(const std::string& name) { return std::string(KESTREL_BIN_DIR) + "/" + name; }

std::string fakeClockLibrary() {
  for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                                "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
                                "/usr/lib/faketime/libfaketime.so.1",
                                "/usr/local/lib/faketime/libfaketime.so.1"}) {
    if (access(candidate, R_OK) == 0) return candidate;
  }
  return "";
}

}  // namespace e2e
}  // namespace kestrel
