/*
 * Connects the tests to a Wine prefix: it takes the setup from the environment, turns it into
 * variables for a child process, and starts cmd with them. Batch files reach the tests' folders
 * through symbolic links inside the prefix, so a folder has to be linked before a command names it
 * as C:\BACKUP or D:. Those links live on disk and are shared by whatever uses the same prefix;
 * mapping again replaces the earlier target.
 */
#include "tests/windows/wine_run.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kestrel {
namespace windows {
namespace fs = std::filesystem;

std::optional<Wine> wineOfThisRun(std::string* why) {
  const char* bin = getenv("KESTREL_WINDOWS_BIN_DIR");
  const char* prefix = getenv("WINEPREFIX");
  // `why` is written only when nothing is returned, so callers read it only then.
  if (bin == nullptr || prefix == nullptr) {
    *why = "run by scripts/windows-test.sh, which builds the Windows programs and sets up Wine";
    return std::nullopt;
  }
  if (!fs::exists(fs::path(bin) / "bkreport.exe")) {
    *why = std::string("no bkreport.exe in ") + bin;
    return std::nullopt;
  }
  return Wine{bin, prefix};
}

support::Variables wineVariables(const Wine& wine) {
  const char* path = getenv("PATH");
  const char* home = getenv("HOME");
  // Wine makes its server's socket folder under TMPDIR, and writes under HOME: the run's
  // own keep both in its scratch folder (scripts/own-wine.sh), as they keep its overrides.
  const char* temporary = getenv("TMPDIR");
  const char* overrides = getenv("WINEDLLOVERRIDES");
  return support::Variables{
      {"TMPDIR", temporary ? temporary : "/tmp"},
      {"WINEPREFIX", wine.prefix},
      {"WINEDEBUG", "-all"},
      {"WINEDLLOVERRIDES", overrides ? overrides : "mscoree,mshtml=;winemenubuilder.exe=d"},
      {"LANG", "C.UTF-8"},
      {"TZ", "UTC"},
      {"PATH", path ? path : "/usr/bin:/bin"},
      {"HOME", home ? home : "/"}};
}

void copyPrograms(const Wine& wine, const std::string& directory) {
  for (const char* name : {"bkstart.exe", "bkreport.exe", "console_dump.exe", "hold_file.exe",
                           "start_exactly.exe", "faked_owner.exe"}) {
    fs::copy_file(fs::path(wine.binDirectory) / name, fs::path(directory) / name,
                  fs::copy_options::overwrite_existing);
  }
}

namespace {

void link(const fs::path& at, const std::string& target) {
  // Removing a symbolic link leaves its target folder alone. The error code keeps a failed removal
  // from throwing here; if something still stands at `at`, creating the link throws instead.
  std::error_code ignored;
  fs::remove(at, ignored);
  fs::create_directory_symlink(target, at);
}

}  // namespace

void mapBackupFolder(const Wine& wine, const std::string& directory) {
  link(fs::path(wine.prefix) / "drive_c" / "BACKUP", directory);
}

// Wine takes its drive letters from the links in dosdevices, so the link's name is the drive
// itself.
void mapDriveD(const Wine& wine, const std::string& directory) {
  link(fs::path(wine.prefix) / "dosdevices" / "d:", directory);
}

support::RunOutcome runCmd(const Wine& wine, const std::string& directory,
                           const std::string& command, const support::Variables& extra) {
  support::Variables variables = wineVariables(wine);
  // Entries in `extra` win over the defaults of the same name.
  for (const auto& [name, value] : extra) variables[name] = value;
  return support::runCommand({"/usr/bin/wine", "cmd", "/c", command}, directory, variables, 60);
}

// The batch file is written through the host path but started through C:\BACKUP, so
// mapBackupFolder must already have linked that same folder.
support::RunOutcome runNightly(const Wine& wine, const std::string& backup,
                               const std::string& batch) {
  writeFile(backup + "/nightly.bat", batch);
  return runCmd(wine, backup, R"(C:\BACKUP\nightly.bat)", {{"KESTREL_EXIT_STATUS", "1"}});
}

// Without the cache the file is read afresh, so a batch file can move the clock mid-run by
// rewriting it.
support::Variables fakeClockFrom(const std::string& clockFile) {
  return support::Variables{{"LD_PRELOAD", support::fakeClockLibrary()},
                            {"FAKETIME_TIMESTAMP_FILE", clockFile},
                            {"FAKETIME_NO_CACHE", "1"},
                            // File times stay the file system's, as the run's start does.
                            {"NO_FAKE_STAT", "1"}};
}

// Wine's Z: is the host's root, so `path` must be absolute: /tmp/a becomes Z:\tmp\a.
std::string windowsPathOf(const std::string& path) {
  std::string windows = "Z:" + path;
  for (char& character : windows) {
    if (character == '/') character = '\\';
  }
  return windows;
}

std::string fileContent(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Keeps an absent file distinct from an empty one, which gives "".
  if (!in) return "(missing)";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace windows
}  // namespace kestrel
