#include "platform/hosted/display.h"

#include "common/platform.h"
#include "platform/posix/screen/environment.h"
#include "platform/posix/screen/open.h"

namespace kestrel {
namespace platform {

// The display calls of platform.h are platform/hosted's; the displays are Linux's own.
OpenedDisplay openHostDisplay(ScreenUse use) { return openDisplay(currentEnvironment(), use); }

}  // namespace platform
}  // namespace kestrel
