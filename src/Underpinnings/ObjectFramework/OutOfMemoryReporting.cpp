/*
 * Asks the memory containers for their low and out-of-memory states, brings the system object's
 * flags in line, and shows the matching window or restarts the device. CheckLowMemoryOften
 * recovers first and reports what remains, while CheckRecovery leads into the out-of-memory path.
 * Most calls go through small helpers that skip an unbound object, so the same code runs in a
 * world where some objects do not exist yet. Container states are asked anew at each step; between
 * low-memory reports only the announce time and the last reported container are remembered here.
 */
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"

#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/Volumes/BringupStage.h"

TAVEL_SYSTEM_GLOBAL constinit uint32_t lowMemoryAnnounceTime = 0;
TAVEL_SYSTEM_GLOBAL constinit RAMReference lastReportedContainer;

TAVEL_SYSTEM_GLOBAL constinit RAMReference iLowMemoryWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLowMemoryUserPurgePrompt;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStillLowMemoryUserPurgePrompt;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOutOfMemoryUserPurgePrompt;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStandardTextMapping;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSuggestionsForDiscardingButton;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iComOutOfMemoryTextField;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCommunicatorAlmostOutOfRoom;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCardAlmostOutOfRoom;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRebootPackedUpWarning;

using namespace memory_reports;

namespace {

bool Bound(RAMReference object) { return Object_HasObject(object.Value()); }

// An unbound object answers 0, which callers read as "no" for a state or flag; Tell likewise drops
// what is sent to one.
uint32_t Ask(RAMReference object, OperationNumber operation) {
  return Bound(object) ? uint32_t(ObjectMethod(object.Value(), operation)) : 0;
}
void Tell(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  if (Bound(object)) ObjectMethod(object.Value(), operation, arguments);
}
bool OnScreen(RAMReference view) { return Ask(view, system_services::kOnScreenOperation) != 0; }

bool SystemOutOfMemory() { return Ask(iSystem, kOutOfMemoryOperation) != 0; }
bool SystemLowOnMemory() { return Ask(iSystem, kLowOnMemoryOperation) != 0; }
void SetSystemFlag(OperationNumber setter, bool value) { Tell(iSystem, setter, Arguments(value ? 1u : 0u)); }

template <class Visit>
void EachStorageCard(Visit&& visit) {
  if (!Bound(iStorageCards)) return;
  // Positions start at 1, and the count is read once before the loop, so a visit should leave the
  // length of the list alone.
  const uint32_t count = list_calls::Count(iStorageCards);
  for (uint32_t position = 1; position <= count; ++position) {
    RAMReference card = list_calls::At(iStorageCards, position);
    if (Bound(card)) visit(card);
  }
}
// The memory containers: the internal memory, then each storage card.
template <class Visit>
void EachContainer(Visit&& visit) {
  if (Bound(iInternalMemory)) visit(iInternalMemory);
  EachStorageCard(visit);
}

// Any nonzero answer adds exactly 1, so the result is a number of containers and not a sum of
// their answers.
uint32_t CountIn(OperationNumber state) {
  uint32_t count = 0;
  EachContainer([&](RAMReference container) { count += Ask(container, state) != 0 ? 1 : 0; });
  return count;
}
// The one container in the state, nil when none or several are.
RAMReference OnlyContainerIn(OperationNumber state) {
  // Counting first is what tells "several" from "one": with the internal memory and one card both
  // low the count is 2 and the answer is nil, not the internal memory.
  if (CountIn(state) != 1) return nilObject;
  RAMReference found = nilObject;
  EachContainer([&](RAMReference container) {
    if (found.IsNil() && Ask(container, state) != 0) found = container;
  });
  return found;
}

void RetractMemoryAnnouncements() {
  if (Bound(iMemoryAnnouncements) && IntrinsicEntered(system_services::kRetractListIntrinsic))
    Intrinsic(system_services::kRetractListIntrinsic, iMemoryAnnouncements.Value());
}
void RedrawNow() { IntrinsicIfEntered(system_services::kRedrawNowIntrinsic); }

// Names the window with a copy of the prompt in which the container's name
// is filled in.
void NameWindowFor(RAMReference window, RAMReference prompt, RAMReference container) {
  if (!Bound(window) || !Bound(prompt)) return;
  // The mapping is handed the copy, so the shared prompt stays as it was and can be used again for
  // another container.
  RAMReference name(uint32_t(ObjectMethod(prompt.Value(), kCopyTextOperation)));
  Tell(iStandardTextMapping, system_services::kMapTextOperation, Arguments(name.Value(), container.Value()));
  Tell(window, kSetNameOperation, Arguments(name.Value()));
}

}  // namespace

bool BootingForOutOfMemoryWindow() { return Ask(iSystem, kBootingForOutOfMemoryWindowOperation) != 0; }

