#ifndef KESTREL_PLATFORM_DOS_SPEAKER_H_
#define KESTREL_PLATFORM_DOS_SPEAKER_H_

namespace kestrel {
namespace platform {

// Lets the tones still queued play out; the timer interrupt then has its own rate and
// handler back and the speaker is silent.
void finishTones();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_DOS_SPEAKER_H_
