#include "Underpinnings/Kernel/ActorSwitch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/CPUStateSwitch.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/HighLevelActorState.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ProcessorStack.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

// The C++ runtime keeps one chain of caught exceptions per thread; actors
// share the thread, so each context keeps its own across a switch.
extern "C" void* __cxa_get_globals() noexcept;

TAVEL_SYSTEM_GLOBAL constinit RAMReference gFromActor;

namespace {

struct TryStackGlobals {
  Address base;
  Address right;
  Address checkpoint;
};

// The host's context while it waits in a switch, and its try stack.
TAVEL_SYSTEM_GLOBAL constinit void* gHostRecord = nullptr;
TAVEL_SYSTEM_GLOBAL constinit TryStackGlobals gHostTryStack = {};
// What left an actor's stack for the host, thrown again there.
std::exception_ptr gCarriedToHost;

struct ExceptionGlobals {
  void* caughtExceptions;
  unsigned int uncaughtExceptions;
};

ExceptionGlobals& RuntimeExceptionGlobals() { return *static_cast<ExceptionGlobals*>(__cxa_get_globals()); }

// The kernel globals of the context that begins a switch. Until the switch
// is made, a power loss at one of its stores (the state hook's among them)
// unwinds from it on this context's own stack, and nothing else has run:
// the context goes on as itself, its globals put back, and its frames
// unwind as from any other store.
class SwitchUndo {
 public:
  SwitchUndo()
      : actor_(currentActor),
        fromActor_(gFromActor),
        base_(currentExceptionStackPtr),
        right_(currentExceptionStackRight),
        checkpoint_(currentCheckpoint) {}
  ~SwitchUndo() {
    if (made_) return;
    currentActor = actor_;
    gFromActor = fromActor_;
    currentExceptionStackPtr = base_;
    currentExceptionStackRight = right_;
    currentCheckpoint = checkpoint_;
  }
  // Called when this context runs again: the switch happened.
  void Made() { made_ = true; }

 private:
  RAMReference actor_, fromActor_;
  Address base_, right_, checkpoint_;
  bool made_ = false;
};

// The switch itself, keeping this context's caught-exception chain. Actors
// all run on the host's one thread (ActorStackArena.h): the runtime's
// record found before the switch is the one to put the chain back into.
void* SwitchContext(void* next) {
  ExceptionGlobals& globals = RuntimeExceptionGlobals();
  const ExceptionGlobals kept = globals;
  void* previous = CPUStateSwitch(next);
  globals = kept;
  return previous;
}

[[noreturn]] void LeaveForGood(void* next) { LeaveActorStackForGood(next); }

// The high-level state of a record on an actor stack is a record of the
// system's; the host's own record, on the host stack, keeps host words.
void StoreHighLevelState(void* record) {
  Address address = SimulatedAddressOf(record);
  if (!address.IsNil()) {
    SaveHighLevelActorState(address + CPUStateRecordFields::highLevelStateOffset);
  } else {
    HighLevelActorWords words = CurrentHighLevelActorWords();
    std::memcpy(static_cast<std::byte*>(record) + CPUStateRecordFields::highLevelStateOffset, words.data(),
                sizeof words);
  }
}

void LoadHighLevelState(const void* record) {
  Address address = SimulatedAddressOf(record);
  if (!address.IsNil()) {
    LoadHighLevelActorState(address + CPUStateRecordFields::highLevelStateOffset);
  } else {
    HighLevelActorWords words;
    std::memcpy(words.data(), static_cast<const std::byte*>(record) + CPUStateRecordFields::highLevelStateOffset,
                sizeof words);
    SetHighLevelActorWords(words);
  }
}

void SwitchHighLevelState(void* saved, void* next) {
  StoreHighLevelState(saved);
  LoadHighLevelState(next);
}

// A debug build's look at the stack an actor leaves: the lowest word of its
// top segment still holds what a fresh stack holds.
void CheckStackEnd(RAMReference actor) {
  if constexpr (kSimulatorBuild) {
    Address segment = Actor(actor).StackSegment();
    if (segment.IsNil()) return;
    uint32_t lowest;
    std::memcpy(&lowest, Board::HostPointer(ProcessorStack(segment).Bottom()), sizeof lowest);
    if (lowest != kFreshStackWord)
      ReportComplaint(__FILE__, __LINE__, "The stack for actor 0x%08X has written off the end (make stack bigger?).",
                      actor.Value());
  }
}

// Back in the host's switch: whatever an actor sent it is thrown here.
void ResumeHost() {
  if (gCarriedToHost) {
    std::exception_ptr carried = gCarriedToHost;
    gCarriedToHost = nullptr;
    std::rethrow_exception(carried);
  }
}

// From the running actor (or none) to the host's saved context. The host's
// record stays saved until the host runs again, so that a loss of power in
// the switch, which unwinds this actor, can still be handed to the host.
void SwitchToHostContext(bool forGood) {
  void* host = gHostRecord;
  SwitchUndo undo;
  RAMReference from = currentActor;
  if (!from.IsNil()) {
    Actor(from).SetExceptionStackPointer(currentCheckpoint - currentExceptionStackPtr);
    CheckStackEnd(from);
  }
  currentActor = nilObject;
  currentExceptionStackPtr = gHostTryStack.base;
  currentExceptionStackRight = gHostTryStack.right;
  currentCheckpoint = gHostTryStack.checkpoint;
  gFromActor = from;
  if (forGood || (!from.IsNil() && Actor(from).Status() == kDead)) LeaveForGood(host);
  void* previous = SwitchContext(host);
  undo.Made();
  Actor_FinishSwitch(previous);
}

// What the start routine finds at the top of a new actor's stack.
struct StartWords {
  uint32_t actor;
  uint32_t unused;
  uint64_t mainParameter;
};

// An actor's life on its own stack: Main, then its end.
void LiveAndEnd(RAMReference self, ArgumentWord mainParameter) {
  try {
    runSoonFalseLevel = 0;
    ObjectMethod(self.Value(), kMainOperation, Arguments(mainParameter));
    Intrinsic(kDestroyCurrentActorIntrinsic);
  } catch (const ActorEnded& ended) {
    // Marked dead only while its frames unwound: DestroyActor goes by the
    // status it had.
    if (ended.actor == self) Actor(self).SetStatus(ended.previousStatus);
  }
  ObjectMethod(self.Value(), kDestroyActorOperation);
  // Still here: no scheduler switched away from the dead actor.
  if (gHostRecord != nullptr) SwitchToHostContext(true);
}

// Whatever leaves an actor's life (a restart, a power loss, a failure
// nothing caught; from any store of it, its first and last switches
// included) is the host's to handle, and this stack is never resumed. The
// hand-over itself stores and switches, so the power can fail in it too:
// then the loss goes to the host instead, and the second hand-over, with
// the power off, cannot be cut again.
[[noreturn]] void ActorStart(void* previous, void* startWords) {
  RuntimeExceptionGlobals() = {nullptr, 0};
  StartWords words;
  std::memcpy(&words, startWords, sizeof words);
  std::exception_ptr carried;
  try {
    Actor_FinishSwitch(previous);
    LiveAndEnd(RAMReference(words.actor), ArgumentWord(words.mainParameter));
  } catch (...) {
    carried = std::current_exception();
  }
  for (int handOvers = 0; carried && handOvers < 2 && gHostRecord != nullptr; ++handOvers) {
    gCarriedToHost = carried;
    carried = nullptr;
    try {
      SwitchToHostContext(true);
    } catch (...) {
      carried = std::current_exception();
    }
  }
  std::fprintf(stderr, "actors: a dead actor has nowhere to switch to\n");
  std::abort();
}

}  // namespace

