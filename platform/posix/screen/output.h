#ifndef KESTREL_PLATFORM_POSIX_SCREEN_OUTPUT_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_OUTPUT_H_

// Where the display's cells are shown. The display keeps the cells itself and tells
// its output of each change after making it; an output that shows nothing (a screen
// held only in memory) is this class as it stands.

#include <stdint.h>

#include "platform/posix/screen/screen_image.h"

namespace kestrel {
namespace platform {

class DisplayOutput {
 public:
  virtual ~DisplayOutput() = default;

  virtual void cellStored(const ScreenImage& /*screen*/, uint8_t /*row*/, uint8_t /*column*/) {}
  virtual void scrolledUp(const ScreenImage& /*screen*/, uint8_t /*fillAttribute*/) {}
  virtual void cursorPlaced(const ScreenImage& /*screen*/) {}
  virtual void cursorHidden() {}
  virtual void cursorShown() {}
  // Whether the program gives the tone its time, as a PC does; rows printed for a mail
  // have no tone to wait for.
  virtual bool toneQueued() { return true; }
  // Whether the end prints the screen as plain rows, for a reader with no terminal.
  virtual bool printsPlainRows() const { return false; }
  // The program ends: whatever the output still owes its viewer.
  virtual void finish(const ScreenImage& /*screen*/) {}
};

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_OUTPUT_H_