// These three ask the containers, not the system object's flags. The two can differ: a container
// may already be low while the system's flag is still clear.
bool CheckLowOnMemory() { return CountIn(kLowOnMemoryOperation) != 0; }
bool CheckPendingLowOnMemory() { return CountIn(kPendingLowOnMemoryOperation) != 0; }
bool CheckOutOfMemory() { return CountIn(kOutOfMemoryOperation) != 0; }

RAMReference ContainerOutOfMemory() {
  // Asked only while the system is out of memory (a world without a system
  // object has nothing to check against).
  TAVEL_CHECK_TEXT(!Bound(iSystem) || SystemOutOfMemory(), "OutOfMemory(iSystem)");
  return OnlyContainerIn(kOutOfMemoryOperation);
}
RAMReference ContainerLowOnMemory() { return OnlyContainerIn(kLowOnMemoryOperation); }

void CheckLowMemoryOften() {
  TAVEL_CHECK_TEXT(currentActor.IsNil() || Actor(currentActor).ForUser(), "ForUser(CurrentActor(iScheduler))");
  // Recovery runs before the questions below, so a shortage that it clears is not reported in this
  // pass.
  AttemptRecovery();
  bool becameDue = false;
  // The loop does not stop at the first yes, so each bound container gets its check in every pass.
  EachContainer([&](RAMReference container) {
    if (Ask(container, kCheckPendingLowOnMemoryOftenOperation) != 0) becameDue = true;
  });
  // While the system already counts as low, a condition that became due is left to the timed
  // report. Otherwise it is reported at once, and setting the flag afterwards sends later passes
  // through the timed branch.
  if (SystemLowOnMemory()) {
    ReportLowOnMemoryOften();
  } else if (becameDue) {
    ReportLowOnMemory(false);
    SetSystemFlag(kSetLowOnMemoryOperation, true);
  }
}

// The flags are only cleared here, never set, and the worse state goes first. A container still
// out of memory leaves both flags alone; with none out but one card low, the out-of-memory flag is
// cleared, the low flag stays, and the answer is false.
bool AttemptRecovery() {
  if (BootingForOutOfMemoryWindow()) return false;
  bool anyOut = false;
  bool anyLow = false;
  EachContainer([&](RAMReference container) {
    // The states are read after this container's own recovery attempt, so they show its effect.
    Tell(container, kAttemptMemoryRecoveryInOperation);
    anyOut |= Ask(container, kOutOfMemoryOperation) != 0;
    anyLow |= Ask(container, kLowOnMemoryOperation) != 0;
  });
  if (anyOut) return false;
  SetSystemFlag(kSetOutOfMemoryOperation, false);
  if (anyLow) return false;
  SetSystemFlag(kSetLowOnMemoryOperation, false);
  return true;
}

bool BootAttemptRecovery() {
  if (BootingForOutOfMemoryWindow()) return false;
  // Read before AttemptRecovery, which may clear the flag; afterwards the change could no longer
  // be seen.
  const bool wasOutOfMemory = SystemOutOfMemory();
  const bool recovered = AttemptRecovery();
  // Leaving the out-of-memory state at boot means packages were packed up.
  if (wasOutOfMemory && !SystemOutOfMemory() && SystemLowOnMemory()) Tell(iRebootPackedUpWarning, kAnnounceOperation);
  return recovered;
}

void CheckRecovery() {
  // A boot made for the window sets both flags itself, so the test at the end passes and the
  // window is shown. In any other boot the full cards announce themselves, and the system's flag
  // alone decides whether to go on.
  if (BootingForOutOfMemoryWindow()) {
    SetSystemFlag(kSetOutOfMemoryOperation, true);
    SetSystemFlag(kSetLowOnMemoryOperation, true);
  } else {
    EachStorageCard([](RAMReference card) {
      if (Ask(card, kOutOfMemoryOperation) != 0) Tell(card, kAnnounceOutOfMemoryOperation);
    });
  }
  if (SystemOutOfMemory()) ReportOutOfMemoryAndRebootIfNeeded();
}

