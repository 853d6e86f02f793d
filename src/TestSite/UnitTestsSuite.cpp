/*
 * Runs the unit tests by number and gives their names. The dispatcher reaches it through two
 * registered routines, one running a test and one answering a name as a new text object. The names
 * and the switch are separate tables that share the same numbering and must be changed together.
 * Tests 11, 13 and 14 work on objects reached through the indexicals registered here, and check
 * that these exist before using them.
 */
#include "TestSite/UnitTestsSuite.h"

#include <iterator>

#include "BuildingBlocks/Text/HasText.h"
#include "Platform/Board/SystemGlobals.h"
#include "TestSite/TestSiteCodeWords.h"
#include "TestSite/UnitTestsContact.h"
#include "TestSite/UnitTestsFoundations.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "SystemNumbers.h"

// Registered by name and address in kIndexicals at the end, so a new one needs an entry there as
// well.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMakeTheseAnnouncements;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iObjectNameTestObject;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iUnitTests;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTextUnitTests;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iUnitTestsForCommandT;

namespace {

// The position is the test number less one, so the empty third place must stay: without it "cache
// unit tests", at index 4 for test 5, and the names after it would move down by one.
const char16_t* const kNames[] = {
    u"datebook unit tests",
    u"text mapping unit tests",
    nullptr,
    u"path unit tests",
    u"cache unit tests",
    u"contact unit tests",
    u"date and time unit tests",
    u"text style unit tests",
    u"font unit tests",
    u"ZELP unit tests",
    u"announcement unit tests",
    u"timer unit tests",
    u"retract announcements from unit test",
    u"object name tests",
};

bool Held(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// Sends the operation to each element of the list, first to last.
void EachElement(RAMReference list, OperationNumber operation) {
  // A missing list counts as an empty one, so the test then does nothing and reports nothing.
  if (!Held(list)) return;
  // The list counts its elements from 1. The count is read once, before the operation is sent to
  // the first element.
  const uint32_t count = uint32_t(ObjectMethod(list.Value(), operation_Count));
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference element(uint32_t(ObjectMethod(list.Value(), operation_At, Arguments(i))));
    if (Held(element)) ObjectMethod(element.Value(), operation);
  }
}

RAMReference NameOf(RAMReference object) {
  return RAMReference(uint32_t(ObjectMethod(object.Value(), kNameOperation)));
}

// Two names are the same when both are absent or their texts are equal.
bool SameName(RAMReference a, RAMReference b) {
  // Texts are compared only when both exist. A name on one side and nil on the other is a
  // difference.
  if (a.IsNil() || b.IsNil()) return a.IsNil() && b.IsNil();
  return IsTextIdentical(a, b);
}

// Sets the name, reads it back and compares the texts rather than the references, because the
// object answers its own copy.
void CheckName(RAMReference object, RAMReference name, uint32_t line, const char* condition) {
  ObjectMethod(object.Value(), kSetNameOperation, Arguments(name.Value()));
  const RAMReference newName = NameOf(object);
  if (!SameName(newName, name)) ReportFailedCheck("UnitTests", line, condition);
}

}  // namespace

const char16_t* UnitTestName(uint32_t number) {
  // Zero is ruled out before the subtraction, which would wrap round for an unsigned number. Test
  // 14 reads index 13, the last, and 15 answers nullptr.
  return number >= 1 && number <= std::size(kNames) ? kNames[number - 1] : nullptr;
}

void TestObjectNames() {
  const RAMReference object = iObjectNameTestObject;
  if (!Held(object)) {
    ReportFailedCheck("UnitTests", 1090, "HasObject(object)");
    return;
  }
  const RAMReference name1 = NewTextOfCharacters(u"this is name 1");
  const RAMReference name3 = NewTextOfCharacters(u"this is name 3");
  CheckName(object, name1, 1098, "IsTextIdentical(newName, name1)");
  // Nil takes the name away, and the check passes only if nil is read back. The third name then
  // shows that an object without a name can be named again.
  CheckName(object, nilObject, 1102, "IsTextIdentical(newName, name2)");
  CheckName(object, name3, 1106, "IsTextIdentical(newName, name3)");
  // Naming keeps a copy of its own, so the two texts go with the test.
  Object_Destroy(name1);
  Object_Destroy(name3);
}

// The receiver is not used, so the number alone decides what runs, whichever suite object was
// asked.
void UnitTestsSuite_RunTest(RAMReference, uint32_t number) {
  switch (number) {
    case 5: TestCaches(); return;
    case 6: TestContactBuilding(); return;
    case 7: TestDatesAndTimes(); return;
    case 11: EachElement(iMakeTheseAnnouncements, kAnnounceOperation); return;
    case 12: TestTimers(); return;
    // Walks the same list as test 11, taking back the announcements made there.
    case 13: EachElement(iMakeTheseAnnouncements, operation_Retract); return;
    case 14: TestObjectNames(); return;
    case 1:
    case 2:
    case 8:
    case 9:
      // These drive applications and views on the screen.
      DebugWarning("unit test %lu is not built into this system", static_cast<unsigned long>(number));
      return;
    default: return;  // 3, 4, 10 and numbers the suite lacks run nothing
  }
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kUnitTestsSuiteFirst;

// Each call for a name makes a new text object, which belongs to the caller. A number without a
// name answers 0, the nil reference.
const Routine kRoutines[] = {
    {kUnitTestsSuiteFirst + 0,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return UnitTestsSuite_RunTest(Ref(s), W(a.words[0])), 0; }},
    {kUnitTestsSuiteFirst + 1,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const char16_t* name = UnitTestName(W(a.words[0]));
       return name != nullptr ? NewTextOfCharacters(name).Value() : 0;
     }},
};
const RoutineName kRoutineNames[] = {
    {"UnitTestsSuite_RunTest", kUnitTestsSuiteFirst + 0},
    {"UnitTestsSuite_TestName", kUnitTestsSuiteFirst + 1},
};
const ImageIndexical kIndexicals[] = {
    {"iMakeTheseAnnouncements", &iMakeTheseAnnouncements},
    {"iObjectNameTestObject", &iObjectNameTestObject},
    {"iUnitTests", &iUnitTests},
    {"iTextUnitTests", &iTextUnitTests},
    {"iUnitTestsForCommandT", &iUnitTestsForCommandT},
};

}  // namespace

// Also installs the routines of the timer tests, so this one call registers what test 12 needs.
void InstallUnitTestsSuiteRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
  InstallUnitTestsFunctionsRoutines();
}
