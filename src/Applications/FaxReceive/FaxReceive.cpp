/*
 * Decides at each ring whether the fax server takes the call, keeping the series count in the
 * server object itself. FaxReceive_RingAction adds a ring and restarts one shared timer; when that
 * runs out, the routine registered in InstallFaxReceiveRoutines sets the count back to 0. The
 * install must therefore come before the first ring. The method list near the end binds these
 * functions to their operation numbers.
 */
#include "Applications/FaxReceive/FaxReceive.h"

#include "Applications/FaxReceive/FaxReceiveCodeWords.h"
#include "BuildingBlocks/Rules/Rules.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

using namespace fax_receive_code_words;
using namespace fax_receive_fields;

TAVEL_SYSTEM_GLOBAL constinit RAMReference ipFaxRingTimer;
TAVEL_SYSTEM_GLOBAL constinit RAMReference ipFaxPhoneRingRule;
TAVEL_SYSTEM_GLOBAL constinit RAMReference ipShouldStop;

namespace {

// Run by the ring timer: the series is over.
inline constexpr CodeWord kResetRingCountCode = SystemCode(49834);

// Made on first use, and made again if the object no longer exists, so callers must ask here and
// not read ipFaxRingTimer.
RAMReference RingTimer() {
  if (!Exists(ipFaxRingTimer)) ipFaxRingTimer = Object_NewTransient(kTimerClass, 0);
  return ipFaxRingTimer;
}

}  // namespace

RAMReference FaxReceive_RingAction(RAMReference self, RAMReference) {
  const uint32_t count = ReadWordField(self, kRingCount) + 1;
  const RAMReference timer = RingTimer();
  // The pending run is stopped first, so each ring moves the end of the series to a full 10000 ms
  // after itself.
  Timer_StopTimer(timer);
  Timer_RunSoonIn(timer, kFaxRingSeriesMs, true, TransitionVector{kResetRingCountCode, 0}, self.Value());
  WriteWordField(self, kRingCount, count);
  const bool ruleOn = Exists(ipFaxPhoneRingRule) && Rule_Enabled(ipFaxPhoneRingRule);
  // With 3 rings set, counts 1 and 2 answer nil and 3 answers the server, as do later rings of the
  // series. Rings are counted even while the rule is off.
  return ruleOn && count >= ReadWordField(self, kNumberOfRings) ? self : nilObject;
}

bool FaxReceive_ReceiveFaxAfterRings(RAMReference self, uint32_t rings) {
  WriteWordField(self, kNumberOfRings, rings);
  return true;
}

void FaxReceive_Abort(RAMReference self) { ipShouldStop = self; }

namespace {

using namespace native_routine_table;

constexpr NamedMethod kMethods[] = {
    {operation_Abort.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       FaxReceive_Abort(Ref(s));
       return 0;
     },
     "FaxReceive_Abort"},
    {operation_RingAction.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FaxReceive_RingAction(Ref(s), Ref(a.words[0])).Value(); },
     "FaxReceive_RingAction"},
    {operation_ReceiveFaxAfterRings.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FaxReceive_ReceiveFaxAfterRings(Ref(s), uint32_t(a.words[0]));
     },
     "FaxReceive_ReceiveFaxAfterRings"},
    {operation_NumberOfRings.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), kNumberOfRings); },
     "FaxReceive_NumberOfRings"},
};
constexpr auto kEntries = MethodEntries(kMethods, kFaxReceiveFirst);

}  // namespace

std::span<const SystemMethod> FaxReceiveOperations() { return kEntries; }
void InstallFaxReceiveRoutines() {
  InstallMethods(kMethods, kFaxReceiveFirst);
  NativeCodeTable::RegisterSystemRoutine(kResetRingCountCode, [](ArgumentWord server, const ArgumentWords&, uint32_t) -> ArgumentWord {
    const RAMReference self{uint32_t(server)};
    // The server may be gone by the time the timer runs, so its reference is tested before the
    // write.
    if (Exists(self)) WriteWordField(self, kRingCount, 0);
    return 0;
  });
}
