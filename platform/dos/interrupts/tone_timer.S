# Interrupt 08h while tones are queued: the system timer runs 32 times faster than
# normal (divisor 2048) and this handler plays the queue through PIT channel 2 and the
# speaker gate. Every 32nd tick goes on to the previous handler, which keeps the BIOS
# clock running and acknowledges the interrupt itself; the others are acknowledged
# here. Two clock ticks after the queue has run dry the timer gets its normal rate and
# its previous handler back.
        .code16

        .set QUEUE_INDEX_MASK, 31       # the queue holds 32 tones
        .set FAST_TICKS_PER_CLOCK_TICK, 32
        .set IDLE_CLOCK_TICKS, 2
        .set PIT_CHANNEL0, 0x40
        .set PIT_CHANNEL2, 0x42
        .set PIT_CONTROL, 0x43
        .set SPEAKER_PORT, 0x61
        .set SPEAKER_GATES, 0x03
        .set PIC_COMMAND, 0x20
        .set END_OF_INTERRUPT, 0x20
        .set TIMER_VECTOR_OFFSET, 0x20  # interrupt 08h in the vector table

        .text
        .globl toneTimerHandler
toneTimerHandler:
        pushw   %ax
        pushw   %bx
        pushw   %ds
        movw    %cs, %ax
        movw    %ax, %ds

        cmpw    $0, toneTicksLeft
        jne     .Lsounding
        cmpb    $0, toneQueueCount
        je      .Lcount                 # idle: nothing sounds, nothing waits

        # Start the tone at the head of the queue.
        movzbw  toneQueueHead, %bx
        shlw    $2, %bx
        addw    toneQueue, %bx
        movb    $0xB6, %al              # channel 2, low then high byte, square wave
        outb    %al, $PIT_CONTROL
        movw    (%bx), %ax
        outb    %al, $PIT_CHANNEL2
        movb    %ah, %al
        outb    %al, $PIT_CHANNEL2
        movw    2(%bx), %ax
        movw    %ax, toneTicksLeft
        inb     $SPEAKER_PORT, %al
        orb     $SPEAKER_GATES, %al
        outb    %al, $SPEAKER_PORT
        jmp     .Lbusy

.Lsounding:
        decw    toneTicksLeft
        jnz     .Lbusy
        inb     $SPEAKER_PORT, %al
        andb    $~SPEAKER_GATES, %al
        outb    %al, $SPEAKER_PORT
        incb    toneQueueHead
        andb    $QUEUE_INDEX_MASK, toneQueueHead
        decb    toneQueueCount

.Lbusy:
        movb    $0, toneIdleClockTicks

.Lcount:
        incb    toneFastTickPhase
        cmpb    $FAST_TICKS_PER_CLOCK_TICK, toneFastTickPhase
        jb      .Lacknowledge
        movb    $0, toneFastTickPhase

        # A clock tick: count it towards the end while nothing sounds or waits.
        cmpw    $0, toneTicksLeft
        jne     .Lchain
        cmpb    $0, toneQueueCount
        jne     .Lchain
        incb    toneIdleClockTicks
        cmpb    $IDLE_CLOCK_TICKS, toneIdleClockTicks
        jb      .Lchain

        movb    $0x36, %al              # channel 0, low then high byte, square wave
        outb    %al, $PIT_CONTROL
        xorb    %al, %al                # divisor 0: 65536, the normal rate
        outb    %al, $PIT_CHANNEL0
        outb    %al, $PIT_CHANNEL0
        inb     $SPEAKER_PORT, %al
        andb    $~SPEAKER_GATES, %al
        outb    %al, $SPEAKER_PORT
        # Interrupts are off in here, so the vector can be written straight.
        pushw   %es
        xorw    %ax, %ax
        movw    %ax, %es
        movw    oldTimerHandler, %ax
        movw    %ax, %es:TIMER_VECTOR_OFFSET
        movw    oldTimerHandler+2, %ax
        movw    %ax, %es:TIMER_VECTOR_OFFSET+2
        popw    %es
        movb    $0, toneTimerActive

.Lchain:
        popw    %ds
        popw    %bx
        popw    %ax
        ljmpw   *%cs:oldTimerHandler

.Lacknowledge:
        movb    $END_OF_INTERRUPT, %al
        outb    %al, $PIC_COMMAND
        popw    %ds
        popw    %bx
        popw    %ax
        iret

        .bss
        .balign 4
        .globl oldTimerHandler, toneQueue, toneTicksLeft, toneQueueHead, toneQueueCount
        .globl toneFastTickPhase, toneIdleClockTicks, toneTimerActive
oldTimerHandler:
        .long   0
toneQueue:
        .word   0
toneTicksLeft:
        .word   0
toneQueueHead:
        .byte   0
toneQueueCount:
        .byte   0
toneFastTickPhase:
        .byte   0
toneIdleClockTicks:
        .byte   0
toneTimerActive:
        .byte   0

        .section .note.GNU-stack, "", @progbits
