#ifndef KESTREL_PLATFORM_POSIX_DOS_NAMES_H_
#define KESTREL_PLATFORM_POSIX_DOS_NAMES_H_

#include <sys/stat.h>

#include <optional>
#include <string>

#include "common/platform.h"

namespace kestrel {
namespace platform {

// Where on the host a DOS name points.
struct HostName {
  std::string directory;  // absolute; every component spelt as the host spells it
  std::string file;       // the host's spelling if the file exists, else the name as given;
                          // empty when the DOS name ends in a separator or a bare drive
  std::optional<struct stat> found;  // the file's status, when finding it showed that
  std::string path() const;
};

// Finds the host file a DOS name means. Drive X: is the directory in KESTREL_DRIVE_X;
// each component matches an existing entry without regard to the case of a-z.
DosStatus resolveDosName(const char* name, HostName* host);

// Makes a file just created findable without reading its directory again.
void rememberCreatedFile(const HostName& host);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_DOS_NAMES_H_
