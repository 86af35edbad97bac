# The handlers a program keeps installed from beginProgram to endProgram. They run on
# whatever DS the interrupted code had, so they reach their data through CS.
        .code16
        .text

# Interrupt 24h: answer every critical error at once, so DOS never asks the operator.
# Fail (3) where DOS allows it (bit 3 of AH, DOS 3.1 and later): the call then writes
# nothing. Ignore (0) elsewhere, and the file layer makes the call fail itself.
        .globl criticalErrorHandler
criticalErrorHandler:
        pushw   %ax
        movw    %di, %ax
        andb    $0x0F, %al
        movb    %al, %cs:criticalErrorCode
        movb    $1, %cs:criticalErrorNoted
        popw    %ax
        testb   $0x08, %ah
        movb    $0, %al
        jz      1f
        movb    $3, %al
1:      iret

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
