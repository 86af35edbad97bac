# The injector's int 21h handler and its ways into DOS and into int 24h. The handler
# runs on whatever stack the caller had; it saves the call in callerRegisters, moves
# to a stack of its own with DS and ES its own, and lets handleDosCall decide.
        .code16
        .text

        .globl faultDosEntry
faultDosEntry:
        # A call made while the injector is at work (by DOS, or by int 24h) is not the
        # program's: straight on to DOS.
        cmpb    $0, %cs:insideHandler
        jne     .LtoDos
        movb    $1, %cs:insideHandler
        movw    %ax, %cs:callerRegisters
        movw    %bx, %cs:callerRegisters+2
        movw    %cx, %cs:callerRegisters+4
        movw    %dx, %cs:callerRegisters+6
        movw    %si, %cs:callerRegisters+8
        movw    %di, %cs:callerRegisters+10
        movw    %bp, %cs:callerRegisters+12
        movw    %ds, %cs:callerRegisters+14
        movw    %es, %cs:callerRegisters+16
        movw    %sp, %bp
        movw    4(%bp), %ax             # the flags the interrupt saved
        movw    %ax, %cs:callerRegisters+18
        movw    %sp, %cs:callerStack
        movw    %ss, %cs:callerStack+2
        movw    %cs, %ax
        movw    %ax, %ss
        movl    $ownStackTop, %esp
        movw    %ax, %ds
        movw    %ax, %es
        # The caller's code may keep values in the high halves; the C++ code uses them.
        pushal
        cld
        calll   handleDosCall
        movb    %al, %cs:disposition
        popal
        lssw    %cs:callerStack, %sp
        cmpb    $0, %cs:disposition
        je      1f
        # Back to the caller: only the carry of its flags changes.
        movw    %sp, %bp
        movw    %cs:callerRegisters+18, %ax
        andw    $1, %ax
        andw    $0xFFFE, 4(%bp)
        orw     %ax, 4(%bp)
1:      movw    %cs:callerRegisters, %ax
        movw    %cs:callerRegisters+2, %bx
        movw    %cs:callerRegisters+4, %cx
        movw    %cs:callerRegisters+6, %dx
        movw    %cs:callerRegisters+8, %si
        movw    %cs:callerRegisters+10, %di
        movw    %cs:callerRegisters+12, %bp
        movw    %cs:callerRegisters+14, %ds
        movw    %cs:callerRegisters+16, %es
        movb    $0, %cs:insideHandler
        cmpb    $0, %cs:disposition
        je      .LtoDos
        iret
.LtoDos:
        ljmpw   *%cs:previousDos

# dosRequest, as an int 21h call into the DOS found at installation, and back.
        .globl callPreviousDos
callPreviousDos:
        pushal
        pushw   %ds
        pushw   %es
        movw    dosRequest, %ax
        movw    dosRequest+2, %bx
        movw    dosRequest+4, %cx
        movw    dosRequest+6, %dx
        movw    dosRequest+8, %si
        movw    dosRequest+10, %di
        movw    dosRequest+12, %bp
        movw    dosRequest+16, %es
        movw    dosRequest+14, %ds
        pushfw
        lcallw  *%cs:previousDos
        movw    %ax, %cs:dosRequest
        movw    %bx, %cs:dosRequest+2
        movw    %cx, %cs:dosRequest+4
        movw    %dx, %cs:dosRequest+6
        movw    %si, %cs:dosRequest+8
        movw    %di, %cs:dosRequest+10
        movw    %bp, %cs:dosRequest+12
        movw    %ds, %cs:dosRequest+14
        movw    %es, %cs:dosRequest+16
        pushfw
        popw    %cs:dosRequest+18
        popw    %es
        popw    %ds
        popal
        retl

# Int 24h as DOS raises it for a disk error: AH the flags, AL the drive, DI the code,
# BP:SI the device driver's header.
        .globl raiseCriticalError
raiseCriticalError:
        pushal
        pushw   %ds
        pushw   %es
        movw    criticalAx, %ax
        movw    criticalDi, %di
        movw    $diskDriverHeader, %si
        movw    %cs, %bp
        int     $0x24
        movb    %al, %cs:criticalAnswer
        popw    %es
        popw    %ds
        popal
        retl

        .data
# A block device's header: no next driver, attribute 0, one unit.
diskDriverHeader:
        .word   0xFFFF, 0xFFFF, 0x0000, 0, 0
        .byte   1, 0, 0, 0, 0, 0, 0, 0

        .bss
        .balign 4
ownStack:
        .skip   1024
ownStackTop:
callerStack:
        .word   0, 0
insideHandler:
        .byte   0
disposition:
        .byte   0

        .section .note.GNU-stack, "", @progbits
