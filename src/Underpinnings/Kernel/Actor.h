// Actors: the system's threads of control, objects of class Actor (3).
//
// This is the share of the actor that the exception machinery uses: the
// record, its try stack, priority and suspension, failures handed to an
// actor, and the end of the running actor. Creation, the processor-state
// switch (actors run on the host's main thread by switching stacks), the
// scheduler's ready list and stack segments come with the scheduler.
//
// The record, the object's fixed fields in order (bit fields are packed
// from the most significant bit, as the device's compiler does):
//   +0  status                  u16: 0 dead, 1 running, 2 ready, 3 waiting
//   +2  priority                s16: higher runs first
//   +4  waitingFor              the semaphore waited on, nil otherwise
//   +8  state                   where its registers were saved when it stopped
//   +12 stackSegment            the newest stack segment
//   +16 stackSegmentSize        u32
//   +20 exceptionStack          its try stack (1,760 bytes)
//   +24 exceptionStackPointer   u32: offset of its checkpoint while not running
//   +28 interruptCheck          transition vector, or nil
//   +32 flags                   bit 31 forUser
//   +36 exception               a failure delivered by another actor
//   +40 exceptionReason         u32
//   +44 suspendLevel            u32: suspended while non-zero
//   +48 dispatcherTimingBuffer  u32: reserved, the kernel neither reads nor sets it
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kActorClass{3};
inline constexpr uint32_t kActorExceptionStackSize = 1760;

inline constexpr OperationNumber kForUserOperation{0x234};
inline constexpr OperationNumber kPriorityOperation{0x3fb};
inline constexpr OperationNumber kSetPriorityOperation{0x3fc};
inline constexpr OperationNumber kSuspendOperation{0x921};
inline constexpr IntrinsicNumber kFailSoonIntrinsic{0x111};
inline constexpr IntrinsicNumber kCurrentExceptionReasonIntrinsic{0x12c};
inline constexpr IntrinsicNumber kSetCurrentExceptionReasonIntrinsic{0x12d};
inline constexpr IntrinsicNumber kDestroyCurrentActorIntrinsic{0x2f};

enum ActorStatus : uint16_t { kDead = 0, kRunning = 1, kReady = 2, kWaiting = 3 };

class Actor {
 public:
  static constexpr uint32_t statusOffset = 0;
  static constexpr uint32_t priorityOffset = 2;
  static constexpr uint32_t waitingForOffset = 4;
  static constexpr uint32_t stateOffset = 8;
  static constexpr uint32_t stackSegmentOffset = 12;
  static constexpr uint32_t stackSegmentSizeOffset = 16;
  static constexpr uint32_t exceptionStackOffset = 20;
  static constexpr uint32_t exceptionStackPointerOffset = 24;
  static constexpr uint32_t interruptCheckOffset = 28;
  static constexpr uint32_t flagsOffset = 32;
  static constexpr uint32_t exceptionOffset = 36;
  static constexpr uint32_t exceptionReasonOffset = 40;
  static constexpr uint32_t suspendLevelOffset = 44;
  static constexpr uint32_t dispatcherTimingBufferOffset = 48;
  static constexpr uint32_t fieldsSize = 52;
  static constexpr uint32_t forUserMask = 0x80000000;

  explicit Actor(RAMReference actor) : reference_(actor) {}
  RAMReference Reference() const { return reference_; }

  ActorStatus Status() const;
  void SetStatus(ActorStatus status) const;
  int16_t Priority() const;
  // Stores the priority (the ready list's order is the scheduler's to keep).
  void SetPriority(int16_t priority) const;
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
  // One level less, when suspended.
  void Resume() const;

 private:
  // The record where the actor's block lies now, found again at every
  // access: the block may move in between.
  class Fields : public RecordView {
   public:
    using RecordView::RecordView;
    using RecordView::Halfword;
    using RecordView::SetHalfword;
    using RecordView::SetWord;
    using RecordView::Word;
  };
  Fields Record() const;

  RAMReference reference_;
};

// The try-stack half of switching from one actor to another (the
// processor-state switch comes with the scheduler): the stopping actor keeps
// its checkpoint as an offset, and the try-stack globals take the next
// actor's stack. A from-actor equal to the to-actor, or nil, saves nothing.
void Actor_SwitchTryStacks(RAMReference from, RAMReference to);

// Queues the exception for the actor, which raises it when it next runs; an
// actor that no longer exists is left alone, and the running actor raises it
// at once (Fail).
void Actor_FailSoon(RAMReference actor, RAMReference exception);
// The exception reason of the running actor, or the boot's while booting or
// while no actor runs.
uint32_t Actor_CurrentExceptionReason();
void Actor_SetCurrentExceptionReason(uint32_t reason);

// Thrown to leave the stack of the actor just destroyed: its frames unwind
// (their destructors run) to the actor's base routine, which switches away
// and never runs the actor again. Not a std::exception, so that no handler
// of the system's own failures takes it.
struct ActorEnded {
  RAMReference actor;
};

// Ends the running actor and does not return: the user actor, or no actor
// at all, restarts the system (WellKnownReset with 1); any other actor is
// destroyed (status 0) and its stack left.
[[noreturn]] void Scheduler_DestroyCurrentActor();

// Enters the routines of Actor's intrinsics FailSoon (actor, exception),
// CurrentExceptionReason () and SetCurrentExceptionReason (reason), and of
// Scheduler's DestroyCurrentActor (), under their system code words.
void InstallActorRoutines();
