// Actors: the system's threads of control, objects of class Actor (3).
//
// The record, the object's fixed fields in order (bit fields are packed
// from the most significant bit, as the device's compiler does), 52 bytes:
//   +0  status                  u16: 0 dead, 1 running, 2 ready, 3 waiting
//   +2  priority                s16: higher runs first
//   +4  waitingFor              the semaphore waited on, nil otherwise
//   +8  state                   where its registers were saved when it stopped
//                               (a record on its own stack, CPUStateSwitch.h)
//   +12 stackSegment            the newest stack segment (ProcessorStack.h)
//   +16 stackSegmentSize        u32: usable bytes of the first segment
//   +20 exceptionStack          its try stack (1,760 bytes)
//   +24 exceptionStackPointer   u32: offset of its checkpoint while not running
//   +28 interruptCheck          transition vector, or nil
//   +32 flags                   bit 31 forUser
//   +36 exception               a failure delivered by another actor
//   +40 exceptionReason         u32
//   +44 suspendLevel            u32: suspended while non-zero
//   +48 dispatcherTimingBuffer  u32: reserved, the kernel neither reads nor sets it
//
// What an actor asks of the scheduler goes by operation number through the
// dispatcher (SchedulerCalls.h); the switch between actors, the host's own
// context and the start of a new actor are in ActorSwitch.h.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ClassList.h"  // kReinitializeClassOperation
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kActorClass{3};
inline constexpr uint32_t kActorExceptionStackSize = 1760;

inline constexpr uint32_t kDefaultActorStackSize = 4096;
// A requested stack smaller than this is ignored (the default is used).
inline constexpr uint32_t kSmallestActorStackSize = 93;

// Actor's operations, in slot order.
inline constexpr OperationNumber kStatusOperation{0x6};
inline constexpr OperationNumber kSetStatusOperation{0x7};
inline constexpr OperationNumber kSwitchToOperation{0xd};
inline constexpr OperationNumber kExceptionOperation{0x18};
inline constexpr OperationNumber kSetExceptionOperation{0x19};
inline constexpr OperationNumber kWaitForSemaphoreOperation{0xba};
inline constexpr OperationNumber kForUserOperation{0x234};
inline constexpr OperationNumber kSetForUserOperation{0x235};
inline constexpr OperationNumber kPriorityOperation{0x3fb};
inline constexpr OperationNumber kSetPriorityOperation{0x3fc};
inline constexpr OperationNumber kResumeOperation{0x47a};
inline constexpr OperationNumber kWaitingForOperation{0x4fb};
inline constexpr OperationNumber kSetWaitingForOperation{0x4fc};
inline constexpr OperationNumber kSuspendedOperation{0x60d};
inline constexpr OperationNumber kExceptionReasonOperation{0x8e5};
inline constexpr OperationNumber kSetExceptionReasonOperation{0x8e6};
inline constexpr OperationNumber kSwitchingStateChangedOperation{0x8f0};
inline constexpr OperationNumber kSuspendOperation{0x921};
inline constexpr OperationNumber kDestroyActorOperation{0xce0};
inline constexpr OperationNumber kIndexicalForActorOperation{0x109f};
inline constexpr OperationNumber kActorFinalizeOperation{0x10dc};
inline constexpr OperationNumber kActorInitOperation{0x10de};
// A subclass's body.
inline constexpr OperationNumber kMainOperation{0x3e4};
inline constexpr ClassOperationNumber kCheckInterruptionClassOperation{0x27};
inline constexpr ClassOperationNumber kSetInterruptionCheckClassOperation{0x28};
inline constexpr IntrinsicNumber kBuryActorIntrinsic{0x3a1};
inline constexpr IntrinsicNumber kFailSoonIntrinsic{0x111};
inline constexpr IntrinsicNumber kCurrentExceptionReasonIntrinsic{0x12c};
inline constexpr IntrinsicNumber kSetCurrentExceptionReasonIntrinsic{0x12d};
inline constexpr IntrinsicNumber kDestroyCurrentActorIntrinsic{0x2f};

enum ActorStatus : uint16_t { kDead = 0, kRunning = 1, kReady = 2, kWaiting = 3 };

// Init's parameter record.
struct NewActorParameters {
  uint32_t stackSize = kDefaultActorStackSize;
  int16_t priority = 0;
  ArgumentWord parameters = 0;  // handed to Main
};

