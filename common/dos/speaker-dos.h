#ifndef KESTREL_COMMON_DOS_SPEAKER_DOS_H_
#define KESTREL_COMMON_DOS_SPEAKER_DOS_H_

namespace kestrel {
namespace platform {

// Lets the tones still queued play out; the timer interrupt then has its own rate and
// handler back and the speaker is silent.
void finishTones();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_COMMON_DOS_SPEAKER_DOS_H_
