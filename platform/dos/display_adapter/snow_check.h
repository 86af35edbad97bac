#ifndef KESTREL_PLATFORM_DOS_DISPLAY_ADAPTER_SNOW_CHECK_H_
#define KESTREL_PLATFORM_DOS_DISPLAY_ADAPTER_SNOW_CHECK_H_

// Whether display writes wait for the retrace, so that a plain colour graphics adapter
// shows no snow.

#include <stdint.h>

namespace kestrel {
namespace platform {

enum class SnowCheckSetting : uint8_t { kOn, kOff, kByAdapter };

// From the value of CGASNOWCHK, null when it is not set: T or Y turns the check on,
// F or N off, in either case; anything else leaves it to the adapter.
SnowCheckSetting snowCheckSetting(const char* value);

// Only the 80-column colour text modes of a plain colour graphics adapter snow;
// `enhancedAdapter` is an EGA, VGA or MCGA, which never do.
bool waitsForRetrace(SnowCheckSetting setting, uint8_t mode, bool enhancedAdapter);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_DOS_DISPLAY_ADAPTER_SNOW_CHECK_H_
