/*
 * Writes the changes of all persistent clusters and marks the RAM volumes' shutdown state around
 * that work. CommitAllChanges either commits directly or passes a request to the user actor, which
 * runs CommitForUser and reports back through the request and its semaphore. CommitAllChangesOften
 * is the polled entry: it commits when the interval has passed or CommitAllChangesSoon has set the
 * flag. CleanUpMemory uses the same commit before compacting memory and resetting.
 */
#include "Runtime/System/CommitChanges.h"

#include "Hardware/Basics/WellKnownReset.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Runtime/System/SystemCodeWords.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

TAVEL_SYSTEM_GLOBAL constinit uint32_t lastCommitTime = 0;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gShouldCommitSoonFlag = 0;

using namespace system_services;

namespace {

// Shared by the run-list entry and the routine table below; the two must agree or a handed-over
// request never reaches System_CommitForUser.
constexpr CodeWord kCommitForUserCode = SystemRoutineCode::SystemObjectCode(37);

// The views and the card slots live above the core; until their subsystem
// has entered the intrinsic, the commit goes on without it.
void IntrinsicIfEntered(IntrinsicNumber number) {
  if (System_IntrinsicEntered(number)) Intrinsic(number);
}

bool SetOneShutdownState(Heap heap, void* state) {
  RAMHeap(heap.GetAddress()).SetVolumeShutdownState(*static_cast<uint32_t*>(state));
  return true;  // every heap is visited
}

// Passes the address of its own parameter, so the visit must be finished with it before this
// returns.
void SetEveryShutdownState(uint32_t state) { EachRAMHeap(&SetOneShutdownState, &state); }

// CollectImports belongs to the import bookkeeping of the clusters; a
// cluster class that does not answer it has nothing to record.
uint32_t CollectImportsIn(RAMReference cluster, void* set) {
  ClassNumber k = Object_ClassNumberOfObject(cluster);
  if (!RealSearchForMethod(k, kCollectImportsOperationNumber.Value(), kObjectDispatch, k).IsNil())
    ObjectMethod(cluster.Value(), kCollectImportsOperationNumber, Arguments(set));
  return 0;
}

uint32_t CommitOne(RAMReference cluster, void*) {
  ObjectMethod(cluster.Value(), kCommitChangesOperation, Arguments(0u));
  return 0;
}

// The set is filled from the transient cluster first, because each persistent cluster is then
// handed that same set to record its imports against.
void CollectImports() {
  ComponentRangeSet set;
  if (!transientCluster.IsNil())
    ObjectMethod(transientCluster.Value(), kGetDefinedComponentNumbersOperation, Arguments(&set, 1u, 0u));
  ObjectCluster_EachCluster(kPersistentClusterClass, &CollectImportsIn, &set);
}

// The request's semaphore is transient whatever cluster the caller has
// current.
RAMReference NewTransientSemaphore() {
  struct CurrentClusterScope {
    // The initializer switches the current cluster and the destructor puts it back, also when
    // creating the semaphore fails.
    RAMReference previous = SetCurrentCluster(transientCluster);
    ~CurrentClusterScope() { SetCurrentCluster(previous); }
  } scope;
  // The initial count of 1 is what lets the caller's first access pass without waiting.
  return NewSemaphore(1);
}

// With no current actor there is nobody to make wait, so the commit then runs directly.
bool OnForUserActor() { return currentActor.IsNil() || Actor(currentActor).ForUser(); }

}  // namespace

void System_CommitAllChangesNow(ClassNumber) {
  // The earlier setting is kept rather than assumed to be off, so a caller that had already
  // disabled switching still has it disabled afterwards.
  const bool saved = !iScheduler.IsNil() && Scheduler_SwitchingDisabled(iScheduler);
  if (!iScheduler.IsNil()) Scheduler_SetSwitchingDisabled(iScheduler, true);
  // Try holds a failure back until switching has been restored. A failure also skips the remaining
  // steps: volumes not yet reset keep kAbnormalShutdownDuringCommit, and a failed cluster commit
  // leaves the time and the soon flag as they were.
  RAMReference failure = Try([] {
    CollectImports();
    SetEveryShutdownState(kAbnormalShutdownDuringCommit);
    ObjectCluster_EachCluster(kPersistentClusterClass, &CommitOne, nullptr);
    SetEveryShutdownState(kAbnormalShutdown);
    IntrinsicIfEntered(kCommitCardReintegrationFlagsIntrinsic);
    // Taken after the writing, so a slow commit does not eat into the next interval.
    lastCommitTime = Now();
    gShouldCommitSoonFlag = 0;
  });
  if (!iScheduler.IsNil()) Scheduler_SetSwitchingDisabled(iScheduler, saved);
  if (!failure.IsNil()) Fail(failure);
}

