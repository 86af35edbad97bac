#include <windows.h>

#include "common/platform.h"
#include "platform/hosted/display.h"
#include "platform/windows/host.h"

namespace kestrel {
namespace platform {
namespace {

bool toneSounded = false;

// Beep holds its caller for the tone's length; the program goes on meanwhile, as the
// PC's timer plays it.
DWORD WINAPI playTone(void* /*unused*/) {
  Beep(toneHertz(), kToneMilliseconds);
  return 0;
}

}  // namespace

uint32_t toneHertz() { return (kTimerInputHertz + kToneDivisor / 2) / kToneDivisor; }

uint32_t toneWaitMilliseconds(uint8_t ticks, bool sounded) {
  if (!sounded) return 0;
  return static_cast<uint32_t>(
      (uint64_t{ticks} * kTimerCountsPerTick * 1000 + kTimerInputHertz / 2) / kTimerInputHertz);
}

bool queueTone() {
  if (!displaySoundsTone()) return true;
  const HANDLE player = CreateThread(nullptr, 0, playTone, nullptr, 0, nullptr);
  if (player == nullptr) return false;
  CloseHandle(player);
  toneSounded = true;
  return true;
}

void waitForTone(uint8_t ticks) { Sleep(toneWaitMilliseconds(ticks, toneSounded)); }

}  // namespace platform
}  // namespace kestrel
