/*
 * Waits for an event by polling, with one time limit for telling the user that it is waiting and
 * another for giving up. The wait loop asks the event itself through dispatch whether it has
 * happened, so event classes supply the condition by overriding CheckEvent. Between checks it
 * calls the idle, scheduling and pending-run routines, and it leaves with success or at the second
 * limit.
 */
#include "TestSite/TestEvent.h"

#include "SystemNumbers.h"
#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {
bool Held(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
}  // namespace

bool TestEvent_WaitForEvent(RAMReference self) {
  // Both limits count from the start of the wait, not one after the other: with 2000 and 10000 the
  // announcement is due after 2 seconds and failure after 10.
  const uint32_t waitDeadline = ReadWordField(self, _TestEvent_msecBeforeWaitAnnouncement_fixedOffset_) + Now();
  const uint32_t failDeadline = ReadWordField(self, _TestEvent_msecBeforeFail_fixedOffset_) + Now();
  // Read once and kept, so the announcement retracted at the end is the one that was presented.
  const RAMReference waitAnnouncement = ReadReferenceField(self, _TestEvent_waitAnnouncement_fixedOffset_);
  bool presented = false;
  bool succeeded = false;
  for (;;) {
    // Checking comes before the time limits, so an event that has already happened succeeds even
    // with a limit of 0. Only the low byte of the answer counts: 0x100 would be taken as false.
    if ((ObjectMethod(self.Value(), operation_CheckEvent) & 0xFF) != 0) {
      succeeded = true;
      break;
    }
    IdleNow();
    RunNext();
    // Repeated on each turn, so that sleep is put off for as long as the wait lasts.
    if (Held(iPower)) ObjectMethod(iPower.Value(), operation_PostponeSleep);
    Semaphore_CheckPendingRun(true);
    // The flag keeps the announcement from being presented again on later turns.
    if (Held(waitAnnouncement) && !presented && StrictlyLater(Now(), waitDeadline)) {
      ObjectMethod(waitAnnouncement.Value(), operation_Present);
      presented = true;
    }
    if (StrictlyLater(Now(), failDeadline)) break;
  }
  // Retracted before a fail announcement can appear, so the two are not up together.
  if (presented) ObjectMethod(waitAnnouncement.Value(), operation_Retract);
  // The fail announcement is read after the wait, as the event holds it then.
  const RAMReference failAnnouncement = ReadReferenceField(self, _TestEvent_failAnnouncement_fixedOffset_);
  if (!succeeded && Held(failAnnouncement)) ObjectMethod(failAnnouncement.Value(), operation_Present);
  Semaphore_CheckPendingRun(true);
  return succeeded;
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kTestEventFirst;

// The CheckEvent registered here answers 0, so an event class that does not override it waits out
// its full limit and fails.
const Routine kRoutines[] = {
    {kTestEventFirst + 0, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {kTestEventFirst + 1, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TestEvent_WaitForEvent(Ref(s)); }},
};
const RoutineName kRoutineNames[] = {
    {"TestEvent_CheckEvent", kTestEventFirst + 0},
    {"TestEvent_WaitForEvent", kTestEventFirst + 1},
};

}  // namespace

void InstallTestEventRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
