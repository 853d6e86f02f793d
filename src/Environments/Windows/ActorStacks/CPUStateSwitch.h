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
// CPUStateRecordFields::size bytes; records start on 16 bytes (8 on o32). Register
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
#include "Platform/Board/RecordView.h"

inline constexpr uint32_t kNewStackMarker = 0xDEAD1BAD;

// The record holds host words, which no record of the system's memory does.
template <>
inline constexpr uint32_t kStoredWidth<uint64_t> = 8;

#if defined(__x86_64__)
// The record's fields, as the table above lays them out.
class CPUStateRecordFields {
 public:
  static constexpr RecordField<uint32_t, 7> highLevelStateOffset{0};
  static constexpr RecordField<uint64_t> rbxOffset{32};
  static constexpr RecordField<uint64_t> r12Offset{40};
  static constexpr RecordField<uint64_t> r13Offset{48};
  static constexpr RecordField<uint64_t> r14Offset{56};
  static constexpr RecordField<uint64_t> r15Offset{64};
  static constexpr RecordField<uint32_t> mxcsrOffset{72};
  static constexpr RecordField<uint16_t> x87ControlOffset{76};
  static constexpr RecordField<uint64_t> markerOffset{80};
  static constexpr RecordField<uint64_t> rbpOffset{88};
  static constexpr RecordField<uint64_t> returnAddressOffset{96};
  static constexpr uint32_t size = 104;
  static constexpr uint32_t alignment = 16;

  // Where a new context's start routine and its parameter wait for the entry.
  static constexpr uint32_t startRoutineOffset = r13Offset;
  static constexpr uint32_t startParameterOffset = r12Offset;
  static constexpr uint32_t framePointerOffset = rbpOffset;
};
static_assert(RecordFieldsFit(CPUStateRecordFields::size, CPUStateRecordFields::highLevelStateOffset,
                              CPUStateRecordFields::rbxOffset, CPUStateRecordFields::r12Offset,
                              CPUStateRecordFields::r13Offset, CPUStateRecordFields::r14Offset,
                              CPUStateRecordFields::r15Offset, CPUStateRecordFields::mxcsrOffset,
                              CPUStateRecordFields::x87ControlOffset, CPUStateRecordFields::markerOffset,
                              CPUStateRecordFields::rbpOffset, CPUStateRecordFields::returnAddressOffset));
static_assert(CPUStateRecordFields::returnAddressOffset.End() == CPUStateRecordFields::size);

// The control words a new context starts with (the ABI's defaults: every
// floating-point exception masked, round to nearest).
inline constexpr uint32_t kInitialMXCSR = 0x1F80;
inline constexpr uint16_t kInitialX87Control = 0x037F;
#elif defined(__mips__) && _MIPS_SIM == _ABIO32
// The record's fields, as the table above lays them out.
class CPUStateRecordFields {
 public:
  static constexpr RecordField<uint32_t, 7> highLevelStateOffset{0};
  static constexpr RecordField<uint32_t, 8> s0Offset{32};  // s0 .. s7
  static constexpr RecordField<uint32_t> fpOffset{64};
  static constexpr RecordField<uint32_t> gpOffset{68};
  static constexpr RecordField<uint32_t> fcsrOffset{72};
  static constexpr RecordField<uint64_t, 6> f20Offset{80};  // f20, f22 .. f30
  static constexpr RecordField<uint32_t> markerOffset{128};
  static constexpr RecordField<uint32_t> returnAddressOffset{132};
  static constexpr uint32_t size = 136;
  static constexpr uint32_t alignment = 8;

  static constexpr uint32_t startRoutineOffset = s0Offset.At(1);  // s1
  static constexpr uint32_t startParameterOffset = s0Offset.At(0);
  static constexpr uint32_t framePointerOffset = fpOffset;
};
static_assert(RecordFieldsFit(CPUStateRecordFields::size, CPUStateRecordFields::highLevelStateOffset,
                              CPUStateRecordFields::s0Offset, CPUStateRecordFields::fpOffset,
                              CPUStateRecordFields::gpOffset, CPUStateRecordFields::fcsrOffset,
                              CPUStateRecordFields::f20Offset, CPUStateRecordFields::markerOffset,
                              CPUStateRecordFields::returnAddressOffset));
static_assert(CPUStateRecordFields::returnAddressOffset.End() == CPUStateRecordFields::size);

// The control word a new context starts with (the ABI's default: no
// floating-point exception enabled, round to nearest).
inline constexpr uint32_t kInitialFCSR = 0;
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
