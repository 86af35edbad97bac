// What /proc tells, on arbitrary bytes: the command line taken apart into its
// arguments, the fields of /proc/PID/stat behind a name that may hold anything, and the
// boot time of /proc/stat. Input: the bytes of all three at once.

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "platform/posix/process/proc_files.h"

namespace kestrel {
namespace fuzz {

int fuzzOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The arguments, each ended by a zero byte again, give back the command line (whose
  // last argument's zero may be missing).
  std::string joined;
  for (std::string_view argument : platform::argumentsOf(bytes)) {
    check(argument.find('\0') == std::string_view::npos, "an argument holds a zero byte");
    joined.append(argument.data(), argument.size());
    joined.push_back('\0');
  }
  std::string whole(bytes);
  if (!whole.empty() && whole.back() != '\0') whole.push_back('\0');
  check(joined == whole || (whole.empty() && joined.empty()), "the arguments lose bytes");

  const std::optional<platform::ProcessStat> stat = platform::processStatOf(bytes);
  check(!stat || bytes.rfind(')') != std::string_view::npos, "a stat line without its name read");
  check(!stat || stat->parent >= 0 || bytes.size() > 40, "a parent from nowhere");

  const std::optional<int64_t> booted = platform::bootTimeOf(bytes);
  check(!booted || bytes.find("btime") != std::string_view::npos, "a boot time without btime");
  return 0;
}

}  // namespace fuzz
}  // namespace kestrel
