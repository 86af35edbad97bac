#ifndef KESTREL_PLATFORM_POSIX_HOST_H_
#define KESTREL_PLATFORM_POSIX_HOST_H_

// What the parts of the POSIX layer ask of each other beyond platform.h.

#include <stdint.h>

#include <memory>
#include <string>

#include "common/platform.h"
#include "platform/hosted/program_end.h"
#include "platform/posix/process/batch_shells.h"

namespace kestrel {
namespace platform {

// ---- The batch run --------------------------------------------------------------

// Looked for once, at the first call, after the display is chosen.
const BatchRun& batchRun();

// ---- Files ----------------------------------------------------------------------

// A handle for a descriptor opened for reading by other means than openFile; the
// descriptor is closed when none can be given.
DosStatus handleForOpenedFile(int descriptor, uint16_t* handle);

// ---- Program ----------------------------------------------------------------------

// What the program's end (platform/hosted/program_end.h) asks of Linux, writing to
// `output` and `errors`, the metrics files in `metricsFolder`, or where the context's
// KESTREL_METRICS_DIR names (outcome/host_end.cc).
std::unique_ptr<HostEnd> posixEnd(int output, int errors, std::string metricsFolder = "",
                                  bool processesUnreadable = false);

// ---- Keyboard break -------------------------------------------------------------

// Ctrl-Break on a terminal is Ctrl-C: from now on SIGINT only notes a break request,
// which takeBreakRequest takes; so do SIGTERM and SIGHUP, unless they were ignored.
void installBreakHandler();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_HOST_H_
