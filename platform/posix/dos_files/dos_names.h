#ifndef KESTREL_PLATFORM_POSIX_DOS_FILES_DOS_NAMES_H_
#define KESTREL_PLATFORM_POSIX_DOS_FILES_DOS_NAMES_H_

#include <sys/stat.h>

#include <optional>
#include <string>

#include "common/platform.h"

namespace kestrel {
namespace platform {

// Where on the host a DOS name points.
struct HostName {
  // Every component spelt as the host spells it; relative to the current directory
  // (starting ".") when the name starts there, so that no absolute path is ever made up.
  std::string directory;
  std::string file;  // the host's spelling if the file exists, else the name as given;
                     // empty when the DOS name ends in a separator or a bare drive
  std::optional<struct stat> found;  // the file's status, when finding it showed that
  bool fileUnchecked = false;        // spelt as given without looking (FileLookup::kLeftToOpen)
  // The file's type as its directory's listing gave it (a dirent DT_ value); DT_UNKNOWN
  // when the file was not found by reading the directory.
  unsigned char listedType = 0;
  std::string path() const;  // what the host is handed
};

enum class FileLookup : uint8_t {
  kLookedUp,
  // In a directory not read yet, the file is spelt as given without looking: the open
  // that follows tells whether it is there, and respellFile looks when it is not.
  kLeftToOpen,
};

// Finds the host file a DOS name means. Drive X: is the directory in KESTREL_DRIVE_X;
// each component matches an existing entry without regard to the case of a-z.
DosStatus resolveDosName(const char* name, HostName* host,
                         FileLookup lookup = FileLookup::kLookedUp);

// Looks for a file left unchecked that the host did not find as given; `respelt` when
// another spelling of it is there.
DosStatus respellFile(HostName* host, bool* respelt);

// A process's directory changes only by its own chdir, which the programs never make, so
// what was read of it stays. For a process that does change it (the tests).
void forgetCurrentDirectory();

// Makes a file just created findable without reading its directory again.
void rememberCreatedFile(const HostName& host);

// A file just removed is looked for afresh.
void forgetRemovedFile(const HostName& host);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_DOS_FILES_DOS_NAMES_H_
