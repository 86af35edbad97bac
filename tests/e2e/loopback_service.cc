#include "tests/e2e/loopback_service.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "tests/support/own_devices.h"

namespace kestrel {
namespace e2e {
namespace {

constexpr int kStartAttempts = 3;
constexpr int kWaitSteps = 500;  // of 20 ms: 10 s for it to listen
constexpr int kStopSteps = 100;  // of 20 ms before it is killed

void pause20Milliseconds() {
  const timespec step{0, 20 * 1000 * 1000};
  nanosleep(&step, nullptr);
}

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

int connectTo(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // The limit holds for each read, not the whole answer: after 5 s of silence read() gives -1,
  // which ends the loop in httpGet().
  const timeval limit{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in address = loopback(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::string withPort(std::string argument, int port) {
  // Searching from the front each time still ends, as the digits put in hold no brace: ":{port}"
  // with 9100 becomes ":9100".
  for (size_t at; (at = argument.find("{port}")) != std::string::npos;) {
    argument.replace(at, 6, std::to_string(port));
  }
  return argument;
}

[[noreturn]] void becomeService(pid_t parent, const std::vector<std::string>& arguments,
                                const std::string& logFile) {
  // Killed with the test, however the test ends.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // Had the parent died before prctl() took effect, no signal would ever come; a changed parent
  // pid shows that.
  if (getppid() != parent) _exit(126);
  const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const int input = support::openNothing();
  if (log < 0 || input < 0) _exit(126);
  // The copies dup2() makes lose close-on-exec, so 0, 1 and 2 outlive execve() while the
  // descriptors they came from close.
  dup2(input, 0);
  dup2(log, 1);
  dup2(log, 2);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  char* const environment[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
  execve(argv[0], argv.data(), environment);
  _exit(127);
}

}  // namespace

int freeLoopbackPort() {
  const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return 0;
  // Binding to port 0 lets the kernel choose; getsockname() then tells which port it was.
  sockaddr_in address = loopback(0);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(probe);
  return port;
}

std::optional<std::string> httpGet(int port, const std::string& target) {
  const int fd = connectTo(port);
  if (fd < 0) return std::nullopt;
  // With HTTP/1.0 the end of the connection marks the end of the body, so no length is parsed.
  const std::string request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
  std::string response;
  if (write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
    char buffer[8192];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) response.append(buffer, got);
  }
  close(fd);
  const size_t bodyStart = response.find("\r\n\r\n");
  if (response.rfind("HTTP/1.0 200 ", 0) != 0 && response.rfind("HTTP/1.1 200 ", 0) != 0) {
    return std::nullopt;
  }
  if (bodyStart == std::string::npos) return std::nullopt;
  return response.substr(bodyStart + 4);
}

LoopbackService::~LoopbackService() { stop(); }

std::string LoopbackService::start(std::vector<std::string> arguments, const std::string& logFile,
                                   int port) {
  if (access(arguments[0].c_str(), X_OK) != 0) return arguments[0] + " is not installed";
  // The placeholders are kept here, since a retry may need to fill in another port.
  const std::vector<std::string> given = arguments;
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    port_ = port != 0 ? port : freeLoopbackPort();
    if (port_ == 0) return "no free port on 127.0.0.1";
    for (size_t i = 0; i < given.size(); ++i) arguments[i] = withPort(given[i], port_);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) return "cannot fork";
    if (pid_ == 0) becomeService(parent, arguments, logFile);
    for (int step = 0; step < kWaitSteps; ++step) {
      int status = 0;
      // Checked before connecting, because another process holding the port could answer in place
      // of a dead child.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;  // it ended: the port was taken after all, or it cannot run
        break;
      }
      if (answers()) return "";
      pause20Milliseconds();
    }
    // Does nothing if the child was reaped above; otherwise it ends the silent one before the next
    // fork.
    stop();
  }
  return given[0] + " did not start listening (see " + logFile + ")";
}

bool LoopbackService::answers() const {
  const int fd = connectTo(port_);
  if (fd < 0) return false;
  close(fd);
  return true;
}

void LoopbackService::stop() {
  // kill() with -1 would signal every process it may reach, and with 0 its own group.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  for (int step = 0; step < kStopSteps; ++step) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    pause20Milliseconds();
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace e2e
}  // namespace kestrel
