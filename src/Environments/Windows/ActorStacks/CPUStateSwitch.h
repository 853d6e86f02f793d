// Switching the host's one thread from one actor's stack to another's.
//
// A context that stops running leaves a state record on its own stack,
// just below the return address of its call to the switch; while it is
// stopped, the record's address is all that is needed to resume it. The
// record, from its lowest address (x86-64, System V):
//
//   +0   high-level actor state   28 bytes, then 4 unused: the kernel's
//                                 per-actor globals (HighLevelActorState.h)
//   +32  rbx, r12, r13, r14, r15  the callee-saved registers but the frame pointer
//   +72  MXCSR                    32 bits: SSE rounding and exception masks
//   +76  x87 control word         16 bits, then 2 unused
//   +80  marker                   not restored; kNewStackMarker for a context
//                                 that has not run yet
//   +88  rbp                      the frame pointer
//   +96  return address           where the context resumes
//   +104 (the word above the record: the return address of the call that
//        made it, which the switch checks against the saved one)
//
// On a 32-bit MIPS host (o32), where the return address is a register, the
// switch itself keeps the copy above the record:
//
//   +0   high-level actor state   as above
//   +32  s0 .. s7                 the callee-saved registers but the frame pointer
//   +64  fp (s8)                  the frame pointer
//   +68  gp                       the global pointer of the code that switched
//   +72  FCSR                     rounding mode and exception enables, then 4 unused
//   +80  f20, f22 .. f30          the callee-saved floating-point doubles
//   +128 marker                   as above
//   +132 return address           where the context resumes
//   +136 (the copy of the return address, checked as above)
//
// kCPUStateRecordSize bytes; records start on 16 bytes (8 on o32). Register
// fields are host words in host order (the collector reads stopped actors'
// registers there); the high-level state is a record of the system's, stored
// through the memory API by the hook the kernel installs.
//
// Under AddressSanitizer every switch is announced to the sanitizer as a
// switch of fibers, with the bounds of the stack it goes to (an actor
// stack from the arena, or the host's own stack).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "Platform/Board/Address.h"

inline constexpr uint32_t kRecordHighLevelStateOffset = 0;
inline constexpr uint32_t kNewStackMarker = 0xDEAD1BAD;

#if defined(__x86_64__)
inline constexpr uint32_t kCPUStateRecordSize = 104;
inline constexpr uint32_t kCPUStateRecordAlignment = 16;
inline constexpr uint32_t kRecordRbxOffset = 32;
inline constexpr uint32_t kRecordR12Offset = 40;
inline constexpr uint32_t kRecordR13Offset = 48;
inline constexpr uint32_t kRecordR14Offset = 56;
inline constexpr uint32_t kRecordR15Offset = 64;
inline constexpr uint32_t kRecordMXCSROffset = 72;
inline constexpr uint32_t kRecordX87ControlOffset = 76;
inline constexpr uint32_t kRecordMarkerOffset = 80;
inline constexpr uint32_t kRecordRbpOffset = 88;
inline constexpr uint32_t kRecordReturnAddressOffset = 96;

// The control words a new context starts with (the ABI's defaults: every
// floating-point exception masked, round to nearest).
inline constexpr uint32_t kInitialMXCSR = 0x1F80;
inline constexpr uint16_t kInitialX87Control = 0x037F;

// Where a new context's start routine and its parameter wait for the entry.
inline constexpr uint32_t kRecordStartRoutineOffset = kRecordR13Offset;
inline constexpr uint32_t kRecordStartParameterOffset = kRecordR12Offset;
inline constexpr uint32_t kRecordFramePointerOffset = kRecordRbpOffset;
#elif defined(__mips__) && _MIPS_SIM == _ABIO32
inline constexpr uint32_t kCPUStateRecordSize = 136;
inline constexpr uint32_t kCPUStateRecordAlignment = 8;
inline constexpr uint32_t kRecordS0Offset = 32;  // s0 .. s7 follow, a word each
inline constexpr uint32_t kRecordFpOffset = 64;
inline constexpr uint32_t kRecordGpOffset = 68;
inline constexpr uint32_t kRecordFCSROffset = 72;
inline constexpr uint32_t kRecordF20Offset = 80;  // f20, f22 .. f30 follow, 8 bytes each
inline constexpr uint32_t kRecordMarkerOffset = 128;
inline constexpr uint32_t kRecordReturnAddressOffset = 132;

