// void* SwitchCarryingRegisters(void* next, uint64_t seed, uint64_t* mismatches)
//
// Puts values made from the seed into every callee-saved register (the
// frame pointer too), switches to `next`, and when this context is resumed
// counts into *mismatches whether any of them changed. Returns what the
// switch returned: the record of the context that resumed this one.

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

        movq    %rsi, %rbx
        leaq    1(%rsi), %r12
        leaq    2(%rsi), %r13
        leaq    3(%rsi), %r14
        leaq    4(%rsi), %r15
        leaq    5(%rsi), %rbp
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

        .section .note.GNU-stack,"",@progbits
