#ifndef KESTREL_PLATFORM_POSIX_PROCESS_INFORMATION_REQUEST_H_
#define KESTREL_PLATFORM_POSIX_PROCESS_INFORMATION_REQUEST_H_

// --help and --version on Linux: the one use the programs make of their arguments.

#include <string>
#include <string_view>

namespace kestrel {
namespace platform {

enum class InformationRequest { kNone, kUsage, kVersion };

// What a command line (as /proc/self/cmdline holds it: every argument ended by a zero
// byte) asks for: --help or --version, whichever comes first. Nothing for any other
// command line, whose arguments the program ignores.
InformationRequest informationRequestOf(std::string_view commandLine);

// The text that answers a request to the program named `programName`, which is for
// `purpose`.
std::string answerTo(InformationRequest request, std::string_view programName,
                     std::string_view purpose);

// Prints the answer to this process's own command line, if it asks for one, and ends
// the process with status 0; returns otherwise.
void answerInformationRequest(std::string_view purpose);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_PROCESS_INFORMATION_REQUEST_H_
