#include "Underpinnings/ObjectFramework/Exceptions.h"

#include "Boot/PlatformSpecification.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/HighLevelActorState.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/TryStack.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iExceptionStackOverflow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSystemUnknownException;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSilentException;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSilentExceptionWithMessage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotAllocateMemory;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iClassNotInstalled;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotFindMixin;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotFindObject;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTryingToModifyUnmodifiableObject;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotIntegrateVolume;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotActivate;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBadObjectFormat;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRanOutOfClassNumbers;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotAllocateRegion;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotUseParameters;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotFindRegion;
TAVEL_SYSTEM_GLOBAL constinit RAMReference mostRecentUncaughtException;
TAVEL_SYSTEM_GLOBAL constinit uint8_t canFailWithoutRevert = 0;
TAVEL_SYSTEM_GLOBAL constinit uint8_t tryCheckSuppression = 0;

// Tells the frames apart: each opening takes the next token.
TAVEL_SYSTEM_GLOBAL constinit uint32_t gTryFrameTokens = 0;

namespace {

uint32_t LowStackBits(const void* stack) { return uint32_t(reinterpret_cast<uintptr_t>(stack)); }

// The stack grows down: a position above (shallower than) the innermost
// frame's opener means that opener returned without closing its frame.
void CheckCommitBeforeOpening(uint32_t openerSP) {
  if constexpr (kSimulatorBuild) {
    if (tryCheckSuppression != 0) return;
    TryFrame innermost = InnermostTryFrame();
    if (!innermost.GetAddress().IsNil() && int32_t(openerSP - innermost.SavedSP()) > 0)
      ReportComplaint(__FILE__, __LINE__, "Missing Commit() between Try()-s or Catch()-s");
  }
}

bool FrameCatches(TryFrame frame, RAMReference exception, bool isWarning) {
  if (frame.IsClassFrame()) {
    if (isWarning) return false;
    return frame.Match() == 0 || Object_Implements(exception, ClassNumber(frame.Match()));
  }
  if (frame.Match() == 0) return !isWarning;
  return frame.Match() == exception.Value();
}

// Whether some frame below the given one names the exception, its class or
// class 0.
bool OuterFrameNames(TryFrame frame, RAMReference exception) {
  for (Address at = frame.GetAddress(); at > currentExceptionStackPtr;) {
    at -= TryFrame::size;
    TryFrame outer(at);
    if (!outer.IsTryFrame() && FrameCatches(outer, exception, false)) return true;
  }
  return false;
}

[[noreturn]] void RestoreToExceptionFrame(TryFrame frame, RAMReference exception) {
  ExceptionsDetail::Resumption resumption{frame.Token(), exception, frame.Flags(),
                                          ReadHighLevelActorState(frame.ActorState())};
  currentCheckpoint = frame.GetAddress();
  throw resumption;
}

// Before the out-of-memory report: nothing runs soon, the scheduler stops
// switching, the container that ran out handles what was pending, the busy
// indicator shows, the sounds stop and the system counts as out of memory.
// Mail transfers cannot finish without memory and stop at once, unless the
// device is still booting (then booting ends here instead).
void PrepareOutOfMemoryReport(RAMReference exception) {
  runSoonDisabled = 1;
  if (Object_HasObject(iScheduler.Value())) ObjectMethod(iScheduler.Value(), kSetSwitchingDisabledOperation, Arguments(1u));
  const uint32_t container = uint32_t(ObjectMethod(exception.Value(), kFailingContainerOperation));
  if (Object_HasObject(container)) ObjectMethod(container, memory_reports::kHandlePendingOutOfMemoryOperation);
  IntrinsicIfEntered(memory_reports::kShowFingerprintIntrinsic);
  IntrinsicIfEntered(memory_reports::kKillSoundsIntrinsic);
  const bool system = Object_HasObject(iSystem.Value());
  if (system) ObjectMethod(iSystem.Value(), memory_reports::kSetOutOfMemoryOperation, Arguments(1u));
  if (system && ObjectMethod(iSystem.Value(), kBootingOperation) != 0) {
    ObjectMethod(iSystem.Value(), kSetBootingOperation, Arguments(0u));
    if (Object_HasObject(iScheduler.Value())) ObjectMethod(iScheduler.Value(), kNotifySwitchingStateChangedOperation);
  } else {
    Intrinsic(kEmergencyAbortAllIntrinsic);
  }
}

void RestartRecording(RAMReference exception, uint32_t reason) {
  SetShutdownExceptionAndReason(exception.Value(), reason);
  WellKnownReset(kResetKeepingVault);
}

// A failure that no frame caught. In the user actor, or before the system
// is fully up, it becomes a recovery; an out-of-memory failure of another
// actor goes to the user actor. Then the running actor ends.
[[noreturn]] void UncaughtFailure(RAMReference exception) {
  noticeDisabled = 0;
  runSoonDisabled = 0;
  bool inUserActor = !currentActor.IsNil() && Actor(currentActor).ForUser();
  if constexpr (kSimulatorBuild) {
    if (inUserActor)
      ReportComplaint(__FILE__, __LINE__, "uncaught exception on the user actor -- should only happen in early boot");
  }
  if (!BringupStage::FullyUp() || inUserActor) RecoverFrom(exception);
  // Only an out-of-memory exception comes back from the recovery.
  if (IsOutOfMemoryException(exception)) {
    if (inUserActor || currentActor.IsNil() || iUserActor.IsNil() || iUserActor == currentActor) {
      // The user actor cannot hand the failure on, and before the user
      // actor exists there is no one to hand it to: restart with it recorded.
      RestartRecording(exception, Actor_CurrentExceptionReason());
    }
    Actor(currentActor).SetPriority(Actor(iUserActor).Priority());
    Actor_FailSoon(iUserActor, exception);
    Actor(currentActor).Suspend();
  }
  Scheduler_DestroyCurrentActor();
}

}  // namespace

