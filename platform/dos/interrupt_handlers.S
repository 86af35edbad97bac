# The handlers a program keeps installed from beginProgram to endProgram. They run on
# whatever DS the interrupted code had, so they reach their data through CS.
        .code16
        .text

# Interrupt 24h: answer every critical error with "ignore" at once, so DOS never asks
# the operator; the call in progress is made to fail by the file layer instead.
        .globl criticalErrorHandler
criticalErrorHandler:
        movw    %di, %ax
        andb    $0x0F, %al
        movb    %al, %cs:criticalErrorCode
        movb    $1, %cs:criticalErrorNoted
        movb    $0, %al
        iret

# Interrupt 23h: DOS's own Ctrl-C abort must not end the program behind its back.
        .globl controlCHandler
controlCHandler:
        iret

# Interrupt 1Bh: the BIOS saw Ctrl-Break; the console ends the program at its next write.
        .globl controlBreakHandler
controlBreakHandler:
        movb    $1, %cs:breakRequested
        iret

        .bss
        .globl criticalErrorNoted, criticalErrorCode, breakRequested
criticalErrorNoted:
        .byte   0
criticalErrorCode:
        .byte   0
breakRequested:
        .byte   0

        .section .note.GNU-stack, "", @progbits
