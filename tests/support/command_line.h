#ifndef KESTREL_TESTS_SUPPORT_COMMAND_LINE_H_
#define KESTREL_TESTS_SUPPORT_COMMAND_LINE_H_

#include <string>
#include <vector>

namespace kestrel {
namespace support {

// A command line as /proc/PID/cmdline holds it: every argument ended by a zero byte.
inline std::string commandLine(const std::vector<std::string>& arguments) {
  std::string bytes;
  for (const std::string& argument : arguments) {
    bytes += argument;
    bytes.push_back('\0');
  }
  return bytes;
}

}  // namespace support
}  // namespace kestrel

#endif  // KESTREL_TESTS_SUPPORT_COMMAND_LINE_H_
