#ifndef KESTREL_TESTS_FAULTS_SUPPORT_SANDBOX_H_
#define KESTREL_TESTS_FAULTS_SUPPORT_SANDBOX_H_

#include <map>
#include <optional>
#include <string>

#include "tests/support/program_run.h"

namespace kestrel {
namespace faults {

// A fresh temporary tree for one run: the work directory `w` (the program's current
// directory), the screen image in `s`, and an empty sibling `sibling` that nothing may
// write into. Removed again when the sandbox goes.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  bool ready() const { return !root_.empty(); }
  const std::string& root() const { return root_; }
  std::string work() const { return root_ + "/w"; }
  std::string screenPath() const { return root_ + "/s/screen.img"; }
  std::string sibling() const { return root_ + "/sibling"; }
  std::string path(const std::string& name) const { return work() + "/" + name; }

  // `name` may hold directories below the work directory; they are made as needed.
  void put(const std::string& name, const std::string& bytes) const;
  void makeDirectory(const std::string& name) const;
  std::optional<std::string> contents(const std::string& name) const;

  // Every entry below the root with what it is and holds: the fingerprint of the tree.
  std::map<std::string, std::string> snapshot() const;

  // The environment the programs get: the screen image and the drives C and D.
  support::Variables variables(bool withScreen = true) const;

 private:
  std::string root_;
};

// A regular file's bytes; nothing for anything else, which might never end.
std::optional<std::string> fileContents(const std::string& path);

}  // namespace faults
}  // namespace kestrel

#endif  // KESTREL_TESTS_FAULTS_SUPPORT_SANDBOX_H_
