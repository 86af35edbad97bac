#ifndef KESTREL_TESTS_DOS_SUPPORT_DOSBOX_RUN_H_
#define KESTREL_TESTS_DOS_SUPPORT_DOSBOX_RUN_H_

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrel {
namespace dos {

struct DosboxSession {
  std::map<char, std::string> drives;  // drive letter to host directory
  std::vector<std::string> autoexec;   // after the drives are mounted and C: is current
  std::string machine = "svga_s3";
  double timeLimitSeconds = 60;
};

struct DosboxOutcome {
  bool ended = false;  // false: killed at the time limit
  std::string log;     // what DOSBox itself printed
};

// Runs DOSBox without a window or sound on a configuration of its own.
DosboxOutcome runDosbox(const DosboxSession& session);

bool dosboxInstalled();

// Where the build leaves the DOS programs and tools.
std::string dosProgramDirectory();

// `bytes` as the file `path`, its folders made as needed.
void putFile(const std::string& path, const std::string& bytes);

// A file's bytes; nothing when it cannot be read.
std::optional<std::string> fileBytes(const std::string& path);

}  // namespace dos
}  // namespace kestrel

#endif  // KESTREL_TESTS_DOS_SUPPORT_DOSBOX_RUN_H_
