#ifndef KESTREL_PLATFORM_HOSTED_PENDING_FILE_H_
#define KESTREL_PLATFORM_HOSTED_PENDING_FILE_H_

// A file written under platform.h's rule: made anew beside the old one and put at its
// name when its handle is closed, so that a reader finds the old file or the whole new
// one. One opened for writing holds what the old one held until it is cut at its start,
// or until something reads, writes or sizes past its start: the old file stays open for
// reading until its bytes are copied in, or are no longer needed.
//
// `Host` gives the few calls this takes of the host:
//   File, and none():     an open file of the host's, and no file;
//   Replacement:          what the new file needs to be put in its place;
//   copyAll(from, to):    the old file's bytes into the new one, false when they fail;
//   close(file):          lets go of a file only read;
//   complete(file, r):    closes the new file and puts it in place, false when it fails;
//   abandon(file, r):     closes the new file and takes it away;
//   lastFailure():        the failure the last call that failed gave.

#include "common/platform.h"

namespace kestrel {
namespace platform {

template <typename Host>
class PendingFile {
 public:
  using File = typename Host::File;
  using Replacement = typename Host::Replacement;

  PendingFile(Replacement replacement, File original)
      : replacement_(static_cast<Replacement&&>(replacement)), original_(original) {}

  // The old file's bytes, copied into `written` before anything reads past its start:
  // not at all when the first thing done is to cut it at its start.
  DosStatus settle(File written, bool cutAtStart) {
    if (original_ == Host::none()) return DosStatus::success();
    const File original = original_;
    original_ = Host::none();
    const bool copied = cutAtStart || Host::copyAll(original, written);
    const DosStatus settled = copied ? DosStatus::success() : Host::lastFailure();
    Host::close(original);
    return settled;
  }

  // `written` closes: it goes to its name whole, or, where its old bytes could not be
  // settled or it could not be put in place, it is taken away and the old file stays.
  DosStatus close(File written) {
    const DosStatus settled = settle(written, false);
    if (!settled.ok()) {
      Host::abandon(written, &replacement_);
      return settled;
    }
    return Host::complete(written, &replacement_) ? DosStatus::success() : Host::lastFailure();
  }

  // `written` could not even be kept: both files let go of, the new one taken away.
  void drop(File written) {
    if (original_ != Host::none()) Host::close(original_);
    original_ = Host::none();
    Host::abandon(written, &replacement_);
  }

 private:
  Replacement replacement_;
  File original_;
};

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_HOSTED_PENDING_FILE_H_
