/*
 * Boots a guest under qemu as a child process and gathers what it leaves behind. The parent polls
 * the file that receives the guest's serial output until a ready or failed marker appears, then
 * types the batch name through qemu's monitor socket and waits for qemu to end. Only after qemu
 * has ended, by itself or killed, are the serial text and the sound file decoded into the result.
 * Both time limits count from one start time, and whatever went wrong becomes the text of the
 * result's problem.
 */
#include "tests/console/qemu_guest.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "tests/support/own_devices.h"

namespace kestrel {
namespace console {
namespace {

constexpr double kBootLimitSeconds = 180;  // TCG on a busy machine
constexpr double kRunLimitSeconds = 120;
constexpr auto kPollInterval = std::chrono::milliseconds(50);
constexpr auto kKeyInterval = std::chrono::milliseconds(100);
constexpr const char* kReady = "KESTREL-GUEST-READY";
constexpr const char* kFailed = "KESTREL-GUEST-FAILED";
constexpr const char* kDone = "KESTREL-GUEST-DONE";

// The monotonic clock keeps the time limits right when the system's date is changed during a run.
double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A file that cannot be opened gives an empty string, so polling before qemu has created the
// serial file simply finds no marker.
std::string contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// qemu dies with the thread that started it, should the test be killed.
pid_t startQemu(const std::vector<std::string>& arguments, const std::string& log) {
  std::vector<char*> argv;
  // These pointers lead into the caller's strings, which must stay unchanged until the fork has
  // copied them.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const int input = support::openNothing();
  const pid_t child = fork();
  // This also takes the failed fork: the caller then gets -1.
  if (child != 0) {
    close(input);
    return child;
  }
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (input < 0 || output < 0) _exit(126);
  dup2(input, 0);
  dup2(output, 1);
  dup2(output, 2);
  execvp(argv[0], argv.data());
  // _exit, unlike exit, leaves the test's own exit handlers and buffered output alone in the
  // child.
  _exit(127);
}

// Whether qemu is still running; its status goes to `status` once it has ended.
bool running(pid_t child, int* status) { return waitpid(child, status, WNOHANG) == 0; }

bool typeKeys(const std::string& socketPath, const std::vector<std::string>& keys) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof address.sun_path) return false;
  // copy adds no terminator; the zeroed address supplies it, since the check above leaves at least
  // one byte over.
  socketPath.copy(address.sun_path, socketPath.size());
  bool typed = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  for (size_t i = 0; typed && i < keys.size(); ++i) {
    const std::string command = "sendkey " + keys[i] + "\n";
    typed = write(fd, command.data(), command.size()) == static_cast<ssize_t>(command.size());
    // The pause also follows the last key, so eight keys take at least 0.8 s.
    std::this_thread::sleep_for(kKeyInterval);
  }
  close(fd);
  return typed;
}

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Collects six bits a character and takes a byte off the top once eight are held. "TWE=" gives 19,
// 22 and 4: after the second, 12 bits are held and 1238 >> 4 is 77, 'M'; after the third comes
// 'a'. The two bits left over are dropped, and '=' is skipped like any character outside the
// alphabet.
std::string fromBase64(const std::string& text) {
  std::string bytes;
  unsigned bits = 0;
  int held = 0;
  for (char c : text) {
    const int value = base64Value(c);
    if (value < 0) continue;
    bits = (bits << 6) | static_cast<unsigned>(value);
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes += static_cast<char>((bits >> held) & 0xFF);
    }
  }
  return bytes;
}

// The files between "BEGIN name" and "END name" lines, each in base64.
std::map<std::string, std::string> filesSentOver(const std::string& serial) {
  std::map<std::string, std::string> files;
  std::istringstream lines(serial);
  std::string line, name, encoded;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A BEGIN inside an unfinished file drops that file and starts anew; one without its END is
    // never stored.
    if (line.rfind("BEGIN ", 0) == 0) {
      name = line.substr(6);
      encoded.clear();
    } else if (!name.empty() && line == "END " + name) {
      files[name] = fromBase64(encoded);
      name.clear();
    } else if (!name.empty()) {
      encoded += line;
    }
  }
  return files;
}

uint32_t littleEndian(const std::string& bytes, size_t at, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) {
    // Going through uint8_t keeps bytes above 127 from being sign-extended. The bytes 44 AC 00 00
    // (hex) give 44100. The caller makes sure that the range lies inside the string.
    value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  }
  return value;
}

