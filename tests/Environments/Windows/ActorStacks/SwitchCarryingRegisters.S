// void* SwitchCarryingRegisters(void* next, uint64_t seed, uint64_t* mismatches)
//
// Puts values made from the seed into every callee-saved register (the
// frame pointer too), switches to `next`, and when this context is resumed
// counts into *mismatches whether any of them changed. Returns what the
// switch returned: the record of the context that resumed this one.

// Values made from the seed in rsi into every callee-saved register:
// rbx, r12 to r15, rbp hold seed + 0 to seed + 5.
.macro SEED_CALLEE_SAVED
        movq    %rsi, %rbx
        leaq    1(%rsi), %r12
        leaq    2(%rsi), %r13
        leaq    3(%rsi), %r14
        leaq    4(%rsi), %r15
        leaq    5(%rsi), %rbp
.endm

        .text
        .globl  SwitchCarryingRegisters
        .type   SwitchCarryingRegisters, @function
        .p2align 4
SwitchCarryingRegisters:
        .cfi_startproc
        pushq   %rbp
        .cfi_adjust_cfa_offset 8
        pushq   %rbx
        .cfi_adjust_cfa_offset 8
        pushq   %r12
        .cfi_adjust_cfa_offset 8
        pushq   %r13
        .cfi_adjust_cfa_offset 8
        pushq   %r14
        .cfi_adjust_cfa_offset 8
        pushq   %r15
        .cfi_adjust_cfa_offset 8
        pushq   %rdx                    // mismatches; keeps the stack on 16 bytes at the call
        .cfi_adjust_cfa_offset 8
        pushq   %rsi                    // the seed
        .cfi_adjust_cfa_offset 8
        subq    $8, %rsp
        .cfi_adjust_cfa_offset 8

        SEED_CALLEE_SAVED
        call    TavelCPUStateSwitch@PLT

        // rcx: the bits in which any register differs from its value.
        movq    8(%rsp), %rsi
        movq    %rbx, %rcx
        xorq    %rsi, %rcx
        incq    %rsi
        xorq    %r12, %rsi
        orq     %rsi, %rcx
        movq    8(%rsp), %rsi
        addq    $2, %rsi
        xorq    %r13, %rsi
        orq     %rsi, %rcx
        movq    8(%rsp), %rsi
        addq    $3, %rsi
        xorq    %r14, %rsi
        orq     %rsi, %rcx
        movq    8(%rsp), %rsi
        addq    $4, %rsi
        xorq    %r15, %rsi
        orq     %rsi, %rcx
        movq    8(%rsp), %rsi
        addq    $5, %rsi
        xorq    %rbp, %rsi
        orq     %rsi, %rcx
        xorl    %esi, %esi
        testq   %rcx, %rcx
        setne   %sil
        movq    16(%rsp), %rdx
        addq    %rsi, (%rdx)

        addq    $8, %rsp
        .cfi_adjust_cfa_offset -8
        popq    %rsi
        .cfi_adjust_cfa_offset -8
        popq    %rdx
        .cfi_adjust_cfa_offset -8
        popq    %r15
        .cfi_adjust_cfa_offset -8
        popq    %r14
        .cfi_adjust_cfa_offset -8
        popq    %r13
        .cfi_adjust_cfa_offset -8
        popq    %r12
        .cfi_adjust_cfa_offset -8
        popq    %rbx
        .cfi_adjust_cfa_offset -8
        popq    %rbp
        .cfi_adjust_cfa_offset -8
        ret
        .cfi_endproc
        .size   SwitchCarryingRegisters, .-SwitchCarryingRegisters

// void SwitchHoldingRegisters(void* next, uint64_t seed, uint64_t* restored)
//
// Puts values made from the seed into every callee-saved register (rbx,
// r12 to r15, rbp: seed + 0 to seed + 5) and calls the raw switch to `next`.
// When an exception unwinds out of the switch, this function's cleanup
// writes the six registers, as the unwinder gave them back to this frame,
// to restored[0] to restored[5] in that order, and lets the unwind go on.

        .text
        .globl  SwitchHoldingRegisters
        .type   SwitchHoldingRegisters, @function
        .p2align 4
SwitchHoldingRegisters:
.LHoldBegin:
        .cfi_startproc
        .cfi_personality 0x9b, DW.ref.__gxx_personality_v0
        .cfi_lsda 0x1b, .LHoldTable
        pushq   %rbp
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset %rbp, 0
        pushq   %rbx
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset %rbx, 0
        pushq   %r12
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset %r12, 0
        pushq   %r13
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset %r13, 0
        pushq   %r14
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset %r14, 0
        pushq   %r15
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset %r15, 0
        pushq   %rdx                    // restored; keeps the stack on 16 bytes at the call
        .cfi_adjust_cfa_offset 8

        SEED_CALLEE_SAVED
.LHoldSwitch:
        call    TavelRawCPUStateSwitch@PLT
.LHoldSwitchEnd:
        .cfi_remember_state
        popq    %rdx
        .cfi_adjust_cfa_offset -8
        popq    %r15
        .cfi_adjust_cfa_offset -8
        .cfi_restore %r15
        popq    %r14
        .cfi_adjust_cfa_offset -8
        .cfi_restore %r14
        popq    %r13
        .cfi_adjust_cfa_offset -8
        .cfi_restore %r13
        popq    %r12
        .cfi_adjust_cfa_offset -8
        .cfi_restore %r12
        popq    %rbx
        .cfi_adjust_cfa_offset -8
        .cfi_restore %rbx
        popq    %rbp
        .cfi_adjust_cfa_offset -8
        .cfi_restore %rbp
        ret

.LHoldCleanup:
        .cfi_restore_state
        movq    (%rsp), %rdx
        movq    %rbx, 0(%rdx)
        movq    %r12, 8(%rdx)
        movq    %r13, 16(%rdx)
        movq    %r14, 24(%rdx)
        movq    %r15, 32(%rdx)
        movq    %rbp, 40(%rdx)
        movq    %rax, %rdi
.LHoldResume:
        call    _Unwind_Resume@PLT
.LHoldResumeEnd:
        .cfi_endproc
        .size   SwitchHoldingRegisters, .-SwitchHoldingRegisters

        .globl  __gxx_personality_v0
        .section .gcc_except_table,"a",@progbits
.LHoldTable:
        .byte   0xff                    // no landing-pad base: the function's start
        .byte   0xff                    // no type table: cleanups only
        .byte   0x1                     // call sites in ULEB128
        .uleb128 .LHoldSitesEnd-.LHoldSites
.LHoldSites:
        .uleb128 .LHoldSwitch-.LHoldBegin
        .uleb128 .LHoldSwitchEnd-.LHoldSwitch
        .uleb128 .LHoldCleanup-.LHoldBegin
        .uleb128 0
        .uleb128 .LHoldResume-.LHoldBegin
        .uleb128 .LHoldResumeEnd-.LHoldResume
        .uleb128 0
        .uleb128 0
.LHoldSitesEnd:

        .hidden DW.ref.__gxx_personality_v0
        .weak   DW.ref.__gxx_personality_v0
        .section .data.rel.local.DW.ref.__gxx_personality_v0,"awG",@progbits,DW.ref.__gxx_personality_v0,comdat
        .align 8
        .type   DW.ref.__gxx_personality_v0, @object
        .size   DW.ref.__gxx_personality_v0, 8
DW.ref.__gxx_personality_v0:
        .quad   __gxx_personality_v0

        .section .note.GNU-stack,"",@progbits