// Returns only when the commit is over, whichever actor ran it, and raises the commit's failure in
// the caller either way.
void System_CommitAllChanges(ClassNumber receiver) {
  if (OnForUserActor()) {
    System_CommitAllChangesNow(receiver);
    return;
  }
  const RAMReference semaphore = NewTransientSemaphore();
  Address request;
  try {
    // Both actors reach the request by plain address, so it has to stay in one place; hence a
    // locked buffer.
    request = NewLockedBuffer(CommitRequest::size);
  } catch (...) {
    DestroyClusterObject(semaphore);  // no room for the request: nothing is left behind
    throw;
  }
  Board::Store32(request + CommitRequest::classNumberOffset, receiver.Value());
  Board::Store32(request + CommitRequest::semaphoreOffset, semaphore.Value());
  // All three fields are filled in before the request is queued, since the user actor may read
  // them as soon as it is on the run list.
  Board::Store32(request + CommitRequest::failureOffset, nilObject.Value());
  Semaphore_RunSoon(true, TransitionVector{kCommitForUserCode, 0}, request.Value());
  // The first access takes the initial count; the second waits for the
  // user actor's release.
  Semaphore_Access(semaphore);
  Semaphore_Access(semaphore);
  DestroyClusterObject(semaphore);
  // The failure must be read out before the buffer holding it is destroyed, and raised only after,
  // so that nothing is left allocated.
  const RAMReference failure(Board::Load32(request + CommitRequest::failureOffset));
  DestroyLockedBuffer(request);
  if (!failure.IsNil()) Fail(failure);
}

void System_CommitForUser(Address request) {
  const ClassNumber receiver(Board::Load32(request + CommitRequest::classNumberOffset));
  // Caught here so that a failure travels to the requesting actor instead of escaping into the
  // user actor's run list.
  const RAMReference failure = Try([receiver] { System_CommitAllChangesNow(receiver); });
  // Stored before the release: once released, the caller may read the failure and free the request
  // at once.
  Board::Store32(request + CommitRequest::failureOffset, failure.Value());
  const RAMReference semaphore(Board::Load32(request + CommitRequest::semaphoreOffset));
  // The release count decides who cleans up. If nonzero, the caller is released and frees both
  // objects, so neither may be touched here afterwards.
  if (Semaphore_ReleaseCount(semaphore) != 0) {
    Semaphore_Release(semaphore);  // the caller frees the request
    return;
  }
  // Nobody waits on it any more: the request is ours to free.
  DestroyClusterObject(semaphore);
  DestroyLockedBuffer(request);
}

// Meant to be called repeatedly; most of the time it only compares times. The first call merely
// starts the interval, unless a commit was asked for.
void System_CommitAllChangesOften(ClassNumber receiver) {
  if (lastCommitTime == 0) lastCommitTime = Now();
  // Signed, so that the test holds across the wrap of the millisecond
  // counter; exactly one interval is not yet due.
  const bool due = gShouldCommitSoonFlag != 0 || int32_t(Now() - (lastCommitTime + kCommitInterval)) > 0;
  // For example, a last commit at 0xFFFFF000 plus 60000 wraps to 0xDA60. At 0xFFFFF500 the signed
  // difference is negative and at 0xDA60 it is 0, so neither is due; at 0xDA61 it is 1 and the
  // commit runs.
  if (!due) return;
  // Redrawn first, because the commit then holds off actor switching until it is done.
  IntrinsicIfEntered(kRedrawNowIntrinsic);
  System_CommitAllChanges(receiver);
  // Only a commit that returned clears the request, so that a failed one
  // is tried again next time.
  gShouldCommitSoonFlag = 0;
}

