#include <errno.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "common/platform.h"
#include "platform/hosted/display.h"

namespace kestrel {
namespace platform {
namespace {

constexpr long long kNanosecondsPerSecond = 1000000000;
// A wait interrupted more often than this gives up the rest: a stream of signals
// must not hold the program.
constexpr int kMostInterruptions = 64;

timespec durationOfClockTicks(uint8_t ticks) {
  const long long nanoseconds = ticks * static_cast<long long>(kTimerCountsPerTick) *
                                kNanosecondsPerSecond / kTimerInputHertz;
  return timespec{static_cast<time_t>(nanoseconds / kNanosecondsPerSecond),
                  static_cast<long>(nanoseconds % kNanosecondsPerSecond)};
}

// Straight to the kernel: a clock faked in the C library (frozen, or running fast or
// slow) must neither stop the wait from ending nor shorten it.
void sleepRealTime(timespec duration) {
  timespec left = duration;
  for (int interruptions = 0; interruptions <= kMostInterruptions; ++interruptions) {
    timespec remaining{};
    if (syscall(SYS_clock_nanosleep, CLOCK_MONOTONIC, 0, &left, &remaining) == 0) return;
    if (errno != EINTR) return;
    left = remaining;
  }
}

// Whether a tone was sounded at all: the plain rows of a cron mail have no tone, and
// the program need not wait for one to finish.
bool toneHeard = false;

}  // namespace

// The tone goes to the display's own sound (console tone, terminal bell), which needs no
// queue of ours.
bool queueTone() {
  toneHeard = displaySoundsTone() || toneHeard;
  return true;
}

void waitForTone(uint8_t ticks) {
  if (!toneHeard) return;
  sleepRealTime(durationOfClockTicks(ticks));
}

}  // namespace platform
}  // namespace kestrel