class Actor {
 public:
  static constexpr RecordField<uint16_t> statusOffset{0};
  static constexpr RecordField<uint16_t> priorityOffset{2};
  static constexpr RecordField<uint32_t> waitingForOffset{4};
  static constexpr RecordField<uint32_t> stateOffset{8};
  static constexpr RecordField<uint32_t> stackSegmentOffset{12};
  static constexpr RecordField<uint32_t> stackSegmentSizeOffset{16};
  static constexpr RecordField<uint32_t> exceptionStackOffset{20};
  static constexpr RecordField<uint32_t> exceptionStackPointerOffset{24};
  static constexpr RecordField<uint32_t> interruptCheckOffset{28};
  static constexpr RecordField<uint32_t> flagsOffset{32};
  static constexpr RecordField<uint32_t> exceptionOffset{36};
  static constexpr RecordField<uint32_t> exceptionReasonOffset{40};
  static constexpr RecordField<uint32_t> suspendLevelOffset{44};
  static constexpr RecordField<uint32_t> dispatcherTimingBufferOffset{48};
  static constexpr uint32_t fieldsSize = 52;
  static constexpr uint32_t forUserMask = 0x80000000;

  explicit Actor(RAMReference actor) : reference_(actor) {}
  RAMReference Reference() const { return reference_; }

  static constexpr uint32_t fieldWords = fieldsSize / 4;

  ActorStatus Status() const;
  void SetStatus(ActorStatus status) const;
  int16_t Priority() const;
  // Stores the priority (the ready list's order is the scheduler's to keep).
  void SetPriority(int16_t priority) const;
  RAMReference WaitingFor() const;
  void SetWaitingFor(RAMReference semaphore) const;
  Address State() const;
  void SetState(Address state) const;
  Address StackSegment() const;
  void SetStackSegment(Address segment) const;
  uint32_t StackSegmentSize() const;
  void SetStackSegmentSize(uint32_t size) const;
  Address InterruptCheck() const;
  void SetInterruptCheck(Address check) const;
  bool ForUser() const;
  void SetForUser(bool forUser) const;
  Address ExceptionStack() const;
  void SetExceptionStack(Address stack) const;
  uint32_t ExceptionStackPointer() const;
  void SetExceptionStackPointer(uint32_t offset) const;
  RAMReference Exception() const;
  void SetException(RAMReference exception) const;
  uint32_t ExceptionReason() const;
  void SetExceptionReason(uint32_t reason) const;
  uint32_t SuspendLevel() const;
  bool Suspended() const { return SuspendLevel() != 0; }

  // One more level of suspension: the scheduler never switches to a
  // suspended actor.
  void Suspend() const;
  // One level less, when suspended (a debug build reports a resume of an
  // actor that was not suspended).
  void Resume() const;

 private:
  // The record where the actor's block lies now, found again at every
  // access: the block may move in between. Actors are RAM objects, read
  // through the locator's block pointer; the accessors are inline, as the
  // switch and the ready list read them many times per switch.
  class Fields : public RecordView {
   public:
    using RecordView::RecordView;
    using RecordView::Halfword;
    using RecordView::SetHalfword;
    using RecordView::SetWord;
    using RecordView::Word;
  };
  Fields Record() const { return Fields(Locator::Of(reference_).BlockPointer()); }

  RAMReference reference_;
};

inline ActorStatus Actor::Status() const { return ActorStatus(Record().Halfword(statusOffset)); }
inline void Actor::SetStatus(ActorStatus status) const { Record().SetHalfword(statusOffset, status); }
inline int16_t Actor::Priority() const { return int16_t(Record().Halfword(priorityOffset)); }
inline void Actor::SetPriority(int16_t priority) const {
  if (Priority() != priority) Record().SetHalfword(priorityOffset, uint16_t(priority));
}
inline RAMReference Actor::WaitingFor() const { return RAMReference(Record().Word(waitingForOffset)); }
inline void Actor::SetWaitingFor(RAMReference semaphore) const {
  Record().SetWord(waitingForOffset, semaphore.Value());
}
inline Address Actor::State() const { return Address(Record().Word(stateOffset)); }
inline void Actor::SetState(Address state) const { Record().SetWord(stateOffset, state.Value()); }
inline Address Actor::StackSegment() const { return Address(Record().Word(stackSegmentOffset)); }
inline void Actor::SetStackSegment(Address segment) const { Record().SetWord(stackSegmentOffset, segment.Value()); }
inline uint32_t Actor::StackSegmentSize() const { return Record().Word(stackSegmentSizeOffset); }
inline void Actor::SetStackSegmentSize(uint32_t size) const { Record().SetWord(stackSegmentSizeOffset, size); }
inline Address Actor::InterruptCheck() const { return Address(Record().Word(interruptCheckOffset)); }
inline void Actor::SetInterruptCheck(Address check) const { Record().SetWord(interruptCheckOffset, check.Value()); }
inline bool Actor::ForUser() const { return (Record().Word(flagsOffset) & forUserMask) != 0; }
inline void Actor::SetForUser(bool forUser) const {
  uint32_t flags = Record().Word(flagsOffset);
  Record().SetWord(flagsOffset, forUser ? flags | forUserMask : flags & ~forUserMask);
}
inline Address Actor::ExceptionStack() const { return Address(Record().Word(exceptionStackOffset)); }
inline void Actor::SetExceptionStack(Address stack) const { Record().SetWord(exceptionStackOffset, stack.Value()); }
inline uint32_t Actor::ExceptionStackPointer() const { return Record().Word(exceptionStackPointerOffset); }
inline void Actor::SetExceptionStackPointer(uint32_t offset) const {
  Record().SetWord(exceptionStackPointerOffset, offset);
}
inline RAMReference Actor::Exception() const { return RAMReference(Record().Word(exceptionOffset)); }
inline void Actor::SetException(RAMReference exception) const { Record().SetWord(exceptionOffset, exception.Value()); }
inline uint32_t Actor::ExceptionReason() const { return Record().Word(exceptionReasonOffset); }
inline void Actor::SetExceptionReason(uint32_t reason) const { Record().SetWord(exceptionReasonOffset, reason); }
inline uint32_t Actor::SuspendLevel() const { return Record().Word(suspendLevelOffset); }

