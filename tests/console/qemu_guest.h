#ifndef KESTREL_TESTS_CONSOLE_QEMU_GUEST_H_
#define KESTREL_TESTS_CONSOLE_QEMU_GUEST_H_

// One boot of the console test's guest under qemu-system-x86_64: the batch name typed
// on the guest's keyboard once its shell is up, the files it sends back over its serial
// line, and what its PC speaker played.

#include <map>
#include <string>
#include <vector>

namespace kestrel {
namespace console {

struct GuestMachine {
  std::string kernel;
  std::string initrd;
  bool kvm;  // else TCG
};

struct GuestBoot {
  std::string vgaMode;    // the kernel's vga= argument
  std::string font;       // a font file of the guest's, without .psf.gz
  std::string directory;  // for the serial line, the monitor and the sound
};

struct GuestRun {
  std::string problem;  // empty when the guest sent everything
  std::map<std::string, std::string> files;
  std::vector<int16_t> speaker;  // one channel of what the speaker played
  unsigned speakerRate = 0;      // samples a second
  double bootSeconds = 0;        // until the shell's prompt
  double seconds = 0;            // until the guest was off
};

// Whether this machine can run qemu-system-x86_64, and with KVM.
bool haveQemu();
bool kvmUsable();

GuestRun runGuest(const GuestMachine& machine, const GuestBoot& boot);

}  // namespace console
}  // namespace kestrel

#endif  // KESTREL_TESTS_CONSOLE_QEMU_GUEST_H_