void Actor_SwitchTo(RAMReference from, RAMReference to) {
  if (from == to) {
    // Already running: nothing to save, nothing to resume.
    Actor_SwitchTryStacks(from, to);
    return;
  }
  if (!ActorExists(to) || Actor(to).State().IsNil()) {
    // Nothing saved to resume (a buried actor, or none): no switch.
    if constexpr (kSimulatorBuild) ReportComplaint(__FILE__, __LINE__, "switching to an actor without a saved state");
    return;
  }
  TAVEL_CHECK_TEXT(runSoonFalseLevel == 0, "switching actors inside RunSoon(false)");
  const bool fromHost = from.IsNil();
  SwitchUndo undo;
  if (fromHost) {
    gHostTryStack = {currentExceptionStackPtr, currentExceptionStackRight, currentCheckpoint};
  } else {
    CheckStackEnd(from);
  }
  void* next = Board::HostPointer(Actor(to).State());
  Actor_SwitchTryStacks(from, to);
  gFromActor = from;
  if (!fromHost && Actor(from).Status() == kDead) LeaveForGood(next);
  void* previous = SwitchContext(next);
  undo.Made();
  Actor_FinishSwitch(previous);
  if (fromHost) ResumeHost();
}

void Actor_SwitchToHost() {
  if (gHostRecord == nullptr || currentActor.IsNil()) return;
  SwitchToHostContext(false);
}

bool Actor_HostContextSaved() { return gHostRecord != nullptr; }

void Actor_FinishSwitch(void* previousRecord) {
  RAMReference from = gFromActor;
  // The host's record is spent once the host runs again.
  if (currentActor.IsNil()) gHostRecord = nullptr;
  if (from.IsNil()) {
    if (!currentActor.IsNil()) gHostRecord = previousRecord;
  } else {
    Actor(from).SetState(SimulatedAddressOf(previousRecord));
    if (Actor(from).Status() == kDead) Actor_BuryActor(from);
  }
  runSoonFalseLevel = 0;
}

Address Actor_PrepareStart(RAMReference actor, ArgumentWord mainParameter, Address top) {
  Address wordsAddress = top - uint32_t(sizeof(StartWords));
  StartWords words{actor.Value(), 0, uint64_t(mainParameter)};
  std::byte* host = Board::HostPointer(wordsAddress);
  std::memcpy(host, &words, sizeof words);
  return SimulatedAddressOf(PrepareActorStack(host, &ActorStart, host));
}

namespace {
// The arena's failed checks take the system's failed-check path.
void ReportArenaCheck(const char* text) {
  if constexpr (kSimulatorBuild) ReportFailedCheck(__FILE__, __LINE__, text);
}
}  // namespace

void InstallActorSwitch() {
  gHighLevelStateSwitchHook = &SwitchHighLevelState;
  SetStackArenaReporter(&ReportArenaCheck);
}

void ResetActorSwitch() {
  gHostRecord = nullptr;
  gFromActor = nilObject;
  gCarriedToHost = nullptr;
}