namespace ExceptionsDetail {

OpenedFrame TryCommon(uint32_t match, uint32_t flags, const void* openerStack) {
  uint32_t openerSP = LowStackBits(openerStack);
  if constexpr (kSimulatorBuild) {
    if ((flags & kRunSoonDisabledTryFlag) != 0)
      ReportFailedCheck(__FILE__, __LINE__, "(flags & kRunSoonDisabledTryFlag) == 0");
  }
  CheckCommitBeforeOpening(openerSP);
  if (!(currentCheckpoint < currentExceptionStackRight)) {
    if constexpr (kSimulatorBuild)
      ReportComplaint(__FILE__, __LINE__, "Try stack overflow - too many Try()-s or Catch()-s");
    Fail(iExceptionStackOverflow);
  }
  if (runSoonDisabled != 0) flags |= kRunSoonDisabledTryFlag;
  TryFrame frame(currentCheckpoint);
  uint32_t token = ++gTryFrameTokens;
  frame.Fill(match, flags, openerSP, token);
  currentCheckpoint += TryFrame::size;
  return {frame.GetAddress(), token};
}

RAMReference ResumeFrame(const Resumption& resumption) {
  SetHighLevelActorWords(resumption.actorState);
  runSoonDisabled = (resumption.flags & kRunSoonDisabledTryFlag) != 0 ? 1 : 0;
  // Stack segments beyond the resume point are freed by the kernel once
  // actors have segmented stacks.
  return resumption.exception;
}

void CloseFrameAfterBody(const OpenedFrame& opened) {
  if (currentCheckpoint > opened.frame) currentCheckpoint = opened.frame;
}

void AbandonFrame(const OpenedFrame& opened) {
  if (currentCheckpoint > opened.frame) currentCheckpoint = opened.frame;
}

}  // namespace ExceptionsDetail

void Commit() {
  if (currentCheckpoint <= currentExceptionStackPtr) {
    if constexpr (kSimulatorBuild) ReportComplaint(__FILE__, __LINE__, "Try stack underflow - over Commit()-ed");
    return;
  }
  currentCheckpoint -= TryFrame::size;
}

bool IsOutOfMemoryException(RAMReference exception) {
  return !exception.IsNil() && Object_Implements(exception, kOutOfMemoryExceptionClass);
}

