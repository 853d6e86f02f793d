/*
 * Runs numbered self-tests that drive the live user interface: redrawing the screen, touring
 * scenes and tapping a scripted button. A test number is a one-based place in the name table, and
 * the same number selects the case in the dispatching switch, so the two must stay in step. Each
 * run ends by committing all changes, whichever test was asked for. The tests reach their objects
 * through global references, which are checked before use because they may be nil or name no
 * object. The install function registers the routines, their names and the references defined
 * here.
 */
#include "TestSite/BasicTestSuite.h"

#include <iterator>

#include "Applications/Datebook/TaskEditor.h"
#include "Applications/Storeroom/StorageBox.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Books/BookOfRulesStack.h"
#include "ViewSystem/Controls/SpecialButton.h"
#include "ViewSystem/Scenes/HasDestination.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "SystemNumbers.h"

// Constant initialisation means no constructor runs at start-up to overwrite these references.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBasicTests;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBasicTestsForCommandT;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDatebookScene;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iEditDialingLocationScene;

namespace {

constexpr const char* kSource = "TestSite/BasicTests";

// The order is the numbering: entry 0 is test 1 and the last entry is test 21. An entry inserted
// in the middle would shift the later names away from their switch cases.
const char16_t* const kNames[] = {
    u"redraw the desk five times",
    u"visit the name cards twice",
    u"create two cards",
    u"send a card",
    u"play all system songs",
    u"visit some system scenes",
    u"draw 25 system images",
    u"play all system sounds",
    u"play all system instruments",
    u"redraw the desk fifteen times",
    u"visit the name cards six times",
    u"create many cards",
    u"visit lots of system scenes",
    u"draw 100 system images",
    u"send 9 cards",
    u"send a card & collect mail",
    u"play moving sound",
    u"execute a script",
    u"destroy playing sound",
    u"stop playing sound",
    u"stop queued sound",
};

// Nil is ruled out first, so the object lookup is made only with a real reference.
bool Held(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// Makes no check of its own, so the caller must already know that the object exists. The result is
// cut to 32 bits.
uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

void GoTo(RAMReference scene) {
  if (Held(scene)) Send(scene, operation_GoTo);
}

void CommitAll() { ClassMethod(kSystemClass, kCommitAllChangesClassOperation); }

void RedrawTheScreen(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (Held(iScreen)) Send(iScreen, operation_DirtyBounds);
    RedrawNow();
  }
}

// Each round changes scene twice and redraws after each change, so a count of 2 gives four redraws
// and ends at the desk.
void VisitTheNameCards(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    GoTo(iNameCardsScene);
    RedrawNow();
    GoTo(iDesk);
    RedrawNow();
  }
}

// The scenes that hold the user's packages, the appointment scene and the
// dialing-location editor are not the tour's.
bool Excluded(RAMReference scene) {
  // Both sides must be direct IDs for the comparison to work: the list entries are converted here,
  // and the caller has already converted the scene it passes. Nil entries are skipped, so a
  // reference not yet set excludes nothing.
  for (const RAMReference excluded : {iPackageScene, iAppointmentScene, iDataPackageScene, iMiscSystemPackageScene,
                                      iEditDialingLocationScene, iSystemPackageScene})
    if (!excluded.IsNil() && Object_DirectID(excluded) == scene) return true;
  return false;
}

// Counts down from the count after each visit and stops once below zero,
// so a count of n visits n + 1 scenes.
void VisitSystemScenes(uint32_t count) {
  if (!Held(iSceneIndexicalList)) return;
  // Signed and wider than the count, so it can drop below zero from any starting value.
  int64_t left = count;
  // The list is one-based and its length is read once, so the tour ends at this length even if the
  // count was not used up.
  const uint32_t n = Send(iSceneIndexicalList, operation_Count);
  for (uint32_t i = 1; i <= n; ++i) {
    const RAMReference scene = Object_DirectID(RAMReference(Send(iSceneIndexicalList, operation_At, Arguments(i))));
    // Entries skipped here do not use up the count.
    if (!Held(scene) || !Object_Implements(scene, Scene_) || Excluded(scene)) continue;
    GoTo(scene);
    RedrawNow();
    CommitAll();
    if (Held(iPower)) Send(iPower, kPostponeSleepOperation);
    // With a count of 7, seven visits bring this to 0 and the eighth makes it -1 and ends the
    // tour.
    if (--left < 0) return;
  }
}