// The control word a new context starts with (the ABI's default: no
// floating-point exception enabled, round to nearest).
inline constexpr uint32_t kInitialFCSR = 0;

inline constexpr uint32_t kRecordStartRoutineOffset = kRecordS0Offset + 4;  // s1
inline constexpr uint32_t kRecordStartParameterOffset = kRecordS0Offset;    // s0
inline constexpr uint32_t kRecordFramePointerOffset = kRecordFpOffset;
#else
#error "The actor stack switch has no record for this host"
#endif

extern "C" {
// The switch itself (assembly): saves the running context's record on its
// stack, hands both records to the high-level state hook, resumes the
// context of `next` and returns there the record just saved. A return
// address in `next` that differs from the word above it (the stack was
// overwritten) stops with a breakpoint trap. Call CPUStateSwitch instead,
// which announces the switch where a sanitizer must know.
void* TavelRawCPUStateSwitch(void* next);

// Called by the switch between saving and resuming, with the record saved
// and the record about to be resumed: the kernel saves its globals into the
// first and loads them from the second. Nil: the high-level state is left
// alone.
using HighLevelStateSwitchHook = void (*)(void* saved, void* next);
extern HighLevelStateSwitchHook gHighLevelStateSwitchHook;

// CPUStateSwitch as an out-of-line function, for callers written in assembly.
void* TavelCPUStateSwitch(void* next);
}

#if TAVEL_ACTOR_STACKS_UNDER_ASAN
void* AnnouncedCPUStateSwitch(void* next, bool leavingForGood);
#endif

// Switches to the context whose record is `next`; returns, when this
// context is resumed, the record of the context that ran just before.
inline void* CPUStateSwitch(void* next) {
#if TAVEL_ACTOR_STACKS_UNDER_ASAN
  return AnnouncedCPUStateSwitch(next, false);
#else
  return TavelRawCPUStateSwitch(next);
#endif
}

// The last switch away from a stack that will never run again (its actor
// ended): the same switch, but a sanitizer may forget the stack's frames.
[[noreturn]] void LeaveActorStackForGood(void* next);

// The first routine of a new stack: `previous` is the record of the
// context that switched to it, `parameter` what PrepareActorStack was given.
// It must never return (it switches away for good instead).
using ActorStackStart = void (*)(void* previous, void* parameter);

// Writes the record of a context that has not run yet just below `top` (the
// end of a stack's bytes) and returns it: switching to it starts `start` on
// that stack. The record is zero but for the marker, the initial control
// words, a zero frame pointer and the entry routine as its return address,
// which is also placed in the word above it.
void* PrepareActorStack(void* top, ActorStackStart start, void* parameter);

// The callee-saved registers of the running code, spilled where a
// conservative scan of the stack can see them (a setjmp buffer would hide
// the frame and stack pointers and the pc, which the C library mangles).
#if defined(__x86_64__)
struct CalleeSavedRegisters {
  uint64_t rbx, rbp, r12, r13, r14, r15;
};
[[gnu::always_inline]] inline void SpillCalleeSavedRegisters(CalleeSavedRegisters* into) {
  asm volatile(
      "movq %%rbx, 0(%0)\n\t"
      "movq %%rbp, 8(%0)\n\t"
      "movq %%r12, 16(%0)\n\t"
      "movq %%r13, 24(%0)\n\t"
      "movq %%r14, 32(%0)\n\t"
      "movq %%r15, 40(%0)\n\t"
      :
      : "r"(into)
      : "memory");
}
#else
struct CalleeSavedRegisters {
  uint32_t s[8], fp;
};
[[gnu::always_inline]] inline void SpillCalleeSavedRegisters(CalleeSavedRegisters* into) {
  asm volatile(
      "sw $16, 0(%0)\n\t"
      "sw $17, 4(%0)\n\t"
      "sw $18, 8(%0)\n\t"
      "sw $19, 12(%0)\n\t"
      "sw $20, 16(%0)\n\t"
      "sw $21, 20(%0)\n\t"
      "sw $22, 24(%0)\n\t"
      "sw $23, 28(%0)\n\t"
      "sw $30, 32(%0)\n\t"
      :
      : "r"(into)
      : "memory");
}
#endif

// The address in the simulated space of a host pointer into it (a record on
// an actor stack); nil for a host pointer outside the space (the host's own
// stack).
Address SimulatedAddressOf(const void* host);
