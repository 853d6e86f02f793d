/*
 * Answers the purgeable-owner question for every CachableObject from one shared global, which has
 * to be set before the question is asked, and registers that answer as a system routine.
 */
#include "TestSite/CachableObject.h"

#include "Platform/Board/SystemGlobals.h"
#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference localPurgeableOwner;

RAMReference CachableObject_PurgeableOwner(RAMReference) {
  // A nil owner is reported, not replaced: once the report returns, nil goes back to the caller.
  if (localPurgeableOwner.IsNil()) ReportFailedCheck("UnitTests", 96, "localPurgeableOwner != nilObject");
  return localPurgeableOwner;
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kCachableObjectFirst;

const Routine kRoutines[] = {
    {kCachableObjectFirst + 0,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CachableObject_PurgeableOwner(Ref(s)).Value(); }},
};
const RoutineName kRoutineNames[] = {
    {"CachableObject_PurgeableOwner", kCachableObjectFirst + 0},
};

}  // namespace

void InstallCachableObjectRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
