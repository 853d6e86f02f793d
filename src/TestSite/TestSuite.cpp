/*
 * Holds the native side of the abstract suite class: reading the list of test numbers and the two
 * flags out of a suite object. Callers reach it directly or through the code words in kRoutines,
 * whose lambdas turn argument words into references. A nil or dead suite, or a missing list, gives
 * 0 or nil in the list functions.
 */
#include "TestSite/TestSuite.h"

#include "SystemNumbers.h"
#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {
constexpr uint32_t kTestsToRun = _TestSuite_testsToRun_fixedOffset_;

// A reference can be non-nil and still name no object, so both are tested before a message is
// sent.
bool Held(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
}  // namespace

RAMReference TestSuite_TestsToRun(RAMReference self) {
  return Held(self) ? ReadReferenceField(self, kTestsToRun) : nilObject;
}

uint32_t TestSuite_TestNumber(RAMReference self, uint32_t index) {
  if (index == 0 || !Held(self)) return 0;
  const RAMReference list = TestSuite_TestsToRun(self);
  if (!Held(list)) return 0;
  // Entries count from 1: in a list of 17, index 17 is the last and 18 gives 0.
  if (index > uint32_t(ObjectMethod(list.Value(), operation_Count))) return 0;
  return uint32_t(ObjectMethod(list.Value(), operation_IntegerAt, Arguments(index)));
}

uint32_t TestSuite_TestsInSuite(RAMReference self) {
  if (!Held(self)) return 0;
  // The list is refreshed before it is read, since an update may replace or resize it.
  ObjectMethod(self.Value(), operation_UpdateTestsToRun);
  const RAMReference list = TestSuite_TestsToRun(self);
  return Held(list) ? uint32_t(ObjectMethod(list.Value(), operation_Count)) : 0;
}

bool TestSuite_SetupForUser(RAMReference self) {
  return ReadBitField(self, TAVEL_BIT_FIELD(_TestSuite_setupForUser_fixedOffset_)) != 0;
}
bool TestSuite_Destructive(RAMReference self) {
  return ReadBitField(self, TAVEL_BIT_FIELD(_TestSuite_destructive_fixedOffset_)) != 0;
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kTestSuiteFirst;

// UpdateTestsToRun does nothing at this level and answers 0, leaving the stored list as it is.
const Routine kRoutines[] = {
    {kTestSuiteFirst + 0,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TestSuite_TestNumber(Ref(s), W(a.words[0])); }},
    {kTestSuiteFirst + 1, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {kTestSuiteFirst + 2, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TestSuite_TestsInSuite(Ref(s)); }},
};
const RoutineName kRoutineNames[] = {
    {"TestSuite_TestNumber", kTestSuiteFirst + 0},
    {"TestSuite_UpdateTestsToRun", kTestSuiteFirst + 1},
    {"TestSuite_TestsInSuite", kTestSuiteFirst + 2},
};

}  // namespace

void InstallTestSuiteRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
