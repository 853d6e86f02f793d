// The actor stack switch of the x86-64 System V host; the record it keeps
// is described in CPUStateSwitch.h.

#define RECORD_SIZE 104
#define HIGH_LEVEL_STATE 0
#define SAVED_RBX 32
#define SAVED_R12 40
#define SAVED_R13 48
#define SAVED_R14 56
#define SAVED_R15 64
#define SAVED_MXCSR 72
#define SAVED_X87_CONTROL 76
#define MARKER 80
#define SAVED_RBP 88
#define RETURN_ADDRESS 96

        .text

// void* TavelRawCPUStateSwitch(void* next)
        .globl  TavelRawCPUStateSwitch
        .type   TavelRawCPUStateSwitch, @function
        .p2align 4
TavelRawCPUStateSwitch:
        .cfi_startproc
        // The record goes just below our return address; the caller's
        // stack was 16-aligned at the call, so the record is too.
        subq    $RECORD_SIZE, %rsp
        .cfi_adjust_cfa_offset RECORD_SIZE
        movq    %rbx, SAVED_RBX(%rsp)
        movq    %r12, SAVED_R12(%rsp)
        movq    %r13, SAVED_R13(%rsp)
        movq    %r14, SAVED_R14(%rsp)
        movq    %r15, SAVED_R15(%rsp)
        stmxcsr SAVED_MXCSR(%rsp)
        fnstcw  SAVED_X87_CONTROL(%rsp)
        movq    %rbp, SAVED_RBP(%rsp)
        movq    RECORD_SIZE(%rsp), %rax
        movq    %rax, RETURN_ADDRESS(%rsp)
        // The hook is called with rbx and r12 overwritten, and it stores, so
        // a power loss can unwind through here: the unwinder finds every
        // callee-saved register of the caller in the record. The same rules
        // hold for the resumed context's record once rsp points at it.
        .cfi_rel_offset %rbx, SAVED_RBX
        .cfi_rel_offset %r12, SAVED_R12
        .cfi_rel_offset %r13, SAVED_R13
        .cfi_rel_offset %r14, SAVED_R14
        .cfi_rel_offset %r15, SAVED_R15
        .cfi_rel_offset %rbp, SAVED_RBP

        // The high-level state: saved into this record, loaded from next.
        movq    %rsp, %rbx
        movq    %rdi, %r12
        movq    gHighLevelStateSwitchHook@GOTPCREL(%rip), %rax
        movq    (%rax), %rax
        testq   %rax, %rax
        jz      1f
        movq    %rsp, %rdi
        movq    %r12, %rsi
        call    *%rax
1:
        // Resume next: its registers, then the stack just above its record.
        movq    %rbx, %rax
        movq    %r12, %rsp
        ldmxcsr SAVED_MXCSR(%rsp)
        fldcw   SAVED_X87_CONTROL(%rsp)
        movq    SAVED_RBX(%rsp), %rbx
        movq    SAVED_R12(%rsp), %r12
        movq    SAVED_R13(%rsp), %r13
        movq    SAVED_R14(%rsp), %r14
        movq    SAVED_R15(%rsp), %r15
        movq    SAVED_RBP(%rsp), %rbp
        movq    RETURN_ADDRESS(%rsp), %rcx
        addq    $RECORD_SIZE, %rsp
        .cfi_adjust_cfa_offset -RECORD_SIZE
        .cfi_restore %rbx
        .cfi_restore %r12
        .cfi_restore %r13
        .cfi_restore %r14
        .cfi_restore %r15
        .cfi_restore %rbp
        // The word above the record must still be the return address it
        // saved; otherwise its stack was overwritten and there is nothing
        // sound to return into.
        cmpq    (%rsp), %rcx
        jne     2f
        ret
2:
        int3
        jmp     2b
        .cfi_endproc
        .size   TavelRawCPUStateSwitch, .-TavelRawCPUStateSwitch

// The return address of a new stack's record. The first switch to it lands
// here with the previous record in rax, the start routine in r13 and its
// parameter in r12 (PrepareActorStack put them in the record).
        .globl  TavelActorStackEntry
        .type   TavelActorStackEntry, @function
        .p2align 4
TavelActorStackEntry:
        .cfi_startproc
        // Nothing to unwind into: the stack begins here.
        .cfi_undefined rip
        xorl    %ebp, %ebp
        andq    $-16, %rsp
        movq    %rax, %rdi
        movq    %r13, %rsi
        movq    %r12, %rdx
        call    TavelBeginActorStack@PLT
        // It never returns.
3:
        int3
        jmp     3b
        .cfi_endproc
        .size   TavelActorStackEntry, .-TavelActorStackEntry

        .section .note.GNU-stack,"",@progbits
