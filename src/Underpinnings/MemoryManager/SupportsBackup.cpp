/*
 * Carries a full backup or restore of main memory across several restarts. A request records
 * class, operation, status and reason, then restarts; once the system runs again, a step is chosen
 * from the stored status alone and the saved class is called to do its part. A working step ends
 * in another restart under a new status, until the finish clears the request and tells the user.
 * No plain variable survives from one stage to the next, so what a later stage needs is written to
 * the backup stream or the across-boot parameters before the reset.
 */
#include "Underpinnings/MemoryManager/SupportsBackup.h"

#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Runtime/Vault/AcrossBootParameters.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/Semaphore/MaskedSection.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/MemoryManager/FullBackupRestore.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/PowerFailSafeBackupStream.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Underpinnings/ObjectFramework/World.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iBackupAborted;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNotEnoughMemory;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRestoreAborted;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRestoredFromBackup;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRestoredFromBackupWithClock;

namespace {

// Each code has its routine in kRoutines. The first has no entry in kRoutineNames: it is reached
// through the transition vector that SupportsBackup_ContinueBackupRestore queues.
constexpr CodeWord kDoFullBackupRestoreCode = SystemCode(9290);
constexpr CodeWord kInitFullBackupCode = SystemCode(9291);
constexpr CodeWord kPerformFullBackupCode = SystemCode(9292);
constexpr CodeWord kFinishFullBackupCode = SystemCode(9293);
constexpr CodeWord kInitFullRestoreCode = SystemCode(9294);
constexpr CodeWord kPerformFullRestoreCode = SystemCode(9295);
constexpr CodeWord kFinishFullRestoreCode = SystemCode(9296);
constexpr CodeWord kContinueBackupRestoreCode = SystemCode(9297);

// The memory devices' class operation that runs every container's
// housekeepers.
constexpr ClassOperationNumber kRunAllHousekeepersClassOperation{0x65};
// The announcement shown where iFullRestoreInProgress stands.
constexpr OperationNumber kAnnouncementRetractOperation{0x3ee};

// Asked before an announcement or the sound object is called, so that a reference with no object
// behind it is passed over silently.
bool Holds(RAMReference object) { return Object_HasObject(object.Value()); }

void Announce(RAMReference announcement) {
  if (Holds(announcement)) ObjectMethod(announcement.Value(), kAnnounceOperation);
}
void Retract(RAMReference announcement) {
  if (Holds(announcement)) ObjectMethod(announcement.Value(), kAnnouncementRetractOperation);
}

// Read afresh at each use, because the steps run after a restart. The number means something only
// once RebootForBackupRestore has stored it, so callers reach this with a backup status set.
ClassNumber SavedClass() { return ClassNumber(TheAcrossBootParameters().BackupClass()); }

void CommitAndShutDown() {
  System_CommitAllChanges(kSystemClass);
  System_ScheduledShutdown(kSystemClass);
}

void ForgetBothCards() {
  KillCardEmergencyInfo(1);
  KillCardEmergencyInfo(2);
}

// The status and the reason the next boot acts on, stored together: with
// the status alone the boot's table would take a reason left from the run
// (the heap the status means to leave would be taken over as it is).
[[noreturn]] void RestartWithStatusFor(uint8_t status, uint32_t reason) {
  {
    MaskedSection masked;
    gBackupStream().SetBackupStatus(status);
    SetShutdownReason(reason);
  }
  // The masked scope has closed by now, so both values are stored before the reset.
  WellKnownReset(kResetClearingEnteredBoot);
}

// The notices go out one per call, in the order of the caller's list. The honk is an intrinsic and
// needs no object, so it is the one notice made without a Holds test.
void Tell(BackupNotice notice) {
  switch (notice) {
    case BackupNotice::kOrvikSound:
      if (Holds(iOrvikSound)) ObjectMethod(iOrvikSound.Value(), system_services::kPlaySoundOperation);
      break;
    case BackupNotice::kHonk:
      Intrinsic(system_services::kHonkIntrinsic);
      break;
    case BackupNotice::kBackupAborted:
      Announce(iBackupAborted);
      break;
    case BackupNotice::kNotEnoughMemory:
      Announce(iNotEnoughMemory);
      break;
    case BackupNotice::kSystemUnknownException:
      Announce(iSystemUnknownException);
      break;
    case BackupNotice::kRestoreAborted:
      Announce(iRestoreAborted);
      break;
    case BackupNotice::kRestoredFromBackup:
      Announce(iRestoredFromBackup);
      break;
    case BackupNotice::kRestoredFromBackupWithClock:
      Announce(iRestoredFromBackupWithClock);
      break;
  }
}

// The error status, with the stream and the user's request cleared.
uint32_t ClearForFinish() {
  PowerFailSafeBackupStream stream = gBackupStream();
  // Read first, since the finish picks its notices from this value after the status is gone.
  // Clearing the error status itself is left to RebootForBackupRestore at the next request.
  const uint32_t error = stream.ErrorStatus();
  {
    // Together: between them a power loss would leave the user's operation
    // under way with no status to finish it by.
    MaskedSection masked;
    stream.SetBackupStatus(NoBackupInProgress);
    stream.SetUserOperation(NoBackupRestoreInProgress);
  }
  Retract(iProlongedBackup);
  return error;
}

// Compared by address: two views of the same heap record count as the same heap.
bool IsMainHeapHolder(RAMHeap heap) { return heap.GetAddress() == MainRAMHeapHolder().GetAddress(); }

}  // namespace

