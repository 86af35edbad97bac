/*
 * Turns the user's setting, the video mode and the kind of adapter into one answer: whether a
 * display write waits for the retrace.
 */
#include "platform/dos/display_adapter/snow_check.h"

namespace kestrel {
namespace platform {

SnowCheckSetting snowCheckSetting(const char* value) {
  if (value == nullptr) return SnowCheckSetting::kByAdapter;
  switch (value[0]) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
      return SnowCheckSetting::kOn;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
      return SnowCheckSetting::kOff;
    default:
      return SnowCheckSetting::kByAdapter;
  }
}

bool waitsForRetrace(SnowCheckSetting setting, uint8_t mode, bool enhancedAdapter) {
  // Tested before the setting, so that even kOn cannot bring waits to the monochrome or 40-column
  // modes.
  if (mode != 2 && mode != 3) return false;
  switch (setting) {
    case SnowCheckSetting::kOn:
      return true;
    case SnowCheckSetting::kOff:
      return false;
    case SnowCheckSetting::kByAdapter:
      break;
  }
  return !enhancedAdapter;
}

}  // namespace platform
}  // namespace kestrel
