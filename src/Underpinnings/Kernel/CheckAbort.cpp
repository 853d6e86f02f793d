/*
 * Splits each call into a part that runs every time, the busy cursor, and a full step that runs
 * only when enough time has passed since lastAbortTime. The full step moves the indicator first
 * and then gives way to other actors through RunNext.
 */
#include "Underpinnings/Kernel/CheckAbort.h"

#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentStatusAnnouncement;
TAVEL_SYSTEM_GLOBAL constinit uint32_t lastAbortTime = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t abortIndicator = 0;

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// Returns before touching abortIndicator when the announcement or its display is missing or off
// screen, so counting later resumes from the last number sent.
void AdvanceStatusIndicator() {
  const RAMReference announcement = iCurrentStatusAnnouncement;
  if (!Exists(announcement)) return;
  const RAMReference display(uint32_t(ObjectMethod(announcement.Value(), kAnnouncementDisplayOperation)));
  if (!Exists(display) || ObjectMethod(display.Value(), system_services::kOnScreenOperation) == 0) return;
  // The first step sends 1, since the count starts at 0; 98 is followed by 99, and 99 by 0.
  abortIndicator = abortIndicator + 1 >= kIndicatorWrap ? 0 : abortIndicator + 1;
  ObjectMethod(announcement.Value(), kUpdateStatusIndicatorOperation, Arguments(abortIndicator));
}

}  // namespace

void CheckAbort() {
  Intrinsic(kDriveBusyCursorIntrinsic);
  const uint32_t now = Now();
  // Less than the interval, or a clock that went back: not yet.
  if (int32_t(now - lastAbortTime) < int32_t(kCheckAbortInterval)) return;
  // Stored before RunNext, so another actor calling in meanwhile measures from this step and does
  // not start its own at once.
  lastAbortTime = now;
  AdvanceStatusIndicator();
  RunNext();
}

void InstallCheckAbortRoutines() {
  using native_routine_table::A;
  static const native_routine_table::Routine routines[] = {
      {kUtilities_CheckAbort,
       [](ArgumentWord, A, uint32_t) -> ArgumentWord {
         CheckAbort();
         return 0;
       }},
  };
  native_routine_table::RegisterSystemRoutines(routines);
  NativeCodeTable::RegisterRoutineName("Utilities_CheckAbort", kUtilities_CheckAbort);
}
