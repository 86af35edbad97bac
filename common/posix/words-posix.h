#ifndef KESTREL_COMMON_POSIX_WORDS_POSIX_H_
#define KESTREL_COMMON_POSIX_WORDS_POSIX_H_

// Reading blank-separated fields without the stream library, whose locale machinery
// would be most of a program's size and start-up.

#include <optional>
#include <string_view>
#include <vector>

namespace kestrel {
namespace platform {

std::vector<std::string_view> wordsOf(std::string_view text);

// The word as a whole number, optionally signed; nothing unless every byte fits.
std::optional<long long> wholeNumberOf(std::string_view word);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_COMMON_POSIX_WORDS_POSIX_H_
