#include "platform/posix/screen/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

namespace kestrel {
namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// More than any screen's worth of text; a child that sends more is not answering us.
constexpr size_t kLargestOutput = 16 << 20;

// The strings behind an argv or envp array, owned together with it.
class CStringArray {
 public:
  explicit CStringArray(std::vector<std::string> strings) : strings_(std::move(strings)) {
    for (std::string& each : strings_) pointers_.push_back(each.data());
    pointers_.push_back(nullptr);
  }
  char** get() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

std::vector<std::string> environmentStrings(const EnvironmentVariables& variables) {
  std::vector<std::string> strings;
  for (const auto& [name, value] : variables) strings.push_back(name + "=" + value);
  return strings;
}

int millisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Only async-signal-safe calls: the parent may have threads.
[[noreturn]] void becomeChild(int outputFd, char** argv, char** envp) {
  // Both clear of 0..2 first: the parent may have had one closed, and the pipe or
  // /dev/null took its number.
  const int output = fcntl(outputFd, F_DUPFD_CLOEXEC, 3);
  const int nothing = fcntl(open("/dev/null", O_RDWR | O_CLOEXEC), F_DUPFD_CLOEXEC, 3);
  if (output < 0 || nothing < 0 || dup2(nothing, 0) < 0 || dup2(output, 1) < 0 ||
      dup2(nothing, 2) < 0) {
    _exit(127);
  }
  execvpe(argv[0], argv, envp);
  _exit(127);
}

// False when the deadline passed or the output grew past all reason.
bool readUntilEnd(int fd, Clock::time_point deadline, std::string* output) {
  char buffer[4096];
  for (;;) {
    pollfd wanted{fd, POLLIN, 0};
    const int ready = poll(&wanted, 1, millisecondsUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    output->append(buffer, static_cast<size_t>(got));
    if (output->size() > kLargestOutput) return false;
  }
}

// The child's wait status, killing it once the deadline has passed.
int reap(pid_t child, Clock::time_point deadline) {
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) return status;
    if (done < 0 && errno != EINTR) return -1;
    if (Clock::now() >= deadline) break;
    usleep(1000);
  }
  kill(child, SIGKILL);
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return -1;
}

}  // namespace

std::optional<std::string> runCapturingOutput(const std::vector<std::string>& arguments,
                                              const EnvironmentVariables& variables,
                                              std::chrono::milliseconds timeout) {
  if (arguments.empty()) return std::nullopt;
  const Clock::time_point deadline = Clock::now() + timeout;
  CStringArray argv(arguments);
  CStringArray envp(environmentStrings(variables));
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return std::nullopt;
  }
  if (child == 0) becomeChild(pipeFds[1], argv.get(), envp.get());
  close(pipeFds[1]);
  std::string output;
  const bool complete = readUntilEnd(pipeFds[0], deadline, &output);
  close(pipeFds[0]);
  const int status = reap(child, complete ? deadline : Clock::now());
  if (!complete || status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return output;
}

}  // namespace platform
}  // namespace kestrel
