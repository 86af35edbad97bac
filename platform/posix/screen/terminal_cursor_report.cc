#include "platform/posix/screen/terminal_cursor_report.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <iterator>
#include <string>

#include "platform/posix/screen/terminal_device.h"

namespace kestrel {
namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kCursorQuery = "\x1b[6n";
constexpr size_t kLongestAnswer = 256;  // typed-ahead keys included
constexpr size_t kMostDigits = 5;

// The number at the front of `text`, taken off it; nothing without a digit there.
std::optional<unsigned> takeNumber(std::string_view* text) {
  size_t digits = 0;
  unsigned value = 0;
  while (digits < text->size() && digits < kMostDigits && (*text)[digits] >= '0' &&
         (*text)[digits] <= '9') {
    value = value * 10 + static_cast<unsigned>((*text)[digits] - '0');
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  text->remove_prefix(digits);
  return value;
}

bool takeChar(std::string_view* text, char expected) {
  if (text->empty() || text->front() != expected) return false;
  text->remove_prefix(1);
  return true;
}

std::optional<TerminalPosition> reportAtFront(std::string_view text) {
  if (!takeChar(&text, '\x1b') || !takeChar(&text, '[')) return std::nullopt;
  const std::optional<unsigned> row = takeNumber(&text);
  if (!row || !takeChar(&text, ';')) return std::nullopt;
  const std::optional<unsigned> column = takeNumber(&text);
  if (!column || !takeChar(&text, 'R')) return std::nullopt;
  if (*row == 0 || *column == 0) return std::nullopt;
  return TerminalPosition{*row, *column};
}

// A descriptor that reads the input of the terminal `outputFd` writes to, or -1.
// `opened` says whether it is ours to close.
int answerDescriptorFor(int outputFd, bool* opened) {
  *opened = false;
  if ((fcntl(outputFd, F_GETFL) & O_ACCMODE) == O_RDWR) return outputFd;
  // Only for the controlling terminal does /dev/tty read the same input.
  if (tcgetsid(outputFd) != getsid(0)) return -1;
  const int controlling = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  *opened = controlling >= 0;
  return controlling;
}

int millisecondsUntil(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

std::optional<TerminalPosition> readReport(int inputFd, Clock::time_point deadline) {
  std::string answer;
  while (answer.size() < kLongestAnswer) {
    pollfd wanted{inputFd, POLLIN, 0};
    const int ready = poll(&wanted, 1, millisecondsUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char buffer[64];
    const ssize_t got = read(inputFd, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return std::nullopt;
    answer.append(buffer, static_cast<size_t>(got));
    if (std::optional<TerminalPosition> position = parseCursorReport(answer)) return position;
  }
  return std::nullopt;
}

// A signal that ends the program while the terminal is in raw mode must not leave it so:
// the shell's next prompt would neither echo nor take lines. These are the signals whose
// default is to end the process, and the real-time ones, which end it too.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,   SIGTRAP,   SIGABRT,
                                  SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV,  SIGUSR2,   SIGPIPE,
                                  SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ,  SIGVTALRM, SIGPROF,
                                  SIGIO,   SIGPWR,  SIGSYS,  SIGSTKFLT};
int rawModeFd = -1;
termios modeBeforeQuery;

void restoreModeAndEnd(int signalNumber) {
  tcsetattr(rawModeFd, TCSANOW, &modeBeforeQuery);
  raise(signalNumber);  // handled the default way once this handler returns
}

// Only signals that would end the program as they stand: the program's own handlers
// (Ctrl-C's break, a caller's) and ignored signals are left as they are.
class ModeRestoredOnSignals {
 public:
  ModeRestoredOnSignals(int fd, const termios& mode) {
    rawModeFd = fd;
    modeBeforeQuery = mode;
    for (int signalNumber : kEndingSignals) restoreOn(signalNumber);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
      restoreOn(signalNumber);
    }
  }
  ~ModeRestoredOnSignals() {
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
      if (installed_[signalNumber]) signal(signalNumber, SIG_DFL);
    }
  }

 private:
  void restoreOn(int signalNumber) {
    struct sigaction current;
    if (signalNumber <= 0 || signalNumber >= NSIG ||
        sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
      return;
    }
    struct sigaction restoring {};
    restoring.sa_handler = restoreModeAndEnd;
    restoring.sa_flags = SA_RESETHAND;
    sigemptyset(&restoring.sa_mask);
    installed_[signalNumber] = sigaction(signalNumber, &restoring, nullptr) == 0;
  }

  bool installed_[NSIG] = {};
};

// Without canonical input and echo, so the answer arrives at once and is not shown.
std::optional<TerminalPosition> askInRawMode(int outputFd, int inputFd,
                                             std::chrono::milliseconds timeout) {
  termios saved;
  if (tcgetattr(inputFd, &saved) != 0) return std::nullopt;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  ModeRestoredOnSignals restoredOnSignals(inputFd, saved);
  if (tcsetattr(inputFd, TCSANOW, &raw) != 0) return std::nullopt;
  std::optional<TerminalPosition> position;
  if (writeAllTo(outputFd, kCursorQuery)) {
    position = readReport(inputFd, Clock::now() + timeout);
  }
  tcsetattr(inputFd, TCSANOW, &saved);
  return position;
}

}  // namespace

std::optional<TerminalPosition> parseCursorReport(std::string_view input) {
  for (size_t at = input.find('\x1b'); at != std::string_view::npos;
       at = input.find('\x1b', at + 1)) {
    if (std::optional<TerminalPosition> position = reportAtFront(input.substr(at))) {
      return position;
    }
  }
  return std::nullopt;
}

std::optional<TerminalPosition> askCursorPosition(int outputFd, std::chrono::milliseconds timeout) {
  bool opened;
  const int inputFd = answerDescriptorFor(outputFd, &opened);
  if (inputFd < 0) return std::nullopt;
  std::optional<TerminalPosition> position;
  // A job in the background would be stopped for touching the terminal, and the
  // answer belongs to whoever is in front.
  if (tcgetpgrp(inputFd) == getpgrp()) position = askInRawMode(outputFd, inputFd, timeout);
  if (opened) close(inputFd);
  return position;
}

}  // namespace platform
}  // namespace kestrel
