#include "Underpinnings/Kernel/CallWithStack.h"

#include <exception>

#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#if TAVEL_ACTOR_STACKS_UNDER_ASAN
#include <sanitizer/asan_interface.h>
#endif

#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/CPUStateSwitch.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ProcessorStack.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/Volumes/BringupStage.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference callWithStackSemaphore;
TAVEL_SYSTEM_GLOBAL constinit RAMReference callWithStackOwner;
TAVEL_SYSTEM_GLOBAL constinit Address safetyStack;
TAVEL_SYSTEM_GLOBAL constinit Address safetyStackEnd;

namespace {

// What travels to the other stack and back.
struct Hop {
  void (*work)(void*);
  void* parameter;
  HighLevelStateSwitchHook hook;  // put back on each side of the hop
  void* back = nullptr;           // the caller's record
  std::exception_ptr failure;
};

// The hop's first routine, on the other stack. The switches of the hop
// itself leave the per-actor globals alone (the same actor goes on
// running); switches made by the work use the hook as usual.
void HopStart(void* previous, void* parameter) {
  Hop& hop = *static_cast<Hop*>(parameter);
  hop.back = previous;
  gHighLevelStateSwitchHook = hop.hook;
  try {
    hop.work(hop.parameter);
  } catch (...) {
    hop.failure = std::current_exception();
  }
  gHighLevelStateSwitchHook = nullptr;
  LeaveActorStackForGood(hop.back);
}

// A stack used again (the safety stack) may still hold the red zones its
// last frames left in the sanitizer's shadow (an actor that died there
// never returned from them): it starts fresh each time.
void ForgetFramesBelow([[maybe_unused]] Address top) {
#if TAVEL_ACTOR_STACKS_UNDER_ASAN
  const ActorStackRange range = ActorStackSegmentHolding(top - 8);
  if (!range.IsEmpty()) ASAN_UNPOISON_MEMORY_REGION(Board::HostPointer(range.bottom), range.top - range.bottom);
#endif
}

Address StackPointerHere() {
  int here = 0;
  return SimulatedAddressOf(&here);
}

// The part of the top segment in use stays visible to the collector while
// the actor's stack pointer is elsewhere.
void RecordUnusedStackBytes(Address segment) {
  if (segment.IsNil()) return;
  ProcessorStack header(segment);
  const Address sp = StackPointerHere();
  if (header.Holds(sp)) header.SetUnusedStackBytes(LogicalStackBytes(sp - header.Bottom()));
}

}  // namespace

void RunOnStack(Address top, void (*work)(void*), void* parameter) {
  Hop hop{work, parameter, gHighLevelStateSwitchHook, nullptr, {}};
  // Nothing of the stack is in use: the last work on it returned, or its
  // actor died there.
  ForgetFramesBelow(top);
  void* record = PrepareActorStack(Board::HostPointer(Address(top.Value() & ~7u)), &HopStart, &hop);
  gHighLevelStateSwitchHook = nullptr;
  CPUStateSwitch(record);
  gHighLevelStateSwitchHook = hop.hook;
  if (hop.failure) std::rethrow_exception(hop.failure);
}

void CallWithStack_ReinitializeClass() {
  int32_t one = 1;
  callWithStackSemaphore = Object_NewTransient(kSemaphoreClass, ArgumentWord(reinterpret_cast<uintptr_t>(&one)));
  callWithStackOwner = nilObject;
  safetyStack = NewActorStackSegment(kSafetyStackSize);
  if (safetyStack.IsNil()) FailCannotAllocateMemory();
  safetyStackEnd = Address((safetyStack + ActorStackSegmentSize(safetyStack)).Value() & ~7u);
}

void CallWithStack_Reset() {
  if (!safetyStack.IsNil()) FreeActorStackSegment(safetyStack);
  safetyStack = safetyStackEnd = kNilAddress;
  callWithStackSemaphore = callWithStackOwner = nilObject;
}

void Actor_RunOnSafetyStack(void (*work)(void*), void* parameter) {
  const RAMReference actor = currentActor;
  if (actor.IsNil() || actor == callWithStackOwner || callWithStackSemaphore.IsNil() || safetyStack.IsNil()) {
    work(parameter);
    return;
  }
  list_support::Send(callWithStackSemaphore, kAccessOperation);
  // The owner and the semaphore are given up on every way out, a failure
  // raised again only once they are.
  struct Owned {
    Owned(RAMReference actor) { callWithStackOwner = actor; }
    ~Owned() noexcept(false) {
      callWithStackOwner = nilObject;
      list_support::Send(callWithStackSemaphore, kReleaseOperation);
    }
  };
  RAMReference failure = nilObject;
  {
    Owned owned(actor);
    RecordUnusedStackBytes(Actor(actor).StackSegment());
    failure = Try([&] { RunOnStack(safetyStackEnd, work, parameter); });
  }
  if (!failure.IsNil()) Fail(failure);
}

Address Actor_NewStackSegmentSafely(uint32_t size, Address next) {
  struct Request {
    uint32_t size;
    Address next;
    Address segment;
  } request{size, next, kNilAddress};
  Actor_RunOnSafetyStack(
      [](void* p) {
        Request& r = *static_cast<Request*>(p);
        r.segment = NewStackSegment(r.size, r.next);
      },
      &request);
  return request.segment;
}

ArgumentWord Actor_CallWithStack(TransitionVector function, ArgumentWord parameter, uint32_t bytesNeeded) {
  struct Call {
    TransitionVector function;
    ArgumentWord parameter;
    ArgumentWord result = 0;
    void Run() { result = NativeCodeTable::Call(function.code, parameter, ArgumentWords{}, function.globalPointer); }
  } call{function, parameter};
  if (!BringupStage::FullyUp() || currentActor.IsNil() || StackFree() >= bytesNeeded) {
    call.Run();
    return call.result;
  }
  Actor actor(currentActor);
  uint32_t size = actor.StackSegmentSize();
  if (size < bytesNeeded) size = (bytesNeeded + kStackSegmentGranule - 1) & ~(kStackSegmentGranule - 1);
  const Address older = actor.StackSegment();
  const Address segment = Actor_NewStackSegmentSafely(size, older);
  RecordUnusedStackBytes(older);
  // The older segment is the top again on every way out.
  struct Chained {
    Actor actor;
    Address older, segment;
    ~Chained() noexcept(false) {
      actor.SetStackSegment(older);
      DestroyStackSegment(segment);
    }
  } chained{actor, older, segment};
  actor.SetStackSegment(segment);
  RunOnStack(ProcessorStack(segment).Top(), [](void* p) { static_cast<Call*>(p)->Run(); }, &call);
  return call.result;
}

namespace {

using namespace native_routine_table;

// (the address of the function's transition vector, parameter, bytesNeeded)
ArgumentWord CallWithStackRoutine(ArgumentWord function, A a, uint32_t) {
  const TransitionVector vector = *reinterpret_cast<const TransitionVector*>(function);
  return Actor_CallWithStack(vector, a.words[0], W(a.words[1]));
}

}  // namespace

void InstallCallWithStackRoutines() {
  NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::kActor_CallWithStack, &CallWithStackRoutine);
}
