#include "platform/dos/display_adapter/display_memory.h"

#include "platform/dos/machine/bios_data.h"
#include "platform/dos/machine/cpu.h"
#include "platform/dos/machine/far_memory.h"

namespace kestrel {
namespace platform {
namespace {

constexpr uint16_t kCgaStatusPort = 0x3DA;
constexpr uint16_t kCgaModeControlPort = 0x3D8;
constexpr uint8_t kVerticalRetrace = 0x08;
constexpr uint8_t kPictureEnabled = 0x08;

void waitForVerticalRetraceStart() {
  while (readPort(kCgaStatusPort) & kVerticalRetrace) {
  }
  while (!(readPort(kCgaStatusPort) & kVerticalRetrace)) {
  }
}

}  // namespace

uint16_t loadCell(uint16_t segment, uint16_t offset) { return peekWord(segment, offset); }

void storeCell(uint16_t segment, uint16_t offset, uint16_t cell) {
  pokeWord(segment, offset, cell);
}

// The horizontal retrace is a few microseconds long: the test loops and the store are
// kept to a handful of instructions, with interrupts off so nothing comes between.
void storeCellInRetrace(uint16_t segment, uint16_t offset, uint16_t cell) {
  uint32_t target = offset;
  asm volatile(
      "movw %w[segment], %%fs\n\t"
      "cli\n"
      "1:\tinb %%dx, %%al\n\t"
      "testb $1, %%al\n\t"
      "jnz 1b\n"
      "2:\tinb %%dx, %%al\n\t"
      "testb $1, %%al\n\t"
      "jz 2b\n\t"
      "movw %w[cell], %%fs:(%%di)\n\t"
      "sti"
      :
      : [segment] "c"(segment), [cell] "b"(cell), "D"(target), "d"(kCgaStatusPort)
      : "eax", "memory", "cc");
}

void moveCellsAndFill(uint16_t segment, uint16_t to, uint16_t from, uint16_t count, uint16_t fill,
                      uint16_t fillCount) {
  uint32_t target = to;
  uint32_t source = from;
  uint32_t moved = count;
  uint32_t filled = fillCount;
  // The string instructions work on DS:SI and ES:DI; both come back afterwards.
  asm volatile(
      "pushw %%ds\n\tpushw %%es\n\t"
      "movw %w[segment], %%ds\n\tmovw %w[segment], %%es\n\t"
      "rep movsw\n\t"
      "movl %[filled], %%ecx\n\t"
      "rep stosw\n\t"
      "popw %%es\n\tpopw %%ds"
      : "+D"(target), "+S"(source), "+c"(moved)
      : [segment] "d"(segment), "a"(fill), [filled] "b"(filled)
      : "memory");
}

void switchPictureOff() {
  uint8_t mode = peekByte(kBiosDataSegment, kCgaModeControl);
  waitForVerticalRetraceStart();
  writePort(kCgaModeControlPort, static_cast<uint8_t>(mode & ~kPictureEnabled));
}

void switchPictureOn() {
  writePort(kCgaModeControlPort, peekByte(kBiosDataSegment, kCgaModeControl));
}

}  // namespace platform
}  // namespace kestrel
