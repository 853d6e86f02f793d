/*
 * Walks the system's scene list, goes to each scene that is not excluded, gathers the movable
 * views on the screen and then destroys them one by one. Gathering and destroying are separate
 * passes joined by a temporary list, so the view tree is not altered while it is being walked. The
 * helpers return 0 to go on, and another value stops the walk and is reported as a failed check.
 */
#include "TestSite/DestroyTestSuite.h"

#include "Applications/Datebook/TaskEditor.h"
#include "Applications/Storeroom/StorageBox.h"
#include "Platform/Board/SystemGlobals.h"
#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Runtime/System/SystemServices.h"
#include "ViewSystem/Books/BookOfRulesStack.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "SystemNumbers.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iDestroyTests;

namespace {

constexpr const char* kSource = "TestSite/DestroyTests";

bool Held(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

// The package scenes hold the user's packages: they are left alone.
bool PackageScene(RAMReference scene) {
  // The scene passed in is already a direct ID, so each excluded indexical is resolved the same
  // way before comparing. Nil indexicals are skipped.
  for (const RAMReference excluded : {iPackageScene, iAppointmentScene, iDataPackageScene,
                                      iMiscSystemPackageScene, iSystemPackageScene})
    if (!excluded.IsNil() && Object_DirectID(excluded) == scene) return true;
  return false;
}

// The walk calls this for a view with the address of the caller's list reference. A view is listed
// only if it passes all three questions, and AddUnique keeps it from being listed twice.
uint32_t BuildDestroyableList(RAMReference view, void* parameters) {
  const RAMReference list = *static_cast<const RAMReference*>(parameters);
  if (Send(view, operation_Visible) != 0 && Send(view, operation_CanMove) != 0 &&
      Send(view, operation_AllowedToLeaveScene) != 0)
    Send(list, operation_AddUnique, Arguments(view.Value()));
  return 0;
}

// A view may have gone with an enclosing view destroyed before it.
uint32_t DestroyOneObject(RAMReference object) {
  if (Held(object)) Object_Destroy(object);
  RedrawNow();
  return 0;
}

uint32_t EachDestroyOneObject(RAMReference list) {
  // The count is taken before the first view goes. If destroying one view takes a later listed one
  // with it, the loop still reaches that entry, and DestroyOneObject finds nothing held and only
  // redraws.
  const uint32_t count = Send(list, operation_Count);
  for (uint32_t i = 1; i <= count; ++i) {
    const uint32_t result = DestroyOneObject(RAMReference(Send(list, operation_At, Arguments(i))));
    if (result != 0) return result;
  }
  return 0;
}

uint32_t DestroyAtScene(RAMReference element) {
  const RAMReference scene = Object_DirectID(element);
  // An element that is gone, is no scene or is excluded answers 0, which lets the outer loop go on
  // to the next one.
  if (!Held(scene) || !Object_Implements(scene, Scene_) || PackageScene(scene)) return 0;
  // The search starts from iScreen, so the scene must be shown and drawn before its views can be
  // gathered.
  Send(scene, operation_GoTo);
  RedrawNow();
  RAMReference list = ObjectList_NewNonOwningList();
  if (Viewable_EachSubview(iScreen, &BuildDestroyableList, &list) != 0)
    ReportFailedCheck(kSource, 57, "((EachSubview(iScreen, BuildDestroyableList, list))) == (0)");
  if (EachDestroyOneObject(list) != 0) ReportFailedCheck(kSource, 59, "((Each(list, DestroyOneObject, 0))) == (0)");
  // The list does not own its entries, so only the list itself goes here.
  Object_Destroy(list);
  // Sent once after each scene worked through; scenes skipped above do not reach it.
  if (Held(iPower)) Send(iPower, kPostponeSleepOperation);
  return 0;
}

}  // namespace

const char16_t* DestroyTestName(uint32_t number) {
  return number == 1 ? u"try destroying all moveable objects" : nullptr;
}

void DestroyTestSuite_RunTest(RAMReference, uint32_t number) {
  // Another number, or a missing scene list, ends the run without a report.
  if (number != 1 || !Held(iSceneIndexicalList)) return;
  const uint32_t count = Send(iSceneIndexicalList, operation_Count);
  for (uint32_t i = 1; i <= count; ++i) {
    const uint32_t result = DestroyAtScene(RAMReference(Send(iSceneIndexicalList, operation_At, Arguments(i))));
    if (result != 0) {
      ReportFailedCheck(kSource, 78, "((Each(iSceneIndexicalList, DestroyAtScene, 0))) == (0)");
      return;
    }
  }
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kDestroyTestSuiteFirst;

const Routine kRoutines[] = {
    {kDestroyTestSuiteFirst + 0,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return DestroyTestSuite_RunTest(Ref(s), W(a.words[0])), 0; }},
    {kDestroyTestSuiteFirst + 1,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const char16_t* name = DestroyTestName(W(a.words[0]));
       return name != nullptr ? NewTextOfCharacters(name).Value() : 0;
     }},
};
const RoutineName kRoutineNames[] = {
    {"DestroyTestSuite_RunTest", kDestroyTestSuiteFirst + 0},
    {"DestroyTestSuite_TestName", kDestroyTestSuiteFirst + 1},
};
const ImageIndexical kIndexicals[] = {
    {"iDestroyTests", &iDestroyTests},
};

}  // namespace

void InstallDestroyTestSuiteRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
