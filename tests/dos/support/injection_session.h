#ifndef KESTREL_TESTS_DOS_SUPPORT_INJECTION_SESSION_H_
#define KESTREL_TESTS_DOS_SUPPORT_INJECTION_SESSION_H_

// Many runs of a DOS program under FAULT.COM in one DOSBox session, each in a directory
// of its own on C:, so that the emulator starts once for all of them. Every run loads
// the same screen, sets the clock, arms FAULT, runs the program and keeps the screen it
// left (AFTER.IMG) and FAULT's log (FAULT.LOG) beside its files.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrel {
namespace dos {

struct InjectionRun {
  std::map<std::string, std::string> files;  // the run's directory before it
  std::string program;                       // "BKSTART" or "BKREPORT"
  uint32_t ticks = 0;                        // the BIOS clock before it starts
  std::string faultArguments;
};

struct InjectionResult {
  bool ran = false;  // false: the session ended (or was killed) before this run was over
  std::optional<std::string> log;
  std::optional<std::string> after;
  std::map<std::string, std::string> files;  // the directory after it, but for those two
};

struct SharedDrives {
  std::map<std::string, std::string> driveC;  // '/' between names; beside the run directories
  std::map<std::string, std::string> driveD;
};

// `startScreen` is a screen image for LOADSCR.
std::vector<InjectionResult> runInjections(const std::vector<InjectionRun>& runs,
                                           const SharedDrives& drives,
                                           const std::string& startScreen);

// The same with the runs spread over `sessions` sessions that run side by side.
std::vector<InjectionResult> runInjectionsSideBySide(const std::vector<InjectionRun>& runs,
                                                     const SharedDrives& drives,
                                                     const std::string& startScreen,
                                                     size_t sessions);

// The files of a host directory, by name (subdirectories are left out).
std::map<std::string, std::string> filesIn(const std::string& directory);

}  // namespace dos
}  // namespace kestrel

#endif  // KESTREL_TESTS_DOS_SUPPORT_INJECTION_SESSION_H_
