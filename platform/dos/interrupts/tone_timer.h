#ifndef KESTREL_PLATFORM_DOS_INTERRUPTS_TONE_TIMER_H_
#define KESTREL_PLATFORM_DOS_INTERRUPTS_TONE_TIMER_H_

// The timer interrupt handler that plays queued tones (tone_timer.S), and its state.
// The queue is a ring of kToneQueueLength tones at the near address `toneQueue`; the
// handler takes tones from its head, the program adds them behind.

#include <stdint.h>

#include "platform/dos/interrupts/interrupt_vectors.h"

extern "C" {
struct Tone {
  uint16_t divisor;    // of PIT channel 2
  uint16_t fastTicks;  // of the sped-up system timer
};

void toneTimerHandler();

extern kestrel::platform::FarPointer oldTimerHandler;
extern volatile uint16_t toneQueue;
extern volatile uint16_t toneTicksLeft;
extern volatile uint8_t toneQueueHead;
extern volatile uint8_t toneQueueCount;
extern volatile uint8_t toneFastTickPhase;
extern volatile uint8_t toneIdleClockTicks;
extern volatile uint8_t toneTimerActive;  // the handler is installed
}

namespace kestrel {
namespace platform {

constexpr uint8_t kToneQueueLength = 32;  // the handler's index mask is 31

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_DOS_INTERRUPTS_TONE_TIMER_H_