// Callback for the subview walk: a match is stored through the untyped pointer, which must point
// to a RAMReference, and answered with 1. Only the low 16 bits of the button's kind are compared,
// so the upper bits may hold anything. The class test comes first because the kind is read only
// from a special button.
uint32_t FindNewTaskButton(RAMReference view, void* found) {
  if (!Object_Implements(view, kSpecialButtonClass) || (SpecialButton_Kind(view) & 0xFFFF) != kNewTaskButtonKind)
    return 0;
  *static_cast<RAMReference*>(found) = view;
  return 1;
}

// A view that does not exist counts as not on screen.
bool OnScreen(RAMReference view) { return Held(view) && Send(view, operation_OnScreen) != 0; }

// Taps the new task button twice and expects the first tap to show the task type picker and the
// second to take it away.
void ExecuteScript() {
  RAMReference button;
  // If the datebook scene is not there, the walk is skipped and the button stays nil, which gives
  // the same complaint as a button not found.
  if (Held(iDatebookScene)) Viewable_ShallowEachSubview(iDatebookScene, &FindNewTaskButton, &button);
  if (button.IsNil()) {
    ReportComplaint(kSource, 401, "could not find new task button to use in ExecuteScript test");
    return;
  }
  // Looks two levels up: the class of the button's own class must be the script class, which is
  // what marks the button as scripted.
  if (Object_ClassNumberOfObject(Object_Class(button)) != kScriptClassClass) {
    ReportComplaint(kSource, 406,
                    "new task button is no longer scripted -- ExecuteScript test needs to use a different object");
    return;
  }
  GoTo(iDatebookScene);
  Send(button, operation_TapCenter);
  if (!OnScreen(iTaskTypePicker)) ReportFailedCheck(kSource, 412, "OnScreen(iTaskTypePicker)");
  Send(button, operation_TapCenter);
  if (OnScreen(iTaskTypePicker)) ReportFailedCheck(kSource, 414, "!OnScreen(iTaskTypePicker)");
}

void RunTheTest(uint32_t number) {
  switch (number) {
    case 1: return RedrawTheScreen(5);
    case 2: return VisitTheNameCards(2);
    case 6: return VisitSystemScenes(7);
    case 10: return RedrawTheScreen(15);
    case 11: return VisitTheNameCards(6);
    case 13: return VisitSystemScenes(100);
    case 18: return ExecuteScript();
    default:
      // A number that has a name but no case, such as 3, gives a warning. One outside the table,
      // such as 0 or 22, does nothing.
      if (number >= 1 && number <= std::size(kNames))
        // The stationery, mail, image and sound tests.
        DebugWarning("basic test %lu is not built into this system", static_cast<unsigned long>(number));
      return;
  }
}

}  // namespace

// The range check comes before the subtraction, so 0 cannot wrap round to a huge index.
const char16_t* BasicTestName(uint32_t number) {
  return number >= 1 && number <= std::size(kNames) ? kNames[number - 1] : nullptr;
}

// The object argument is ignored, since the number alone picks the test.
void BasicTestSuite_RunTest(RAMReference, uint32_t number) {
  RunTheTest(number);
  CommitAll();
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kBasicTestSuiteFirst;

// The offsets from the first code word must agree with those in the name table below, or a name
// would lead to the wrong routine.
const Routine kRoutines[] = {
    {kBasicTestSuiteFirst + 0,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return BasicTestSuite_RunTest(Ref(s), W(a.words[0])), 0; }},
    {kBasicTestSuiteFirst + 1,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const char16_t* name = BasicTestName(W(a.words[0]));
       // An unknown number is answered with 0 instead of a text object.
       return name != nullptr ? NewTextOfCharacters(name).Value() : 0;
     }},
};
const RoutineName kRoutineNames[] = {
    {"BasicTestSuite_RunTest", kBasicTestSuiteFirst + 0},
    {"BasicTestSuite_TestName", kBasicTestSuiteFirst + 1},
};
const ImageIndexical kIndexicals[] = {
    {"iBasicTests", &iBasicTests},
    {"iBasicTestsForCommandT", &iBasicTestsForCommandT},
    {"iDatebookScene", &iDatebookScene},
    {"iEditDialingLocationScene", &iEditDialingLocationScene},
};

}  // namespace

void InstallBasicTestSuiteRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
