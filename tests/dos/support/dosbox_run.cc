/*
 * Writes a session out as a DOSBox configuration in a scratch directory, runs the emulator on it
 * under the session's time limit and reports whether it exited and what it printed. Results of the
 * DOS programs do not come back that way: callers fill the mounted host directories with putFile
 * before the run and read them with fileBytes afterwards.
 */
#include "tests/dos/support/dosbox_run.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace dos {
namespace {

std::string configurationFor(const DosboxSession& session) {
  std::string text =
      "[sdl]\noutput=surface\nautolock=false\n"
      "[dosbox]\nmachine=" +
      session.machine +
      "\n"
      "[cpu]\ncore=auto\ncycles=max\n"
      "[mixer]\nnosound=true\n"
      "[speaker]\npcspeaker=false\ntandy=off\n"
      "[sblaster]\nsbtype=none\n"
      "[midi]\nmpu401=none\n"
      "[autoexec]\n";
  for (const auto& [letter, directory] : session.drives) {
    text += std::string("mount ") + letter + " \"" + directory + "\"\n";
  }
  // This needs a mount for 'c' above it, since the session's own lines count on C: being the
  // current drive.
  text += "c:\n";
  for (const std::string& line : session.autoexec) text += line + "\n";
  return text;
}

// The dosbox program on the PATH, or empty.
std::string dosboxPath() {
  const char* path = getenv("PATH");
  std::string directories = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The last entry ends at size(), so start becomes size() + 1 and the loop stops: for "/a:/b"
  // start goes 0, 3, 6.
  while (start <= directories.size()) {
    size_t end = directories.find(':', start);
    if (end == std::string::npos) end = directories.size();
    std::string candidate = directories.substr(start, end - start) + "/dosbox";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

}  // namespace

DosboxOutcome runDosbox(const DosboxSession& session) {
  DosboxOutcome outcome;
  const std::string scratch = support::makeTemporaryDirectory("kestrel_dosbox");
  // The default outcome has ended false and an empty log, so a caller sees this like a run that
  // did not finish.
  if (scratch.empty()) return outcome;
  const std::string configuration = scratch + "/dosbox.conf";
  // The unnamed stream closes at the end of this statement, so the whole text is in the file
  // before DOSBox opens it.
  std::ofstream(configuration) << configurationFor(session);
  support::Variables variables = {{"SDL_VIDEODRIVER", "dummy"},
                                  {"SDL_AUDIODRIVER", "dummy"},
                                  {"HOME", scratch},
                                  {"PATH", "/usr/bin:/bin"}};
  support::RunOutcome run =
      support::runCommand({dosboxPath(), "-conf", configuration, "-noconsole", "-exit"}, scratch,
                          variables, session.timeLimitSeconds);
  outcome.ended = run.exited;
  outcome.log = run.output + run.errors;
  std::string cleanup = "rm -rf '" + scratch + "'";
  (void)system(cleanup.c_str());
  return outcome;
}

bool dosboxInstalled() { return !dosboxPath().empty(); }

std::string dosProgramDirectory() { return KESTREL_DOS_DIR; }

void putFile(const std::string& path, const std::string& bytes) {
  // The path must contain a '/', because everything before the last one is taken as the folder.
  std::string directory = path.substr(0, path.rfind('/'));
  (void)system(("mkdir -p '" + directory + "'").c_str());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::optional<std::string> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Only a file that cannot be opened gives nothing; an empty one gives an empty string.
  if (!in) return std::nullopt;
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace dos
}  // namespace kestrel
