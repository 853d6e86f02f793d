#include "Underpinnings/Kernel/ProcessorStack.h"

#include <cstring>

#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "Environments/Windows/ActorStacks/CPUStateSwitch.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/CallWithStack.h"
#include "Underpinnings/Kernel/HighLevelActorState.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"

namespace {
constexpr uint32_t kStackFreeOutsideActors = 2048;

Address HereOnTheStack(const void* local) { return SimulatedAddressOf(local); }
}  // namespace

Address NewStackSegment(uint32_t size, Address next) {
  Address segment = NewActorStackSegment(size);
  if (segment.IsNil()) FailCannotAllocateMemory();
  ProcessorStack(segment).Fill(next, segment + ProcessorStack::size, segment + ActorStackSegmentSize(segment), size);
  return segment;
}

void DestroyStackSegment(Address segment) {
  if (!segment.IsNil()) FreeActorStackSegment(segment);
}

void DestroyUnusedStackSegments() {
  if (currentActor.IsNil()) return;
  Actor actor(currentActor);
  int here = 0;
  Address sp = HereOnTheStack(&here);
  Address segment = actor.StackSegment();
  while (!segment.IsNil() && !ProcessorStack(segment).Holds(sp)) {
    Address older = ProcessorStack(segment).NextStackSegment();
    if (older.IsNil()) break;  // the first segment is never given up
    DestroyStackSegment(segment);
    segment = older;
  }
  actor.SetStackSegment(segment);
}

uint32_t StackFree() {
  const bool userMode = InUserMode();
  if (!userMode || iScheduler.IsNil() || currentActor.IsNil()) return kStackFreeOutsideActors;
  Address segment = Actor(currentActor).StackSegment();
  int here = 0;
  Address sp = HereOnTheStack(&here);
  ProcessorStack header(segment);
  if (segment.IsNil() || !header.Holds(sp)) return kStackFreeOutsideActors;
  // The host bytes behind a segment are rounded up to whole pages: what is
  // free is counted down from the top, so that it never exceeds the size
  // the system asked for.
  const uint32_t used = LogicalStackBytes(header.Top() - sp);
  const uint32_t size = header.StackSegmentSize() - ProcessorStack::size;
  return used < size ? size - used : 0;
}

// A conservative walk reads whole stacks, the red zones that a sanitizer
// keeps between the live frames' variables among them: its reads are not
// checked.
__attribute__((no_sanitize("address"))) uint32_t EachPotentialObjectInStackRange(
    Address start, Address end, PotentialObjectFunction function, void* parameters) {
  for (Address a((start.Value() + 3) & ~3u); a < end && end - a >= 4; a = a + 4) {
    uint32_t word;
    __builtin_memcpy(&word, Board::HostPointer(a), sizeof word);
    if (!MayBeObjectReference(word)) continue;
    if (uint32_t result = function(word, parameters)) return result;
  }
  return 0;
}

[[gnu::noinline]] uint32_t Actor_EachPotentialObjectInStack(RAMReference self, PotentialObjectFunction function,
                                                            void* parameters) {
  // What the running code holds only in registers goes into this frame
  // first, where the walk of the running actor starts.
  struct Spill {
    CalleeSavedRegisters registers;
    HighLevelActorWords highLevel;
  } spill;
  SpillCalleeSavedRegisters(&spill.registers);
  spill.highLevel = CurrentHighLevelActorWords();
  asm volatile("" : : "r"(&spill) : "memory");

  Actor actor(self);
  Address segment = actor.StackSegment();
  if (segment.IsNil()) return 0;
  const Address sp = self == currentActor ? HereOnTheStack(&spill) : actor.State();
  // An actor allocating a segment runs on the safety stack: that comes
  // first, and its top segment is then seen from what it recorded as used.
  const bool onSafetyStack = self == callWithStackOwner && !safetyStack.IsNil() && sp >= safetyStack &&
                             sp < safetyStackEnd;
  if (onSafetyStack) {
    if (uint32_t result = EachPotentialObjectInStackRange(sp, safetyStackEnd, function, parameters)) return result;
  }
  for (bool top = true; !segment.IsNil(); top = false) {
    ProcessorStack header(segment);
    Address start = header.Bottom() + uint32_t(PhysicalStackBytes(header.UnusedStackBytes()));
    if (top && !onSafetyStack) start = header.Holds(sp) ? sp : header.Bottom();
    if (uint32_t result = EachPotentialObjectInStackRange(start, header.Top(), function, parameters)) return result;
    segment = header.NextStackSegment();
  }
  return 0;
}
