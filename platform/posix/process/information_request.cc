#include "platform/posix/process/information_request.h"

#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "platform/posix/process/proc_files.h"

namespace kestrel {
namespace platform {
namespace {

std::string usageOf(std::string_view programName, std::string_view purpose) {
  std::string usage = "Usage: " + std::string(programName) + " [-h | --help | --version]\n";
  usage += purpose;
  usage += "It takes no other arguments and ignores any it is given. See " +
           std::string(programName) + "(1).\n";
  return usage;
}

std::string versionOf(std::string_view programName) {
  return std::string(programName) + " (KESTREL) " KESTREL_VERSION "\n";
}

// main() is shared with DOS, where it is given no arguments, so it takes none; the
// command line is taken here instead, as glibc hands main's arguments to the functions
// of .init_array as well. They are kept as /proc/self/cmdline spells them.
std::string* keptCommandLine = nullptr;

void keepCommandLine(int count, char** arguments, char**) {
  static std::string kept;
  for (int i = 0; i < count && arguments[i] != nullptr; ++i) {
    kept.append(arguments[i]);
    kept.push_back('\0');
  }
  keptCommandLine = &kept;
}

[[gnu::section(".init_array"), gnu::used]] void (*const keepAtStart)(int, char**,
                                                                     char**) = keepCommandLine;

// Where the C library passed nothing, the kernel's copy.
std::string ownCommandLine() {
  if (keptCommandLine != nullptr && !keptCommandLine->empty()) return *keptCommandLine;
  return readProcFile("/proc/self/cmdline").value_or("");
}

void writeAll(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t written = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

}  // namespace

InformationRequest informationRequestOf(std::string_view commandLine) {
  const std::vector<std::string_view> arguments = argumentsOf(commandLine);
  for (size_t i = 1; i < arguments.size(); ++i) {  // the program's name first
    if (arguments[i] == "--help" || arguments[i] == "-h") return InformationRequest::kUsage;
    if (arguments[i] == "--version") return InformationRequest::kVersion;
  }
  return InformationRequest::kNone;
}

std::string answerTo(InformationRequest request, std::string_view programName,
                     std::string_view purpose) {
  switch (request) {
    case InformationRequest::kUsage:
      return usageOf(programName, purpose);
    case InformationRequest::kVersion:
      return versionOf(programName);
    case InformationRequest::kNone:
      break;
  }
  return "";
}

// The name the program was started by: through the loader, or a link of another name,
// the executable's own name would not be the command the person typed.
std::string nameInvoked(std::string_view commandLine) {
  const std::vector<std::string_view> arguments = argumentsOf(commandLine);
  if (!arguments.empty() && !baseName(arguments[0]).empty()) {
    return std::string(baseName(arguments[0]));
  }
  return executableBaseName("/proc/self/exe");
}

void answerInformationRequest(std::string_view purpose) {
  const std::string commandLine = ownCommandLine();
  const InformationRequest request = informationRequestOf(commandLine);
  if (request == InformationRequest::kNone) return;
  writeAll(answerTo(request, nameInvoked(commandLine), purpose));
  exit(0);  // as every end of the program: see endProgram
}

}  // namespace platform
}  // namespace kestrel
