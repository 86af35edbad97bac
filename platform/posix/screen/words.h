#ifndef KESTREL_PLATFORM_POSIX_SCREEN_WORDS_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_WORDS_H_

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

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_WORDS_H_