void RebootForBackupRestore(ClassNumber classNumber, uint32_t reason, uint8_t userOperation, uint8_t status) {
  CommitAndShutDown();
  ForgetBothCards();
  // The request is recorded as one group just before the restart: a power
  // loss in the commit above leaves no status without its class and reason
  // (a status the boot's table only moves on, left under way for good, or
  // a finish no saved class is asked for), only no request at all.
  PowerFailSafeBackupStream stream = gBackupStream();
  {
    MaskedSection masked;
    // An error left from an earlier run would make DoFullBackup and DoFullRestore skip the medium,
    // as both call it only while the status is NoError.
    stream.ClearErrorStatus();
    TheAcrossBootParameters().SetBackupClass(classNumber.Value());
    stream.SetUserOperation(userOperation);
    stream.SetBackupStatus(status);
    SetShutdownReason(reason);
  }
  WellKnownReset(kResetClearingEnteredBoot);
}

void SupportsBackup_InitFullBackup(ClassNumber classNumber) {
  Announce(iProlongedBackup);
  // Run before the free space is measured below, so that the recorded size reflects the heap as
  // the housekeepers leave it.
  ClassMethod(kMemoryDeviceClass, kRunAllHousekeepersClassOperation);
  PowerFailSafeBackupStream stream = gBackupStream();
  // An empty range is asked for just to learn where the next one would start: with an answer of
  // 500, the largest class number recorded is 499.
  stream.SetLargestClassNumber(AllocateComponentNumberRange(ckClass, 0).Value() - 1);
  const RAMHeap heap = MainRAMHeap();
  stream.SetSizeOfFreeSpace(SizeOfFreeSpaceForBackup(heap, IsMainHeapHolder(heap)));
  RebootForBackupRestore(classNumber, kBackupReason, UserTriggeredBackup, BackupTriggered);
}

void SupportsBackup_InitFullRestore(ClassNumber classNumber, uint32_t size) {
  // An announcement still standing from an earlier request is taken down before it is put up
  // again.
  Retract(iFullRestoreInProgress);
  Announce(iFullRestoreInProgress);
  // The announcement is drawn with the next redraw: the image has no
  // RedrawNow of the view system yet.
  Intrinsic(IntrinsicNumber{0x173});  // HideFingerprintNow
  PowerFailSafeBackupStream stream = gBackupStream();
  // Has to come before the call below, which ends in a reset and does not return.
  stream.SetBackupSize(size);
  RebootForBackupRestore(classNumber, kRestoreReason, UserTriggeredRestore, RestoreTriggered);
}

void SupportsBackup_ContinueBackupRestore(ClassNumber classNumber) {
  const uint8_t status = gBackupStream().BackupStatus();
  // Without work under way no class was saved to ask about.
  const bool implements = status != NoBackupInProgress && Object_ClassImplements(SavedClass(), classNumber);
  // The class tested is the saved one; classNumber is what it must implement, not the class doing
  // the work.
  if (!ShouldContinueBackupRestore(status, implements)) return;
  // Queued instead of called, because the backup and restore steps end in a restart and would not
  // return to this caller.
  Semaphore_RunSoon(true, TransitionVector{kDoFullBackupRestoreCode, 0}, 0);
}

void DoFullBackupRestore() {
  // The status is read once and the step kept, so at most one of the three calls is made even
  // though the finish changes the status. With status 1 the first two tests fail and
  // AfterFullBackupRestore runs; a status without a step falls through all three.
  const BackupRestoreStep step = StepForBackupStatus(gBackupStream().BackupStatus());
  if (step == BackupRestoreStep::kDoFullBackup) DoFullBackup();
  if (step == BackupRestoreStep::kDoFullRestore) DoFullRestore();
  if (step == BackupRestoreStep::kAfterFullBackupRestore) AfterFullBackupRestore();
}

void DoFullBackup() {
  PowerFailSafeBackupStream stream = gBackupStream();
  Intrinsic(memory_reports::kShowFingerprintIntrinsic);
  Announce(iProlongedBackup);
  RAMReference failure;
  // With an error already recorded the medium is not called and failure stays nil, so the code
  // below takes the same path as after a success, with the error still stored.
  if (stream.ErrorStatus() == NoError)
    failure = Try([] { ClassMethod(SavedClass(), kPerformFullBackupClassOperation); });
  // Reached after an exception too, since Try hands it back as a reference instead of letting it
  // pass.
  Intrinsic(IntrinsicNumber{0x172});  // HideFingerprint
  // Only an exception skips the commit and the shutdown. It is recorded as unknown unless the
  // medium had already stored a more exact error, which is kept.
  if (failure.IsNil())
    CommitAndShutDown();
  else if (stream.ErrorStatus() == NoError)
    stream.SetErrorStatus(BackupCaughtUnknownException);
  ForgetBothCards();
  // Success and failure take the same restart, because the boot packed the heap for the backup and
  // has to rebuild it either way. The stored error status tells them apart at the finish.
  RestartWithStatusFor(SystemRestoreTriggered, kRestoreSecondHalfReason);
}

