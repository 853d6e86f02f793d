// The actor stack switch of the 32-bit MIPS host (o32, position-independent
// code); the record it keeps is described in CPUStateSwitch.h.

#define RECORD_SIZE 136
// The switch's frame: the argument area the hook may use, the record, the
// copy of the return address above it, and a word that keeps the frame on 8.
#define ARGUMENT_AREA 16
#define FRAME_SIZE (ARGUMENT_AREA + RECORD_SIZE + 8)
#define R(offset) (ARGUMENT_AREA + (offset))

#define HIGH_LEVEL_STATE 0
#define SAVED_S0 32
#define SAVED_S1 36
#define SAVED_S2 40
#define SAVED_S3 44
#define SAVED_S4 48
#define SAVED_S5 52
#define SAVED_S6 56
#define SAVED_S7 60
#define SAVED_FP 64
#define SAVED_GP 68
#define SAVED_FCSR 72
#define SAVED_F20 80
#define SAVED_F22 88
#define SAVED_F24 96
#define SAVED_F26 104
#define SAVED_F28 112
#define SAVED_F30 120
#define MARKER 128
#define RETURN_ADDRESS 132

        .abicalls
        .set    noreorder
        .set    nomacro
        .text

// void* TavelRawCPUStateSwitch(void* next)
        .globl  TavelRawCPUStateSwitch
        .type   TavelRawCPUStateSwitch, @function
        .ent    TavelRawCPUStateSwitch
        .p2align 3
TavelRawCPUStateSwitch:
        .cfi_startproc
        .set    macro
        .cpload $t9
        .set    nomacro
        addiu   $sp, $sp, -FRAME_SIZE
        .cfi_adjust_cfa_offset FRAME_SIZE
        sw      $s0, R(SAVED_S0)($sp)
        sw      $s1, R(SAVED_S1)($sp)
        sw      $s2, R(SAVED_S2)($sp)
        sw      $s3, R(SAVED_S3)($sp)
        sw      $s4, R(SAVED_S4)($sp)
        sw      $s5, R(SAVED_S5)($sp)
        sw      $s6, R(SAVED_S6)($sp)
        sw      $s7, R(SAVED_S7)($sp)
        sw      $fp, R(SAVED_FP)($sp)
        sw      $gp, R(SAVED_GP)($sp)
        cfc1    $t0, $31
        sw      $t0, R(SAVED_FCSR)($sp)
        sdc1    $f20, R(SAVED_F20)($sp)
        sdc1    $f22, R(SAVED_F22)($sp)
        sdc1    $f24, R(SAVED_F24)($sp)
        sdc1    $f26, R(SAVED_F26)($sp)
        sdc1    $f28, R(SAVED_F28)($sp)
        sdc1    $f30, R(SAVED_F30)($sp)
        sw      $ra, R(RETURN_ADDRESS)($sp)
        sw      $ra, R(RECORD_SIZE)($sp)
        // The hook stores, so a power loss can unwind through here: the
        // unwinder finds every callee-saved register of the caller in the
        // record. The same rules hold for the resumed context's record once
        // sp points just below it.
        .cfi_rel_offset $16, R(SAVED_S0)
        .cfi_rel_offset $17, R(SAVED_S1)
        .cfi_rel_offset $18, R(SAVED_S2)
        .cfi_rel_offset $19, R(SAVED_S3)
        .cfi_rel_offset $20, R(SAVED_S4)
        .cfi_rel_offset $21, R(SAVED_S5)
        .cfi_rel_offset $22, R(SAVED_S6)
        .cfi_rel_offset $23, R(SAVED_S7)
        .cfi_rel_offset $30, R(SAVED_FP)
        .cfi_rel_offset $31, R(RETURN_ADDRESS)

        // The high-level state: saved into this record, loaded from next.
        addiu   $s0, $sp, ARGUMENT_AREA
        move    $s1, $a0
        lw      $t9, %got(gHighLevelStateSwitchHook)($gp)
        lw      $t9, 0($t9)
        beqz    $t9, 1f
        nop
        move    $a0, $s0
        jalr    $t9
        move    $a1, $s1
1:
        // Resume next: its registers, then the stack just above its record.
        move    $v0, $s0
        addiu   $sp, $s1, -ARGUMENT_AREA
        lw      $t0, R(SAVED_FCSR)($sp)
        ctc1    $t0, $31
        ldc1    $f20, R(SAVED_F20)($sp)
        ldc1    $f22, R(SAVED_F22)($sp)
        ldc1    $f24, R(SAVED_F24)($sp)
        ldc1    $f26, R(SAVED_F26)($sp)
        ldc1    $f28, R(SAVED_F28)($sp)
        ldc1    $f30, R(SAVED_F30)($sp)
        lw      $s0, R(SAVED_S0)($sp)
        lw      $s1, R(SAVED_S1)($sp)
        lw      $s2, R(SAVED_S2)($sp)
        lw      $s3, R(SAVED_S3)($sp)
        lw      $s4, R(SAVED_S4)($sp)
        lw      $s5, R(SAVED_S5)($sp)
        lw      $s6, R(SAVED_S6)($sp)
        lw      $s7, R(SAVED_S7)($sp)
        lw      $fp, R(SAVED_FP)($sp)
        lw      $gp, R(SAVED_GP)($sp)
        lw      $ra, R(RETURN_ADDRESS)($sp)
        // The word above the record must still be the return address it
        // saved; otherwise its stack was overwritten and there is nothing
        // sound to return into.
        lw      $t0, R(RECORD_SIZE)($sp)
        bne     $t0, $ra, 2f
        nop
        // A new stack's entry finds its own address in t9, as any
        // position-independent function does.
        move    $t9, $ra
        jr      $ra
        addiu   $sp, $sp, FRAME_SIZE
2:
        break   0
        b       2b
        nop
        .cfi_endproc
        .end    TavelRawCPUStateSwitch
        .size   TavelRawCPUStateSwitch, .-TavelRawCPUStateSwitch

// The return address of a new stack's record. The first switch to it lands
// here with the previous record in v0, the start routine in s1 and its
// parameter in s0 (PrepareActorStack put them in the record).
        .globl  TavelActorStackEntry
        .type   TavelActorStackEntry, @function
        .ent    TavelActorStackEntry
        .p2align 3
TavelActorStackEntry:
        .cfi_startproc
        // Nothing to unwind into: the stack begins here.
        .cfi_undefined $31
        .set    macro
        .cpload $t9
        .set    nomacro
        move    $fp, $zero
        li      $t0, -8
        and     $sp, $sp, $t0
        addiu   $sp, $sp, -ARGUMENT_AREA
        move    $a0, $v0
        move    $a1, $s1
        lw      $t9, %call16(TavelBeginActorStack)($gp)
        jalr    $t9
        move    $a2, $s0
        // It never returns.
3:
        break   0
        b       3b
        nop
        .cfi_endproc
        .end    TavelActorStackEntry
        .size   TavelActorStackEntry, .-TavelActorStackEntry

        .section .note.GNU-stack,"",@progbits