void ReportLowOnMemory(bool again) {
  if (!OnScreen(iLowMemoryWindow) && !OnScreen(iPurgingScene)) {
    RetractMemoryAnnouncements();
    RAMReference container = ContainerLowOnMemory();
    if (container.IsNil()) container = iSystem;
    // The system standing in for "none or several" counts as a container here: if two cards are
    // low at two reports in a row, both name iSystem, and the second uses the "still low" prompt
    // when `again` is set.
    const bool sameAsLastTime = again && container == lastReportedContainer;
    NameWindowFor(iLowMemoryWindow, sameAsLastTime ? iStillLowMemoryUserPurgePrompt : iLowMemoryUserPurgePrompt,
                  container);
    lastReportedContainer = container;
    Tell(iSuggestionsForDiscardingButton, kSetTargetOperation, Arguments(container.Value()));
    // The system is treated like the internal memory, so the card text appears only when a single
    // storage card is the one that is low.
    const bool internal = container == iSystem || container == iInternalMemory;
    RAMReference roomText = internal ? iCommunicatorAlmostOutOfRoom : iCardAlmostOutOfRoom;
    if (Bound(roomText)) Tell(iComOutOfMemoryTextField, system_services::kReplaceTextOperation, Arguments(roomText.Value()));
    Tell(iLowMemoryWindow, kShowOperation);
  }
  // This stays outside the block above: a pass that finds the window already open also starts a
  // new interval, so closing the window does not bring it straight back.
  lowMemoryAnnounceTime = Now();
}

void ReportLowOnMemoryOften() {
  // The out-of-memory state has its own window, so timed low-memory reports pause while it lasts.
  if (SystemOutOfMemory() || !SystemLowOnMemory()) return;
  // The comparison is strict: after exactly 120000 ms nothing is reported yet, after 120001 ms it
  // is.
  if (Now() - lowMemoryAnnounceTime > kLowMemoryReportInterval) ReportLowOnMemory(true);
}

void ReportOutOfMemoryAndRebootIfNeeded() {
  // The demand for a user actor holds only once the system is fully up; during bring-up this may
  // run without one.
  if (BringupStage::FullyUp())
    TAVEL_CHECK_TEXT(!currentActor.IsNil() && Actor(currentActor).ForUser(), "InUserActor()");
  // The restart does not return, so the next line is reached only in a boot made for the window.
  if (!BootingForOutOfMemoryWindow()) RebootForOutOfMemoryWindow();
  if (!OnScreen(iOutOfMemoryWindow)) ShowOutOfMemoryWindow();
}

void ShowOutOfMemoryWindow() {
  IntrinsicIfEntered(system_services::kDontDirtyIntrinsic);
  Tell(iOutOfMemoryWindow, memory_reports::kSwitchContainerOperation, Arguments(iScreen.Value()));
  IntrinsicIfEntered(system_services::kDoDirtyIntrinsic);
  // The name is filled in before the border box is marked dirty and redrawn, so that drawing
  // already shows it. For the internal memory, or when no single container is out, the window
  // keeps the name it has.
  RAMReference container = ContainerOutOfMemory();
  if (!container.IsNil() && container != iInternalMemory)
    NameWindowFor(iOutOfMemoryWindow, iOutOfMemoryUserPurgePrompt, container);
  if (Bound(iOutOfMemoryWindow)) {
    Box border{};
    ObjectMethod(iOutOfMemoryWindow.Value(), kBorderBoxOperation, Arguments(&border));
    ObjectMethod(iOutOfMemoryWindow.Value(), fill_box_services::kDirtyBoxOperation, Arguments(&border));
  }
  RedrawNow();
  // The container may be nil here, and then a nil target is passed. The target is set before the
  // list is built.
  Tell(iOutOfMemoryWindow, system_services::kSetPurgingTargetOperation, Arguments(container.Value()));
  Tell(iOutOfMemoryWindow, kBuildRecommendedPurgingListOperation);
}

void RebootForOutOfMemoryWindow() {
  // Set before anything else, because the next boot learns from this flag what it was made for.
  // From here on AttemptRecovery also returns at once.
  SetSystemFlag(kSetBootingForOutOfMemoryWindowOperation, true);
  if (BringupStage::PackagesReinitialized()) {
    // A window that is already up is only marked for redrawing; its target and name are left as
    // they are.
    if (OnScreen(iOutOfMemoryWindow)) {
      Tell(iOutOfMemoryWindow, memory_reports::kDirtyBoundsOperation);
    } else {
      RetractMemoryAnnouncements();
      // ContainerOutOfMemory checks that the system's out-of-memory flag is set, so that flag must
      // be set before this path is taken.
      Tell(iOutOfMemoryWindow, system_services::kSetPurgingTargetOperation,
           Arguments(ContainerOutOfMemory().Value()));
      RAMReference low = ContainerLowOnMemory();
      if (!low.IsNil() && low != iInternalMemory) NameWindowFor(iOutOfMemoryWindow, iLowMemoryUserPurgePrompt, low);
      Tell(iOutOfMemoryWindow, kShowOperation);
    }
    RedrawNow();
    IntrinsicIfEntered(kHideFingerprintNowIntrinsic);
  }
  // The reason has to be recorded before the reset, since nothing after that call runs.
  SetShutdownExceptionAndReason(iSilentException.Value(), 0);
  WellKnownReset(kResetClearingEnteredBoot);
}