void FailCommon(RAMReference exception, bool isWarning) {
  if (exception.IsNil()) return;
  for (Address at = currentCheckpoint; at > currentExceptionStackPtr;) {
    at -= TryFrame::size;
    TryFrame frame(at);
    if (!FrameCatches(frame, exception, isWarning)) continue;
    if constexpr (kSimulatorBuild) {
      if (frame.IsTryFrame() && !OuterFrameNames(frame, exception) && !IsOutOfMemoryException(exception))
        DebugWarning("uncaught exception: 0x%lX", static_cast<unsigned long>(exception.Value()));
    }
    RestoreToExceptionFrame(frame, exception);
  }
}

void Fail(RAMReference exception) {
  if (exception.IsNil()) {
    if constexpr (kSimulatorBuild) ReportComplaint(__FILE__, __LINE__, "Fail called on nilObject");
    // Callers rely on Fail not returning: nil fails as an unknown exception.
    exception = iSystemUnknownException;
  }
  FailCommon(exception, false);
  UncaughtFailure(exception);
}

void Warn(RAMReference exception) {
  if (exception.IsNil()) {
    if constexpr (kSimulatorBuild) ReportComplaint(__FILE__, __LINE__, "Fail called on nilObject");
    return;
  }
  FailCommon(exception, true);
}

uint32_t RecoverFrom(RAMReference exception) {
  if constexpr (kSimulatorBuild) {
    // At the boot no actor runs yet; the check is about the actor that does.
    if (!currentActor.IsNil())
      TAVEL_CHECK(Actor(currentActor).ForUser() && Actor(currentActor).Status() == kRunning);
    TAVEL_CHECK(noticeDisabled == 0);
  }
  uint8_t savedRunSoonDisabled = runSoonDisabled;
  runSoonDisabled = 1;
  uint32_t reason = Actor_CurrentExceptionReason();
  mustPowerDown = 0;
  dontDrawLevel = 0;
  mostRecentUncaughtException = exception;
  if (!IsOutOfMemoryException(exception)) RestartRecording(exception, reason);
  runSoonDisabled = savedRunSoonDisabled;
  RecoverCommon(exception, reason);
  return 0;
}

uint32_t RecoverAfter(RAMReference exception, uint32_t reason) {
  RecoverCommon(exception, reason);
  return 0;
}

namespace {
constexpr ClassNumber kAnnouncementClassForRecovery{314};
}  // namespace

void RecoverCommon(RAMReference exception, uint32_t reason) {
  mostRecentUncaughtException = exception;
  bool outOfMemory = IsOutOfMemoryException(exception);
  if (outOfMemory) PrepareOutOfMemoryReport(exception);
  RAMReference failure = Try([&] {
    if (exception == iSilentException || exception == iSilentExceptionWithMessage) return;
    // The out-of-memory report goes through the out-of-memory window; any
    // other exception is announced.
    if (outOfMemory) {
      IntrinsicIfEntered(memory_reports::kHideFingerprintIntrinsic);
      ReportOutOfMemoryAndRebootIfNeeded();
    } else if (Object_HasObject(iSystemUnknownException.Value()) &&
               Object_Implements(iSystemUnknownException, kAnnouncementClassForRecovery)) {
      // Only an announcement can be announced: the boot's own exception
      // objects are plain objects until the image gives an announcement.
      TAVEL_OBJECT_METHOD(iSystemUnknownException.Value(), kAnnounceOperation);
    }
  });
  if (!failure.IsNil()) RestartRecording(failure, reason);
}

uint32_t SetCanFailWithoutRevert(uint32_t flag) {
  // While booting, and outside the user actor, the flag stays and the caller
  // is told it is on.
  const bool booting = Object_HasObject(iSystem.Value()) && ObjectMethod(iSystem.Value(), kBootingOperation) != 0;
  if (booting || currentActor.IsNil() || !Actor(currentActor).ForUser()) return 1;
  if (flag != 0 && canFailWithoutRevert != 0) return 1;
  const uint32_t previous = canFailWithoutRevert;
  canFailWithoutRevert = flag != 0 ? 1 : 0;
  IntrinsicIfEntered(kCheckLowMemoryOftenIntrinsic);
  return previous;
}
