// TimeoutSemaphore (class 513, a Semaphore): an access that can give up at
// a deadline, and a failure that can be handed to every accessor.
//
// Fixed fields, after Semaphore's:
//   +4 exception   raised in every actor that accesses the semaphore while
//                  set; nil normally
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kTimeoutSemaphoreClass{513};

// TimeoutSemaphore's operations, in slot order (Access is Semaphore's
// number, and the exception getter and setter are 0x18 and 0x19).
inline constexpr OperationNumber kAccessUntilOperation{0x48c};
inline constexpr OperationNumber kAccessForOperation{0x48d};
inline constexpr OperationNumber kReleaseAndFailOperation{0x48e};
inline constexpr OperationNumber kClearFailOperation{0x7ab};
inline constexpr OperationNumber kTimeoutSemaphoreExceptionOperation{0x18};
inline constexpr OperationNumber kTimeoutSemaphoreSetExceptionOperation{0x19};

class TimeoutSemaphoreFields : public SemaphoreFields {
 public:
  static constexpr RecordField<uint32_t> exceptionOffset{_TimeoutSemaphore_exception_fixedOffset_};
  static constexpr uint32_t size = _TimeoutSemaphore_fixedOffset_ + _TimeoutSemaphore_leafSize_;
  static_assert(RecordFieldsFit(size, releaseCountOffset, exceptionOffset) && exceptionOffset == SemaphoreFields::size &&
                exceptionOffset.End() == size && size == 8);

  using SemaphoreFields::SemaphoreFields;

  RAMReference Exception() const { return RAMReference(Word(exceptionOffset)); }
  void SetException(RAMReference exception) const { SetWord(exceptionOffset, exception.Value()); }
};
inline constexpr uint32_t kTimeoutSemaphoreFixedWords = TimeoutSemaphoreFields::size / 4;

// Raised by an access whose deadline passed.
extern RAMReference iSemaphoreTimeout;

RAMReference TimeoutSemaphore_Exception(RAMReference self);
void TimeoutSemaphore_SetException(RAMReference self, RAMReference exception);

// Raises the exception when one is set, before the access and again after
// waking.
void TimeoutSemaphore_Access(RAMReference self);
// Accesses the semaphore, but gives up once the milliseconds clock is past
// the deadline (compared as a signed difference, so the 32-bit wrap does no
// harm): fails with iSemaphoreTimeout then. While it waits the actor polls
// with RunNext at priority 0 (when its priority was positive), and gets its
// priority back either way. Outside an actor (the host) it also gives up
// as soon as a RunNext finds that nothing can happen any more.
void TimeoutSemaphore_AccessUntil(RAMReference self, uint32_t deadline);
void TimeoutSemaphore_AccessFor(RAMReference self, uint32_t milliseconds);
// Stores the exception, then releases: the waiter woken fails with it, and
// so does every later access until ClearFail.
void TimeoutSemaphore_ReleaseAndFail(RAMReference self, RAMReference exception);
// No exception, no waiter, count 1.
void TimeoutSemaphore_ClearFail(RAMReference self);

// The milliseconds clock the deadlines are measured on: the system's Now.
uint32_t TimeoutSemaphore_Now();

void InstallTimeoutSemaphoreRoutines();
