#include "common/platform.h"
#include "platform/dos/host.h"
#include "platform/dos/interrupts/interrupt_vectors.h"
#include "platform/dos/interrupts/tone_timer.h"
#include "platform/dos/machine/bios_data.h"
#include "platform/dos/machine/cpu.h"
#include "platform/dos/machine/far_memory.h"

namespace kestrel {
namespace platform {
namespace {

constexpr uint8_t kTimerInterrupt = 0x08;
constexpr uint16_t kPitChannel0 = 0x40;
constexpr uint16_t kPitControl = 0x43;
constexpr uint8_t kChannel0SquareWave = 0x36;      // low byte, then high byte
constexpr uint16_t kFastTimerDivisor = 2048;       // 582.6 Hz: 32 times the normal rate
constexpr Tone kReportTone = {kToneDivisor, 144};  // 144 fast ticks: 0.247 s

Tone* queueEntries() { return reinterpret_cast<Tone*>(static_cast<uintptr_t>(toneQueue)); }

bool haveQueue() {
  if (toneQueue != 0) return true;
  void* entries = allocateMemory(kToneQueueLength * sizeof(Tone));
  if (entries == nullptr) return false;
  toneQueue = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(entries));
  return true;
}

// With interrupts off from the vector to the divisor, no tick can meet the new
// handler at the old rate or the old handler at the new one.
void speedUpTimer() {
  oldTimerHandler = interruptVector(kTimerInterrupt);
  toneFastTickPhase = 0;
  toneIdleClockTicks = 0;
  interruptsOff();
  writeVectorDirectly(kTimerInterrupt, ownHandler(toneTimerHandler));
  writePort(kPitControl, kChannel0SquareWave);
  writePort(kPitChannel0, static_cast<uint8_t>(kFastTimerDivisor));
  writePort(kPitChannel0, static_cast<uint8_t>(kFastTimerDivisor >> 8));
  toneTimerActive = 1;
  interruptsOn();
}

}  // namespace

bool queueTone() {
  if (!haveQueue()) return false;
  // A full queue only drains while the handler is installed, so this wait ends.
  while (toneQueueCount == kToneQueueLength) waitForInterrupt();
  interruptsOff();
  uint8_t tail = static_cast<uint8_t>((toneQueueHead + toneQueueCount) % kToneQueueLength);
  queueEntries()[tail] = kReportTone;
  ++toneQueueCount;
  toneIdleClockTicks = 0;
  bool active = toneTimerActive != 0;
  interruptsOn();
  if (!active) speedUpTimer();
  return true;
}

// Counting changes rather than comparing counts keeps the wait right across midnight,
// where the count starts again at 0.
void waitForTone(uint8_t ticks) {
  uint16_t last = peekWord(kBiosDataSegment, kTimerTicks);
  for (uint8_t seen = 0; seen < ticks;) {
    uint16_t now = peekWord(kBiosDataSegment, kTimerTicks);
    if (now == last) {
      waitForInterrupt();
      continue;
    }
    last = now;
    ++seen;
  }
}

void finishTones() {
  while (toneTimerActive) waitForInterrupt();
}

}  // namespace platform
}  // namespace kestrel
