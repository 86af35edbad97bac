/*
 * Keeps one temporary directory for the life of the process and writes files into it. The path is
 * held in a function-local static, and its being non-empty marks the directory as made, so
 * entering again does nothing. Entering must come before the first write, which builds its file
 * name from that path.
 */
#include "fuzz/scratch_file.h"

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "fuzz/fuzz_input.h"

namespace kestrel {
namespace fuzz {
namespace {

std::string& scratchDirectory() {
  static std::string directory;
  return directory;
}

void removeScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(scratchDirectory(), ignored);
}

}  // namespace

void enterScratchDirectory() {
  if (!scratchDirectory().empty()) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "kestrel-fuzz-XXXXXX");
  // mkdtemp replaces the X's in place, so from here on `pattern` holds the real directory name.
  check(mkdtemp(pattern.data()) != nullptr, "a scratch directory can be made");
  // A drive letter, not a change of directory: the fuzzer reads its inputs by relative paths.
  check(setenv("KESTREL_DRIVE_F", pattern.c_str(), 1) == 0, "the scratch drive can be mapped");
  scratchDirectory() = pattern;
  // The static string was built before this registration, so at exit the handler runs before the
  // string is destroyed.
  atexit(removeScratchDirectory);
}

void writeScratchFile(const char* name, const uint8_t* bytes, size_t size) {
  FILE* file = fopen((scratchDirectory() + "/" + name).c_str(), "wb");
  check(file != nullptr, "the scratch file can be created");
  check(size == 0 || fwrite(bytes, 1, size, file) == size, "the scratch file takes the bytes");
  check(fclose(file) == 0, "the scratch file closes");
}

}  // namespace fuzz
}  // namespace kestrel