// The first channel of a 16-bit WAV file as qemu writes it.
void readSpeaker(const std::string& wav, GuestRun* run) {
  if (wav.size() < 12 || wav.compare(0, 4, "RIFF") != 0) return;
  unsigned channels = 0;
  for (size_t at = 12; at + 8 <= wav.size();) {
    const std::string chunk = wav.substr(at, 4);
    size_t size = littleEndian(wav, at + 4, 4);
    at += 8;
    if (chunk == "fmt " && at + 16 <= wav.size()) {
      channels = littleEndian(wav, at + 2, 2);
      run->speakerRate = littleEndian(wav, at + 4, 4);
    } else if (chunk == "data" && channels > 0) {
      // A qemu that was killed may leave a size that is zero or too large; the rest of the file is
      // then taken as sound.
      if (size == 0 || at + size > wav.size()) size = wav.size() - at;  // not closed
      // Steps over the other channels: with two, samples are read at offsets 0, 4, 8 and so on.
      for (size_t sample = at; sample + 2 <= at + size; sample += 2 * channels) {
        run->speaker.push_back(static_cast<int16_t>(littleEndian(wav, sample, 2)));
      }
      return;
    }
    // RIFF pads chunks to an even length, so a chunk of 5 bytes moves on by 6.
    at += size + (size & 1);
  }
}

}  // namespace

bool haveQemu() { return system("command -v qemu-system-x86_64 >/dev/null 2>&1") == 0; }

bool kvmUsable() {
  // Opening for reading and writing also shows whether this user has the rights to the device.
  const int fd = open("/dev/kvm", O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  // A /dev/kvm without the processor's virtualisation under it boots nothing.
  const std::string cpus = contentsOf("/proc/cpuinfo");
  return cpus.find(" vmx") != std::string::npos || cpus.find(" svm") != std::string::npos;
}

GuestRun runGuest(const GuestMachine& machine, const GuestBoot& boot) {
  GuestRun run;
  const std::string serial = boot.directory + "/serial";
  const std::string monitor = boot.directory + "/monitor";
  const std::string speaker = boot.directory + "/speaker.wav";
  const double started = now();
  const pid_t qemu =
      startQemu({"qemu-system-x86_64",
                 "-accel",
                 machine.kvm ? "kvm" : "tcg",
                 "-m",
                 "256",
                 "-nodefaults",
                 "-vga",
                 "std",
                 "-display",
                 "none",
                 "-no-reboot",
                 "-kernel",
                 machine.kernel,
                 "-initrd",
                 machine.initrd,
                 "-append",
                 "console=ttyS0 loglevel=1 vga=" + boot.vgaMode + " kestrel.font=" + boot.font,
                 "-serial",
                 "file:" + serial,
                 "-monitor",
                 "unix:" + monitor + ",server=on,wait=off",
                 "-audiodev",
                 "wav,id=speaker,path=" + speaker,
                 "-machine",
                 "pcspk-audiodev=speaker"},
                boot.directory + "/qemu.log");
  // Only a failed fork ends here; a qemu that cannot be executed is a child that exits with 127,
  // which the loop below notices.
  if (qemu < 0) {
    run.problem = "qemu-system-x86_64 could not be started";
    return run;
  }
  int status = 0;
  bool ended = false;
  std::string shown;
  while (!ended && shown.find(kReady) == std::string::npos &&
         shown.find(kFailed) == std::string::npos && now() - started < kBootLimitSeconds) {
    std::this_thread::sleep_for(kPollInterval);
    // Asked before the serial file is read, so that once qemu has ended, the text read next holds
    // all it wrote.
    ended = !running(qemu, &status);
    shown = contentsOf(serial);
  }
  run.bootSeconds = now() - started;
  if (shown.find(kReady) != std::string::npos && !ended) {
    if (!typeKeys(monitor, {"n", "i", "g", "h", "t", "l", "y", "ret"})) {
      run.problem = "the batch name could not be typed through qemu's monitor";
    }
    // The limit is 180 + 120 = 300 s from the start, so a quick boot leaves more time for the run.
    while (!ended && now() - started < kBootLimitSeconds + kRunLimitSeconds) {
      std::this_thread::sleep_for(kPollInterval);
      ended = !running(qemu, &status);
    }
  }
  // A child that has ended is already reaped, and its process number must not be signalled again.
  if (!ended) {
    kill(qemu, SIGKILL);
    waitpid(qemu, &status, 0);
  }
  run.seconds = now() - started;
  shown = contentsOf(serial);
  run.files = filesSentOver(shown);
  readSpeaker(contentsOf(speaker), &run);
  // An earlier problem, such as failed typing, is kept even when the guest finished.
  if (run.problem.empty() && shown.find(kDone) == std::string::npos) {
    const size_t failed = shown.find(kFailed);
    run.problem =
        (failed != std::string::npos ? shown.substr(failed, shown.find('\n', failed) - failed)
                                     : std::string("the guest sent nothing back")) +
        " (after " + std::to_string(run.seconds) +
        " s; qemu said: " + contentsOf(boot.directory + "/qemu.log") + ")";
  }
  return run;
}

}  // namespace console
}  // namespace kestrel
