# Entry of every .COM program: DOS has set CS = DS = ES = SS to the PSP's segment and
# SP to the top of the memory the program got.
        .code16
        .section .text.start, "ax"
        .globl _start
_start:
        cli
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ax, %ss
        # Code from GCC -m16 addresses through ESP: its high half must be zero.
        movzwl  %sp, %esp
        andl    $0xFFFC, %esp
        sti
        cld
        # Too little memory for .bss and the stack reserve: end before touching either.
        movl    $__bss_end, %eax
        addl    $__stack_reserve, %eax
        cmpl    %eax, %esp
        jb      1f
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        movl    %esp, initialStackTop
        calll   main
        # Exit status 0 through DOS function 4Ch: kEndFunction of calls/dos_functions.h,
        # which the assembler cannot read.
1:      movw    $0x4C00, %ax
        int     $0x21

        .bss
        .balign 4
        .globl initialStackTop
initialStackTop:
        .long   0

        .section .note.GNU-stack, "", @progbits
