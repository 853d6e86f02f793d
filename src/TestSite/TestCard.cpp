/*
 * Connects a card to its test suite: it finds the suite, refreshes it before showing, counts its
 * tests and starts a run. The dispatched methods are lambdas in the routine table that fetch the
 * suite through the same accessor, which reduces a missing or dead suite to nil. A second lookup
 * starts from a view and reaches the suite through the enclosing card. Running is left to the
 * global test machine.
 */
#include "TestSite/TestCard.h"

#include <string>

#include "Platform/Board/SystemGlobals.h"
#include "SystemNumbers.h"
#include "TestSite/TestMachine.h"
#include "TestSite/TestSiteCodeWords.h"
#include "TestSite/TestSuite.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

// One image shared by all test cards: ListImage answers this very reference and not a copy, so
// destroying the answer would take the image from the others.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCarTuneup;

namespace {

bool Held(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

}  // namespace

RAMReference TestCard_TestSuite(RAMReference self) {
  if (!Held(self)) return nilObject;
  const RAMReference suite = ReadReferenceField(self, _TestCard_testSuite_fixedOffset_);
  // A reference whose object has gone is answered as nil, so callers need only test for nil.
  return Held(suite) ? suite : nilObject;
}

RAMReference TestCard_SuiteAround(RAMReference view) {
  if (!Held(view)) return nilObject;
  const RAMReference card(uint32_t(ObjectMethod(view.Value(), operation_EnclosingCard)));
  // The class is tested before operation_TestSuite is sent, since the enclosing card may be of
  // another kind.
  if (!Held(card) || !Object_Implements(card, kTestCardClass)) return nilObject;
  // Asked by dispatch and not read from the field, so a card class that overrides the operation is
  // respected. The answer is checked again for a live object.
  const RAMReference suite(uint32_t(ObjectMethod(card.Value(), operation_TestSuite)));
  return Held(suite) ? suite : nilObject;
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kTestCardFirst;

const Routine kRoutines[] = {
    {kTestCardFirst + 0,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference suite = TestCard_TestSuite(Ref(s));
       // The suite updates its tests before the inherited AboutToShow runs, so the card is
       // prepared with the current list.
       if (!suite.IsNil()) ObjectMethod(suite.Value(), operation_UpdateTestsToRun);
       return InheritedObjectMethod(kTestCardClass, s, operation_AboutToShow, a);
     }},
    {kTestCardFirst + 1, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iCarTuneup.Value(); }},
    {kTestCardFirst + 2,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const uint32_t count = TestSuite_TestsInSuite(TestCard_TestSuite(Ref(s)));
       const std::string digits = std::to_string(count);
       // Makes a new text on each call and keeps no reference to it; a count of 12 gives "12".
       return NewTextOfCharacters(std::u16string(digits.begin(), digits.end())).Value();
     }},
    {kTestCardFirst + 3,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference suite = TestCard_TestSuite(Ref(s));
       // With no suite or no live test machine nothing is run, and the answer is 0 either way.
       if (!suite.IsNil() && Held(iTestMachine))
         ObjectMethod(iTestMachine.Value(), operation_RunTestSuite, Arguments(suite.Value()));
       return 0;
     }},
};
const RoutineName kRoutineNames[] = {
    {"TestCard_AboutToShow", kTestCardFirst + 0},
    {"TestCard_ListImage", kTestCardFirst + 1},
    {"TestCard_NumberOfTests", kTestCardFirst + 2},
    {"TestCard_RunTestsOnCard", kTestCardFirst + 3},
};

// Pairs the image's name with the address of the global, for registration at installation.
const ImageIndexical kIndexicals[] = {
    {"iCarTuneup", &iCarTuneup},
};

}  // namespace

void InstallTestCardRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
