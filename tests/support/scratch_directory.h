/*
 * Gives file tests a directory of their own and undoes what they change in the process. SetUp
 * records the old current directory and moves into the new one; the helpers take paths relative to
 * root_. mapDrive notes a variable's old value before changing it, and TearDown plays those notes
 * back. Both the current directory and the environment belong to the whole process, so tests
 * sharing it depend on that restoring.
 */
#ifndef KESTREL_TESTS_SUPPORT_SCRATCH_DIRECTORY_H_
#define KESTREL_TESTS_SUPPORT_SCRATCH_DIRECTORY_H_

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/platform.h"
#include "platform/posix/dos_files/dos_names.h"
#include "tests/support/dos_status_printing.h"
#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace platform {

// A fresh directory for each test, made the current one. The current directory and any
// drive variable a test sets are put back afterwards.
class ScratchDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousDirectory_ = std::filesystem::current_path();
    root_ = support::makeTemporaryDirectory("kestrel-files");
    ASSERT_FALSE(root_.empty());
    std::filesystem::current_path(root_);
    // Called after every change of the current directory, here and in TearDown, so that nothing
    // remembered from the previous one is used.
    forgetCurrentDirectory();
  }

  void TearDown() override {
    // Left before remove_all, so that the process does not stay in a directory that is gone.
    std::filesystem::current_path(previousDirectory_);
    forgetCurrentDirectory();
    std::filesystem::remove_all(root_);
    // Newest first, so the oldest value wins: if C was unset and a test maps it to a and then b,
    // this sets a again and then unsets it.
    for (auto saved = savedVariables_.rbegin(); saved != savedVariables_.rend(); ++saved) {
      if (saved->second) {
        setenv(saved->first.c_str(), saved->second->c_str(), 1);
      } else {
        unsetenv(saved->first.c_str());
      }
    }
  }

  std::string hostPath(const std::string& relative) const { return root_ + "/" + relative; }

  void makeFile(const std::string& relative, const std::string& content = "") {
    std::ofstream(hostPath(relative), std::ios::binary) << content;
  }

  void makeDirectory(const std::string& relative) {
    std::filesystem::create_directories(hostPath(relative));
  }

  std::string contentOf(const std::string& relative) const {
    std::ifstream in(hostPath(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // `directory` empty leaves the drive unmapped.
  void mapDrive(char letter, const std::string& directory) {
    std::string variable = std::string("KESTREL_DRIVE_") + letter;
    const char* previous = getenv(variable.c_str());
    // Copied before the calls below, which may invalidate the pointer from getenv.
    savedVariables_.emplace_back(variable,
                                 previous ? std::optional<std::string>(previous) : std::nullopt);
    if (directory.empty()) {
      unsetenv(variable.c_str());
    } else {
      setenv(variable.c_str(), directory.c_str(), 1);
    }
  }

  std::string root_;

 private:
  std::filesystem::path previousDirectory_;
  // An empty optional means the variable was unset, as distinct from set to an empty text.
  std::vector<std::pair<std::string, std::optional<std::string>>> savedVariables_;
};

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_TESTS_SUPPORT_SCRATCH_DIRECTORY_H_
