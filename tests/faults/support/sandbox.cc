/*
 * Builds and removes the temporary tree a test runs in, and reads back what a run left there. The
 * constructor makes the root with its three directories, and the other methods derive their paths
 * from that root. snapshot() walks the whole tree and turns each entry into a text, so two maps
 * taken before and after a run can simply be compared.
 */
#include "tests/faults/support/sandbox.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace faults {
namespace fs = std::filesystem;

namespace {

// Uses the status of the entry itself, so a link is recorded by its target and not by what it
// leads to. Only a regular file is read; one that cannot be read becomes "file ?".
std::string describe(const fs::directory_entry& entry) {
  std::error_code error;
  const fs::file_status status = entry.symlink_status(error);
  if (fs::is_symlink(status)) return "link " + fs::read_symlink(entry.path(), error).string();
  if (fs::is_directory(status)) return "dir";
  if (fs::is_fifo(status)) return "fifo";
  if (fs::is_socket(status)) return "socket";
  if (!fs::is_regular_file(status)) return "other";
  return "file " + fileContents(entry.path().string()).value_or("?");
}

}  // namespace

std::optional<std::string> fileContents(const std::string& path) {
  struct stat info;
  // Checked before opening, because opening a FIFO for reading would wait for a writer. stat
  // follows links, so a link to a regular file gives that file's bytes.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

Sandbox::Sandbox() {
  root_ = support::makeTemporaryDirectory("kestrel_faults");
  if (root_.empty()) return;
  for (const char* sub : {"/w", "/s", "/sibling"}) mkdir((root_ + sub).c_str(), 0755);
}

Sandbox::~Sandbox() {
  if (root_.empty()) return;
  std::error_code error;
  // A test may have taken rights away from the root, and without them its entries could not be
  // removed. The error codes keep the destructor from throwing.
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(root_, error);
}

void Sandbox::put(const std::string& name, const std::string& bytes) const {
  std::error_code error;
  fs::create_directories(fs::path(path(name)).parent_path(), error);
  // The temporary stream closes at the end of the statement, so the bytes are written out when put
  // returns.
  std::ofstream(path(name), std::ios::binary) << bytes;
}

void Sandbox::makeDirectory(const std::string& name) const {
  std::error_code error;
  fs::create_directories(path(name), error);
}

std::optional<std::string> Sandbox::contents(const std::string& name) const {
  return fileContents(path(name));
}

std::map<std::string, std::string> Sandbox::snapshot() const {
  std::map<std::string, std::string> entries;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root_, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // Keys are relative to the root, such as "/w/ERRLIST.TMP".
    entries[it->path().string().substr(root_.size())] = describe(*it);
  }
  return entries;
}

support::Variables Sandbox::variables(bool withScreen) const {
  support::Variables variables = {
      {"TZ", "UTC"},
      {"KESTREL_DRIVE_C", work()},
      {"KESTREL_DRIVE_D", work() + "/D"},
  };
  if (withScreen) variables["KESTREL_SCREEN"] = screenPath();
  return variables;
}

}  // namespace faults
}  // namespace kestrel
