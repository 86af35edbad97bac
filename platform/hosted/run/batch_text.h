#ifndef KESTREL_PLATFORM_HOSTED_RUN_BATCH_TEXT_H_
#define KESTREL_PLATFORM_HOSTED_RUN_BATCH_TEXT_H_

// What a script's text says of the run, for telling the batch file from the scripts
// around it: a batch file runs bkstart; a helper script, a settings file or a runner
// that starts the batch file does not.

#include <stddef.h>

#include <string_view>

namespace kestrel {
namespace platform {

// How the host's shell takes a script apart into words.
enum class ScriptSyntax : unsigned char {
  kPosixShell,  // words between blanks and shell punctuation; "#" starts a comment
  kCmd,         // cmd.exe's: any case, "rem" and "::" lines are comments, ".exe" optional
};

// More than any batch file holds: a longer file is looked at only this far.
constexpr size_t kLongestScriptLooked = 1 << 20;

// Whether a word of `text`, outside a comment, is bkstart or a path that ends in it:
// as the command, or as what a wrapper (timeout, flock, a helper script) is to run.
bool runsBkstart(std::string_view text, ScriptSyntax syntax);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_HOSTED_RUN_BATCH_TEXT_H_