// Only leaves a mark, so several requests before the next CommitAllChangesOften end in one commit.
void System_CommitAllChangesSoon(ClassNumber) { gShouldCommitSoonFlag = 1; }

void System_ScheduledShutdown(ClassNumber) { SetEveryShutdownState(kScheduledShutdown); }

// Undoes the scheduled mark, so that a crash after power-up is not taken for a planned shutdown.
void System_ScheduledPowerUp(ClassNumber) { SetEveryShutdownState(kAbnormalShutdown); }

// The order matters: the screen is tidied and the free memory noted before the commit, so that
// those changes are included in it. A commit that fails raises out of here before compaction and
// reset.
void System_CleanUpMemory(RAMReference self) {
  if (!iMemoryAnnouncements.IsNil()) Intrinsic(kRetractListIntrinsic, iMemoryAnnouncements.Value());
  if (!iScreen.IsNil()) ObjectMethod(iScreen.Value(), kCloseAllWindowsOperation);
  if (!iCleanUpButton.IsNil()) ObjectMethod(iCleanUpButton.Value(), kSetHighlightedOperation, Arguments(0u));
  // Whole kilobytes, rounded down: 1048000 bytes are stored as 1023.
  System_SetWord(self, SystemFields::lastFreeMemoryOffset, System_TotalFreeBytes(self) / 1024);
  if (!iStartingToCleanUpMemory.IsNil()) ObjectMethod(iStartingToCleanUpMemory.Value(), kAnnounceOperation);
  System_CommitAllChanges(kSystemClass);
  // Called without the entered test used in CommitAllChangesOften, so the views must be installed
  // by the time this runs.
  Intrinsic(kRedrawNowIntrinsic);
  Intrinsic(kShowCenteredBusyCursorIntrinsic);
  ClassMethod(kMemoryDeviceClass, kCompactAllClassOperation);
  // Has to precede the reset, which does not come back.
  Intrinsic(kSetShutdownExceptionAndReasonIntrinsic, iSilentException.Value(), Arguments(0u));
  WellKnownReset(0);
}

namespace {

using namespace native_routine_table;
using SystemRoutineCode::SystemObjectCode;

// Takes the function as a template argument, so each System class operation gets a plain function
// pointer for the table; the receiver word becomes the class number.
template <void (*F)(ClassNumber)>
ArgumentWord ClassOperation(ArgumentWord k, A, uint32_t) {
  F(ClassNumber(W(k)));
  return 0;
}

// Codes 31 to 36 must match the names below. The user actor's routine has no name there, being
// reached by its code alone.
const Routine kRoutines[] = {
    {SystemObjectCode(31), &ClassOperation<System_CommitAllChanges>},
    {SystemObjectCode(32), &ClassOperation<System_CommitAllChangesNow>},
    {SystemObjectCode(33), &ClassOperation<System_CommitAllChangesOften>},
    {SystemObjectCode(34), &ClassOperation<System_CommitAllChangesSoon>},
    {SystemObjectCode(35), &ClassOperation<System_ScheduledShutdown>},
    {SystemObjectCode(36), &ClassOperation<System_ScheduledPowerUp>},
    {kCommitForUserCode,
     [](ArgumentWord request, A, uint32_t) -> ArgumentWord {
       // The receiver word here is the request's address as given to Semaphore_RunSoon, not an
       // object.
       System_CommitForUser(Address(W(request)));
       return 0;
     }},
};

// The system image binds each native method by its "Class_Operation" name.
const RoutineName kRoutineNames[] = {
    {"System_CommitAllChanges", SystemObjectCode(31)},
    {"System_CommitAllChangesNow", SystemObjectCode(32)},
    {"System_CommitAllChangesOften", SystemObjectCode(33)},
    {"System_CommitAllChangesSoon", SystemObjectCode(34)},
    {"System_ScheduledShutdown", SystemObjectCode(35)},
    {"System_ScheduledPowerUp", SystemObjectCode(36)},
};

}  // namespace

// Must have run before another actor commits, since the handed-over request is run through its
// registered code.
void InstallCommitChangesRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
