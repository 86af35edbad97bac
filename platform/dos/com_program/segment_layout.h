#ifndef KESTREL_PLATFORM_DOS_COM_PROGRAM_SEGMENT_LAYOUT_H_
#define KESTREL_PLATFORM_DOS_COM_PROGRAM_SEGMENT_LAYOUT_H_

// Where the linker script (com.ld) and the start-up code (start.S) lay the program out
// in its one segment: the heap runs from the end of .bss to the stack reserve below the
// stack pointer DOS gave the program.

#include <stdint.h>

extern "C" {
extern uint8_t __bss_end[];
extern uint8_t __stack_reserve[];  // its address is its size
extern uint32_t initialStackTop;
}

#endif  // KESTREL_PLATFORM_DOS_COM_PROGRAM_SEGMENT_LAYOUT_H_
