#include "Environments/Windows/ActorStacks/CPUStateSwitch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"

#if TAVEL_ACTOR_STACKS_UNDER_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" {
TAVEL_SYSTEM_GLOBAL constinit HighLevelStateSwitchHook gHighLevelStateSwitchHook = nullptr;

void TavelActorStackEntry();
[[noreturn]] void TavelBeginActorStack(void* previous, ActorStackStart start, void* parameter);

void* TavelCPUStateSwitch(void* next) { return CPUStateSwitch(next); }
}

namespace {

// A host word of a record (8 bytes on x86-64, 4 on a 32-bit host).
void PutWord(std::byte* record, uint32_t offset, uintptr_t value) { std::memcpy(record + offset, &value, sizeof value); }

#if TAVEL_ACTOR_STACKS_UNDER_ASAN
// The host's own stack, as the sanitizer reported it when the host first
// switched away from it.
const void* gHostStackBottom = nullptr;
size_t gHostStackSize = 0;

struct StackBounds {
  const void* bottom;
  size_t size;
};

StackBounds BoundsOfStackHolding(const void* record) {
  Address address = SimulatedAddressOf(record);
  if (address.IsNil()) return {gHostStackBottom, gHostStackSize};
  ActorStackRange range = ActorStackSegmentHolding(address);
  if (range.IsEmpty()) return {nullptr, 0};
  return {Board::HostPointer(range.bottom), range.top - range.bottom};
}

// After arriving on a stack: what the sanitizer says of the stack just left.
void NoteStackLeft(const void* previous, const void* bottom, size_t size) {
  if (SimulatedAddressOf(previous).IsNil() && bottom != nullptr) {
    gHostStackBottom = bottom;
    gHostStackSize = size;
  }
}
#endif

}  // namespace

#if TAVEL_ACTOR_STACKS_UNDER_ASAN
namespace {
// The hook threw (a power loss at one of its stores) before the switch was
// made: the sanitizer is told that this stack goes on, by a second switch
// announced back to it.
void WithdrawAnnouncedSwitch(void* fakeStack) {
  const void* bottom = nullptr;
  size_t size = 0;
  __sanitizer_finish_switch_fiber(fakeStack, &bottom, &size);
  void* kept = nullptr;
  __sanitizer_start_switch_fiber(&kept, bottom, size);
  __sanitizer_finish_switch_fiber(kept, nullptr, nullptr);
}
}  // namespace

void* AnnouncedCPUStateSwitch(void* next, bool leavingForGood) {
  void* fakeStack = nullptr;
  StackBounds target = BoundsOfStackHolding(next);
  __sanitizer_start_switch_fiber(leavingForGood ? nullptr : &fakeStack, target.bottom, target.size);
  void* previous = nullptr;
  try {
    previous = TavelRawCPUStateSwitch(next);
  } catch (...) {
    WithdrawAnnouncedSwitch(fakeStack);
    throw;
  }
  const void* leftBottom = nullptr;
  size_t leftSize = 0;
  __sanitizer_finish_switch_fiber(fakeStack, &leftBottom, &leftSize);
  NoteStackLeft(previous, leftBottom, leftSize);
  return previous;
}
#endif

void LeaveActorStackForGood(void* next) {
#if TAVEL_ACTOR_STACKS_UNDER_ASAN
  AnnouncedCPUStateSwitch(next, true);
#else
  TavelRawCPUStateSwitch(next);
#endif
  std::fprintf(stderr, "actor stacks: a stack left for good was resumed\n");
  std::abort();
}

extern "C" void TavelBeginActorStack(void* previous, ActorStackStart start, void* parameter) {
#if TAVEL_ACTOR_STACKS_UNDER_ASAN
  const void* leftBottom = nullptr;
  size_t leftSize = 0;
  __sanitizer_finish_switch_fiber(nullptr, &leftBottom, &leftSize);
  NoteStackLeft(previous, leftBottom, leftSize);
#endif
  start(previous, parameter);
  std::fprintf(stderr, "actor stacks: the start routine of a stack returned\n");
  std::abort();
}

void* PrepareActorStack(void* top, ActorStackStart start, void* parameter) {
  // The record and the word above it end at or below the top, with the
  // record on its alignment.
  auto end = reinterpret_cast<uintptr_t>(top);
  uintptr_t recordAddress = (end - CPUStateRecordFields::size - 8) & ~uintptr_t(CPUStateRecordFields::alignment - 1);
  auto* record = reinterpret_cast<std::byte*>(recordAddress);
  std::memset(record, 0, CPUStateRecordFields::size);
  const auto entry = reinterpret_cast<uintptr_t>(&TavelActorStackEntry);
  PutWord(record, CPUStateRecordFields::startParameterOffset, reinterpret_cast<uintptr_t>(parameter));
  PutWord(record, CPUStateRecordFields::startRoutineOffset, reinterpret_cast<uintptr_t>(start));
#if defined(__x86_64__)
  uint32_t mxcsr = kInitialMXCSR;
  std::memcpy(record + CPUStateRecordFields::mxcsrOffset, &mxcsr, 4);
  uint16_t x87 = kInitialX87Control;
  std::memcpy(record + CPUStateRecordFields::x87ControlOffset, &x87, 2);
#else
  uint32_t fcsr = kInitialFCSR;
  std::memcpy(record + CPUStateRecordFields::fcsrOffset, &fcsr, 4);
  // The entry finds the global pointer from its own address; the record's
  // is loaded before that and is the running code's.
  uintptr_t gp;
  asm("move %0, $28" : "=r"(gp));
  PutWord(record, CPUStateRecordFields::gpOffset, gp);
#endif
  PutWord(record, CPUStateRecordFields::markerOffset, kNewStackMarker);
  PutWord(record, CPUStateRecordFields::framePointerOffset, 0);
  PutWord(record, CPUStateRecordFields::returnAddressOffset, entry);
  PutWord(record, CPUStateRecordFields::size, entry);
  return record;
}

Address SimulatedAddressOf(const void* host) { return Board::AddressSpace::AddressOf(host); }
