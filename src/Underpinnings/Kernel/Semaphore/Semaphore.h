// Semaphores (class 6, an ObjectList): a signed release count and, as the
// list, the actors waiting on it in the order they came.
//
// Fixed field, after ObjectList's (which has none):
//   +0 releaseCount   s32: above 0, how many accesses pass without waiting;
//                     below 0, minus the number of waiting actors
//
// Access waits when the count drops below 0; Release wakes the first
// waiter. Neither may be used at interrupt level: handlers record releases
// with ReleaseSoon (PendingSemaphores.h), which the scheduler turns into
// ReleaseComplete at actor level.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "Semaphore.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSemaphoreClass{6};

// Semaphore's operations, in slot order.
inline constexpr OperationNumber kReleaseOperation{0x11};
inline constexpr OperationNumber kAccessOperation{0x12};
inline constexpr OperationNumber kSemaphoreRemoveOperation{0x14};
inline constexpr OperationNumber kAccessedOperation{0xb1};
inline constexpr OperationNumber kReleaseCompleteOperation{0x1f3};
inline constexpr OperationNumber kAccessAllOperation{0x3de};
inline constexpr OperationNumber kReleaseAllOperation{0x560};
inline constexpr OperationNumber kReleaseCountOperation{0xa78};
inline constexpr OperationNumber kSetReleaseCountOperation{0xa79};
inline constexpr OperationNumber kSemaphoreFinalizeOperation{0x10dc};
inline constexpr OperationNumber kSemaphoreCopyingOperation{0x10dd};
inline constexpr OperationNumber kSemaphoreInitOperation{0x10de};

// The fixed field, where the class compiler lays it out.
class SemaphoreFields : public RecordView {
 public:
  static constexpr RecordField<int32_t> releaseCountOffset{_Semaphore_releaseCount_fixedOffset_};
  static constexpr uint32_t size = _Semaphore_fixedOffset_ + _Semaphore_leafSize_;
  static_assert(RecordFieldsFit(size, releaseCountOffset) && releaseCountOffset.End() == size && size == 4);

  using RecordView::RecordView;

  int32_t ReleaseCount() const { return int32_t(Word(releaseCountOffset)); }
  void SetReleaseCount(int32_t count) const { SetWord(releaseCountOffset, uint32_t(count)); }
};
inline constexpr uint32_t kSemaphoreFixedWords = SemaphoreFields::size / 4;

int32_t Semaphore_ReleaseCount(RAMReference self);
void Semaphore_SetReleaseCount(RAMReference self, int32_t count);

// Count plus 1; when that leaves it at 0 or below, the first waiter leaves
// the list, is made ready and is answered (nil otherwise).
RAMReference Semaphore_Release(RAMReference self);
// Count minus 1; below 0 the running actor joins the list and waits until
// released.
void Semaphore_Access(RAMReference self);
// A waiting actor leaves the list, giving its place in the count back;
// nothing for an actor not in the list.
void Semaphore_Remove(RAMReference self, RAMReference actor);
// Whether an access would wait (count 0 or below).
bool Semaphore_Accessed(RAMReference self);
// The release the scheduler makes for one recorded at interrupt level.
// It is always made, even when the first waiter has not reached its wait
// yet (its status is not waiting while it waits for this semaphore): then
// it is taken off the list all the same and is not left waiting, so that
// no wake-up is lost.
RAMReference Semaphore_ReleaseComplete(RAMReference self);
// An access that also consumes every release left after it.
void Semaphore_AccessAll(RAMReference self);
// Releases until nobody waits; the count ends at 0 (or stays above it).
void Semaphore_ReleaseAll(RAMReference self);
// Wakes every waiter, forgets the semaphore's pending releases, then the
// inherited Finalize.
void Semaphore_Finalize(RAMReference self);
// The copy (the receiver) starts with count 1.
void Semaphore_Copying(RAMReference self);
// parameters: a host pointer to the signed 32-bit initial count, or null
// for 1.
void Semaphore_Init(RAMReference self, const int32_t* initialCount);

// A new transient semaphore with the count (New with the count as Init's
// parameter).
RAMReference NewSemaphore(int32_t initialCount);
// Whether the reference leads to an object of Semaphore or a subclass.
bool IsSemaphore(RAMReference object);

// Enters the routines of Semaphore's operations, of the pending stack's
// intrinsics and of the subclasses TimeoutSemaphore and FailsafeSemaphore.
void InstallSemaphoreRoutines();
