/*
 * Turns a list of injection runs into one batch file, lets DOSBox work through it and collects
 * what each run left in its directory. Each run is known by its index, which names its directory
 * both in the batch and when the results are read back. The side by side form deals the runs out
 * to several such sessions, one thread each, and puts the results back in the order of the runs.
 * Every session has temporary directories of its own, so the threads share only input they read.
 */
#include "tests/dos/support/injection_session.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "tests/dos/support/dosbox_run.h"
#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace dos {
namespace {

// 13 bytes hold the longest DOS name, 8 + 1 + 3 characters, and its ending null.
constexpr char kTools[][13] = {"BKSTART.COM", "BKREPORT.COM", "LOADSCR.COM",
                               "DUMPSCR.COM", "SETTICKS.COM", "FAULT.COM"};
constexpr char kLogName[] = "FAULT.LOG";
constexpr char kScreenName[] = "AFTER.IMG";

std::string runDirectory(size_t at) {
  // Index 0 gives "K001" and index 41 "K042"; from index 999 on the name just grows, as in
  // "K1000". The size test keeps the unsigned subtraction from wrapping there.
  std::string number = std::to_string(at + 1);
  return "K" + std::string(number.size() < 3 ? 3 - number.size() : 0, '0') + number;
}

std::string sessionBatch(const std::vector<InjectionRun>& runs) {
  std::string batch = "@ECHO OFF\r\n";
  for (size_t at = 0; at < runs.size(); ++at) {
    const InjectionRun& run = runs[at];
    // The directory change comes first because the program, the screen dump and the log all use
    // names relative to the current directory.
    batch += "CD \\" + runDirectory(at) + "\r\nLOADSCR \\T\\START.IMG\r\n";
    batch += "SETTICKS " + std::to_string(run.ticks) + "\r\n";
    batch += "FAULT " + run.faultArguments + "\r\n" + run.program + "\r\n";
    // The log is written last, so its presence shows that the run got through all its steps;
    // runInjections sets `ran` by it.
    batch += std::string("DUMPSCR ") + kScreenName + "\r\nFAULT /L=" + kLogName + "\r\n";
  }
  return batch + "EXIT\r\n";
}

}  // namespace

std::map<std::string, std::string> filesIn(const std::string& directory) {
  std::map<std::string, std::string> files;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return files;
  while (dirent* entry = readdir(listing)) {
    const std::string path = directory + "/" + entry->d_name;
    struct stat info;
    // This also drops "." and "..", which are directories.
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      files[entry->d_name] = fileBytes(path).value_or("");
    }
  }
  closedir(listing);
  return files;
}

std::vector<InjectionResult> runInjections(const std::vector<InjectionRun>& runs,
                                           const SharedDrives& drives,
                                           const std::string& startScreen) {
  // Sized before anything can fail, so callers get one result for each run even on the early
  // return, with `ran` false.
  std::vector<InjectionResult> results(runs.size());
  const std::string c = support::makeTemporaryDirectory("kestrel_fault_c");
  const std::string d = support::makeTemporaryDirectory("kestrel_fault_d");
  if (c.empty() || d.empty()) return results;
  for (const char* tool : kTools) {
    putFile(c + "/T/" + tool, fileBytes(dosProgramDirectory() + "/" + tool).value_or(""));
  }
  putFile(c + "/T/START.IMG", startScreen);
  for (const auto& [name, bytes] : drives.driveC) putFile(c + "/" + name, bytes);
  for (const auto& [name, bytes] : drives.driveD) putFile(d + "/" + name, bytes);
  // The directory is made even for a run without files, as the batch changes into it.
  for (size_t at = 0; at < runs.size(); ++at) {
    (void)system(("mkdir -p '" + c + "/" + runDirectory(at) + "'").c_str());
    for (const auto& [name, bytes] : runs[at].files)
      putFile(c + "/" + runDirectory(at) + "/" + name, bytes);
  }
  putFile(c + "/SWEEP.BAT", sessionBatch(runs));

  DosboxSession session;
  session.drives = {{'c', c}, {'d', d}};
  // The run directories hold no tools, so the programs are found through C:\T; Z: is DOSBox's own
  // drive with its built-in commands.
  session.autoexec = {"SET PATH=C:\\T;Z:\\", "SWEEP"};
  // 30 seconds for the session and 2 for each run: 10 runs get 50 seconds.
  session.timeLimitSeconds = 30 + 2.0 * static_cast<double>(runs.size());
  (void)runDosbox(session);

  for (size_t at = 0; at < runs.size(); ++at) {
    const std::string directory = c + "/" + runDirectory(at);
    InjectionResult& result = results[at];
    result.files = filesIn(directory);
    result.log = fileBytes(directory + "/" + kLogName);
    result.after = fileBytes(directory + "/" + kScreenName);
    // Both were read above; what stays in `files` is the program's own work.
    result.files.erase(kLogName);
    result.files.erase(kScreenName);
    result.ran = result.log.has_value();
  }
  (void)system(("rm -rf '" + c + "' '" + d + "'").c_str());
  return results;
}

std::vector<InjectionResult> runInjectionsSideBySide(const std::vector<InjectionRun>& runs,
                                                     const SharedDrives& drives,
                                                     const std::string& startScreen,
                                                     size_t sessions) {
  // The outer max keeps one session for an empty list, so the remainders below never divide by
  // zero.
  sessions = std::max<size_t>(1, std::min(sessions, runs.size()));
  std::vector<std::vector<InjectionRun>> shares(sessions);
  // With 7 runs in 3 sessions, share 0 gets runs 0, 3 and 6. Run 5 is in share 5 % 3 = 2 at
  // position 5 / 3 = 1, which is where the last loop looks for it.
  for (size_t at = 0; at < runs.size(); ++at) shares[at % sessions].push_back(runs[at]);
  std::vector<std::vector<InjectionResult>> shareResults(sessions);
  std::vector<std::thread> threads;
  for (size_t s = 0; s < sessions; ++s) {
    // `s` is captured by value because the loop goes on changing it. Each thread writes only its
    // own element of a vector that is already full size, so no lock is needed.
    threads.emplace_back(
        [&, s] { shareResults[s] = runInjections(shares[s], drives, startScreen); });
  }
  for (std::thread& thread : threads) thread.join();
  std::vector<InjectionResult> results(runs.size());
  for (size_t at = 0; at < runs.size(); ++at)
    results[at] = shareResults[at % sessions][at / sessions];
  return results;
}

}  // namespace dos
}  // namespace kestrel