void DoFullRestore() {
  PowerFailSafeBackupStream stream = gBackupStream();
  Announce(iFullRestoreInProgress);
  // A failure of the medium is an error of the restore like any other: the
  // heap now is the temporary one, and the finish reports it.
  if (stream.ErrorStatus() == NoError) {
    const RAMReference failure = Try([] { ClassMethod(SavedClass(), kPerformFullRestoreClassOperation); });
    if (!failure.IsNil() && stream.ErrorStatus() == NoError) stream.SetErrorStatus(BackupCaughtUnknownException);
  }
  // Unlike in DoFullBackup, this runs after a caught exception as well.
  CommitAndShutDown();
  ForgetBothCards();
  // The error status is read again after the shutdown, so an error from the medium, a caught
  // exception and one recorded earlier all miss this restart. The call does not return, so the
  // line below is reached only with an error; it sets the status to complete, and the next step is
  // then the finish, without the second half.
  if (stream.ErrorStatus() == NoError) RestartWithStatusFor(SystemRestoreTriggered, kRestoreSecondHalfReason);
  RestartWithStatusFor(BackupRestoreComplete, kRestoreAbortedLateReason);
}

void AfterFullBackupRestore() {
  // Read before the class is called, because ClearForFinish resets the user operation. Any value
  // other than UserTriggeredBackup is finished as a restore.
  const bool backup = gBackupStream().UserOperation() == UserTriggeredBackup;
  ClassMethod(SavedClass(), backup ? kFinishFullBackupClassOperation : kFinishFullRestoreClassOperation);
}

void SupportsBackup_FinishFullBackup(ClassNumber) {
  // ClearForFinish runs once, before the first notice, so the request is already closed while the
  // user is being told.
  for (BackupNotice notice : FinishFullBackupNotices(ClearForFinish())) Tell(notice);
}

void SupportsBackup_FinishFullRestore(ClassNumber) {
  const uint32_t error = ClearForFinish();
  // The clock flag is taken from the working copy, so the copy has to be filled from the vault
  // before the notices are chosen.
  VaultRecord copy = VaultWorkingCopy();
  ReadVaultFields(copy);
  for (BackupNotice notice : FinishFullRestoreNotices(error, copy.Flag1(VaultRecord::dateTimeValid))) Tell(notice);
}

namespace {

using namespace native_routine_table;

// These are class operations: self carries a class number, not an object reference.
ClassNumber ClassOf(ArgumentWord self) { return ClassNumber(uint32_t(self)); }

// The two Init entries return no value because the functions they call end in a reset. The two
// Perform entries answer 0 and do nothing; the transfer itself belongs to the saved class's own
// operation.
const Routine kRoutines[] = {
    {kDoFullBackupRestoreCode,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       DoFullBackupRestore();
       return 0;
     }},
    {kInitFullBackupCode,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { SupportsBackup_InitFullBackup(ClassOf(self)); }},
    {kPerformFullBackupCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {kFinishFullBackupCode,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       SupportsBackup_FinishFullBackup(ClassOf(self));
       return 0;
     }},
    {kInitFullRestoreCode,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       SupportsBackup_InitFullRestore(ClassOf(self), uint32_t(a.words[0]));
     }},
    {kPerformFullRestoreCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {kFinishFullRestoreCode,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       SupportsBackup_FinishFullRestore(ClassOf(self));
       return 0;
     }},
    {kContinueBackupRestoreCode,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       SupportsBackup_ContinueBackupRestore(ClassOf(self));
       return 0;
     }},
};

const RoutineName kRoutineNames[] = {
    {"SupportsBackup_InitFullBackup", kInitFullBackupCode},
    {"SupportsBackup_PerformFullBackup", kPerformFullBackupCode},
    {"SupportsBackup_FinishFullBackup", kFinishFullBackupCode},
    {"SupportsBackup_InitFullRestore", kInitFullRestoreCode},
    {"SupportsBackup_PerformFullRestore", kPerformFullRestoreCode},
    {"SupportsBackup_FinishFullRestore", kFinishFullRestoreCode},
    {"SupportsBackup_ContinueBackupRestore", kContinueBackupRestoreCode},
};

// Listed by address, because the references are nil until the image binds them.
const ImageIndexical kIndexicals[] = {
    {"iRestoredFromBackup", &iRestoredFromBackup},
    {"iRestoredFromBackupWithClock", &iRestoredFromBackupWithClock},
};

}  // namespace

void InstallSupportsBackupRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