static_assert(RecordFieldsFit(Actor::fieldsSize, Actor::statusOffset, Actor::priorityOffset, Actor::waitingForOffset,
                              Actor::stateOffset, Actor::stackSegmentOffset, Actor::stackSegmentSizeOffset,
                              Actor::exceptionStackOffset, Actor::exceptionStackPointerOffset,
                              Actor::interruptCheckOffset, Actor::flagsOffset, Actor::exceptionOffset,
                              Actor::exceptionReasonOffset, Actor::suspendLevelOffset,
                              Actor::dispatcherTimingBufferOffset) &&
              Actor::dispatcherTimingBufferOffset.End() == Actor::fieldsSize && Actor::fieldsSize == 52);

// Whether the reference still leads to an object in RAM (one that was
// destroyed, or that is no reference at all, does not).
bool ActorExists(RAMReference actor);

// The try-stack half of switching from one actor to another: the stopping
// actor keeps its checkpoint as an offset, and the try-stack globals take
// the next actor's stack. A from-actor equal to the to-actor, or nil, saves
// nothing.
void Actor_SwitchTryStacks(RAMReference from, RAMReference to);

// Creation (Init, after the inherited Init): the try stack, the first stack
// segment with the state record that starts the actor, the fields; then the
// scheduler registers the actor and makes it ready.
void Actor_Init(RAMReference actor, const NewActorParameters* parameters);
// Status 0; taken off its semaphore or out of the scheduler's lists; an
// actor that is not running is buried at once, the running one by the
// switch away from it.
void Actor_DestroyActor(RAMReference actor);
// Recycles nothing yet (ephemerals belong to the collector), frees every
// stack segment and the try stack, and destroys the object.
void Actor_BuryActor(RAMReference actor);
void Actor_Finalize(RAMReference actor);
// Suspends; the running actor yields at once.
void Actor_Suspend(RAMReference actor);
void Actor_SetPriority(RAMReference actor, int16_t priority);
void Actor_WaitForSemaphore(RAMReference actor, RAMReference semaphore);
// The first half of WaitForSemaphore(semaphore), without the switch: the
// semaphore recorded and the status waiting. Access makes it one step with
// joining the semaphore's list.
void Actor_BeginWaitFor(RAMReference actor, RAMReference semaphore);

// How many failures FailSoon can be handing over at once.
inline constexpr uint32_t kFailQueueEntries = 4;
extern uint16_t failQueueCount;
// Hands the exception to the actor: the running actor raises it at once
// (Fail); another is taken off its semaphore and run at once through the
// scheduler, and raises it when it resumes. An actor that no longer exists
// is left alone. Calls nested beyond the queue's four entries are reported
// and dropped.
void Actor_FailSoon(RAMReference actor, RAMReference exception);
// The exception reason of the running actor, or the boot's while booting or
// while no actor runs.
uint32_t Actor_CurrentExceptionReason();
void Actor_SetCurrentExceptionReason(uint32_t reason);
// The class's per-boot state: the fail queue emptied, a new call-with-stack
// semaphore and safety stack (CallWithStack.h).
void Actor_ReinitializeClass();
// Calls the running actor's interruption check, when it has one, inside a
// try block; a check that fails is cleared and its failure raised again.
void Actor_CheckInterruption();
void Actor_SetInterruptionCheck(Address transitionVector);

// Thrown to leave the stack of the actor that ends: its frames unwind
// (their destructors run) to the actor's start routine, which destroys it
// and switches away for good. Not a std::exception, so that no handler of
// the system's own failures takes it.
struct ActorEnded {
  RAMReference actor;
  // Its status before it was marked dead for the unwinding.
  ActorStatus previousStatus = kRunning;
};

// Ends the running actor and does not return: the user actor, or no actor
// at all, restarts the system (WellKnownReset with 1); any other actor is
// marked dead and its stack unwound through ActorEnded to its start
// routine, which destroys it (DestroyActor) and switches away for good.
[[noreturn]] void Scheduler_DestroyCurrentActor();

// Enters the routines of Actor's operations, class operations and
// intrinsics and of Scheduler's DestroyCurrentActor and PermitInput, under
// their system code words, and the kernel's share of the actor switch.
void InstallActorRoutines();
