/* A .COM program: one 64 KB segment, loaded at offset 100h behind the PSP. Code, data
   and .bss come first; the heap runs from the end of .bss up to the stack reserve,
   which sits under the stack pointer DOS gives the program. The link makes an ELF
   file (the linker drops unused sections only there); objcopy takes the bytes out. */
ENTRY(_start)

__stack_reserve = 0x1000;

SECTIONS {
  . = 0x100;
  .text : {
    KEEP(*(.text.start))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  . = ALIGN(4);
  __bss_start = .;
  .bss : { *(.bss .bss.*) *(COMMON) }
  . = ALIGN(4);
  __bss_end = .;
  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) }
}

/* Room for the stack reserve and a heap of 24 KB in the 64 KB: far more than the
   lines of a DOS batch file or list (at most 127 bytes from the DOS shell) take. */
ASSERT(__bss_end <= 0x9000, "program too large for one 64 KB segment with a heap")
