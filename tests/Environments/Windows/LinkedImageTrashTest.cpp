// The trash on the booted linked image: emptying by hand and after drops
// with the trash rule, what it keeps and what it never destroys, the
// title-bar button that follows its contents, and a package in it while
// the system cannot reboot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Rules/Rules.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Runtime/System/System.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Packages/CanPreventReboot.h"
#include "Utilities/QualityAssurance/Quality.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"
#include "ViewSystem/ControlBar/TrashGadget.h"
#include "ViewSystem/ControlBar/TrashWindow.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/ConfirmationDialog.h"
#include "ViewSystem/Windows/HasButtonInTitleBar.h"

namespace {

// Only the reboot case throws this kind; the other cases throw plain views.
constexpr ClassNumber kStorageBoxClass{319};

class LinkedImageTrashTest : public ::testing::Test {
 protected:
  // world_ is a member, so it is built before this body runs and destroyed after the destructor's
  // body. The device is therefore powered on and off within its lifetime.
  LinkedImageTrashTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageTrashTest() override { PowerOffSimulatedDevice(); }

  static RAMReference Trash() { return Object_DirectID(iTrashWindow); }
  // The result is cut to 32 bits. A caller that expects a yes or no must mask the low byte itself,
  // as the ContentsInTransit check does.
  static uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
    return uint32_t(ObjectMethod(object.Value(), operation, arguments));
  }
  // A view thrown into the trash; undeletable views are refused by it but
  // may still stand there.
  static RAMReference Throw(bool deletable = true, ClassNumber kind = kViewableClass) {
    // The view is created straight into the trash window, so it never passes through CanAccept.
    // That is how even an undeletable view gets in. The parameters are handed over by host address
    // and need to last only for the creation call.
    const NewViewableParameters parameters{Trash().Value(), {0, 0}};
    const RAMReference view = Object_NewTransient(kind, HostWord(&parameters));
    if (!deletable) Send(view, operation_SetCanDelete, Arguments(0u));
    return view;
  }
  static bool Alive(RAMReference view) { return Object_HasObject(view.Value()); }
  // Makes a fresh rule on each call and installs it as the system-wide trash rule. Nothing here
  // takes it out again, so a test that calls this sets iTrashEnabledRule back to nil at its end.
  static void TrashRule(bool enabled) {
    rule_ = Object_NewTransient(kRuleClass, 0);
    Rule_SetEnabled(rule_, enabled);
    iTrashEnabledRule = rule_;
  }

  SimulatorWorld world_;
  static inline RAMReference rule_;
};

TEST_F(LinkedImageTrashTest, TheImagesTrashKeepsSixAndItsButtonEmptiesIt) {
  ASSERT_TRUE(Object_Implements(Trash(), kTrashWindowClass));
  EXPECT_EQ(TrashWindow_ItemsToKeep(Trash()), 6u);
  // The button answers with the number of the operation it stands for, so this ties the title-bar
  // button to the same Clear that is sent by hand below.
  EXPECT_EQ(Send(Trash(), operation_ButtonOperation), operation_Clear.Value());
  EXPECT_EQ(Send(Trash(), operation_ContentsInTransit) & 0xFF, 1u);
  EXPECT_FALSE(HasButtonInTitleBar_ButtonIsShowing(Trash()));
  const RAMReference view = Throw();
  EXPECT_TRUE(HasButtonInTitleBar_ButtonIsShowing(Trash())) << "the button shows while the trash holds something";
  Send(Trash(), operation_Clear);
  EXPECT_FALSE(Alive(view));
  EXPECT_FALSE(HasButtonInTitleBar_ButtonIsShowing(Trash()));
  // The view thrown here already stands in the trash; the question is only whether the window
  // would accept it. The expected answer is the code 2, not a plain false.
  EXPECT_EQ(Send(Trash(), operation_CanAccept, Arguments(Throw(false).Value(), 0u)), 2u)
      << "what cannot be deleted is refused";
}

struct EmptyingCase {
  const char* name;
  // With -1 the test never calls TrashRule, so iTrashEnabledRule stays as the booted image has it.
  int rule;           // -1 no rule, 0 off, 1 on
  uint32_t keep;      // itemsToKeep
  // A drop reports the last item and movedOut moves it, so a row that uses either needs at least
  // one item here.
  int items;          // deletable objects thrown, oldest first
  bool movedOut;      // the last is moved out of the window before the window hears of it
  bool byHand;        // Clear rather than a drop
  // The string has one letter per item, in throwing order. A moved-out last item is written as o,
  // whether or not it still exists.
  std::string alive;  // per item: a survives, d destroyed
};

class TrashEmptyingTest : public LinkedImageTrashTest, public ::testing::WithParamInterface<EmptyingCase> {};

TEST_P(TrashEmptyingTest, EmptyingDestroysTheDeletableAndKeepsTheMostRecent) {
  const EmptyingCase& c = GetParam();
  if (c.rule >= 0) TrashRule(c.rule == 1);
  TrashWindow_SetItemsToKeep(Trash(), c.keep);
  // Thrown first, so it is older than every item, and it stays in the trash through each row. It
  // is not part of the alive string and is checked by itself at the end.
  const RAMReference fixed = Throw(false);
  std::vector<RAMReference> items;
  for (int i = 0; i < c.items; ++i) items.push_back(Throw());
  // The window still gets MovedContents for this item afterwards, so it hears of a drop whose
  // object has already left.
  if (c.movedOut) Viewable_SwitchContainer(items.back(), nilObject);
  // Clear pays no heed to itemsToKeep: the first row keeps 6 and throws 3, yet all three go. Only
  // the drop path is held to the number and to the rule.
  if (c.byHand)
    Send(Trash(), operation_Clear);
  else
    Send(Trash(), operation_MovedContents, Arguments(items.back().Value()));
  std::string alive;
  for (RAMReference item : items) alive += Alive(item) ? 'a' : 'd';
  if (c.movedOut) alive.back() = 'o';
  EXPECT_EQ(alive, c.alive);
  EXPECT_TRUE(Alive(fixed)) << "an object that cannot be deleted is never destroyed";
  // The rule is a system-wide value, so it is taken out here. The checks above are non-fatal, so a
  // failed one still reaches this line.
  iTrashEnabledRule = nilObject;
}

// With keep 3 and four items, a drop destroys the oldest and leaves three: daaa. If the fourth has
// been moved out, three remain in the window but only two are kept, because the reported item
// still takes one of the three places: daao. With keep 1 and two items the same count leaves none:
// do.
INSTANTIATE_TEST_SUITE_P(
    Rows, TrashEmptyingTest,
    ::testing::Values(EmptyingCase{"ByHandEverything", -1, 6, 3, false, true, "ddd"},
                      EmptyingCase{"ADropWithoutTheRuleNothing", -1, 3, 4, false, false, "aaaa"},
                      EmptyingCase{"ADropWithTheRuleOffNothing", 0, 3, 4, false, false, "aaaa"},
                      EmptyingCase{"AFourthDropKeepsThree", 1, 3, 4, false, false, "daaa"},
                      EmptyingCase{"KeepingNoneEverything", 1, 0, 2, false, false, "dd"},
                      EmptyingCase{"MovedOutKeepsOneFewer", 1, 1, 2, true, false, "do"},
                      EmptyingCase{"MovedOutKeepsTwoOfThree", 1, 3, 4, true, false, "daao"}),
    [](const ::testing::TestParamInfo<EmptyingCase>& info) { return std::string(info.param.name); });

TEST_F(LinkedImageTrashTest, APackageWhileTheSystemCannotRebootIsKeptByTheRuleAndAskedAboutByHand) {
  // A serial server in use holds the reboot back.
  const CodeWord canReboot = NativeCodeTable::RoutineNames().at("SerialServer_CanReboot");
  const NativeRoutine saved = NativeCodeTable::Routine(canReboot);
  // The entry is set to null before the replacement is registered, and the same two steps put the
  // saved routine back at the end.
  NativeCodeTable::RegisterSystemRoutine(canReboot, nullptr);
  // Answers 0 for every server, which is what makes a registered one hold the reboot back. It
  // captures nothing, so it can serve as a plain routine pointer.
  NativeCodeTable::RegisterSystemRoutine(canReboot, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; });
  const RAMReference rebootList = iCanPreventRebooting;
  // A fresh list leaves the serial server as the only object that can prevent the reboot; the
  // image's own list is put back at the end.
  iCanPreventRebooting = ObjectList_NewNonOwningList();
  CanPreventReboot_RegisterForRebootPrevention(iSerialAServer);
  ASSERT_FALSE(SystemCanReboot());

  TrashRule(true);
  // Keeping none would make a drop destroy everything, as the KeepingNoneEverything row shows, so
  // whatever survives here is not owed to the number kept.
  TrashWindow_SetItemsToKeep(Trash(), 0);
  const RAMReference box = Throw(true, kStorageBoxClass), other = Throw();
  // The drop reported is the plain view, not the box. Both survive, so the box stops the whole
  // emptying and not just its own destruction.
  Send(Trash(), operation_MovedContents, Arguments(other.Value()));
  EXPECT_TRUE(Alive(box));
  EXPECT_TRUE(Alive(other)) << "automatic emptying stops";

  // By hand the user is asked first (when the system asks for
  // confirmations at all).
  System_SetHighConfirmMode(iSystem, true);
  // With a box inside and the reboot held back, Clear destroys nothing yet; it puts up the dialog
  // and leaves the decision to it.
  Send(Trash(), operation_Clear);
  EXPECT_TRUE(Alive(box));
  EXPECT_TRUE(Alive(other));
  const RAMReference dialog = Object_DirectID(iConfirmationWindowPassObject);
  ASSERT_TRUE(Viewable_OnScreen(dialog));
  // Hiding the dialog without Confirm is the refusal. The second Clear must then bring the same
  // dialog up again.
  Send(dialog, operation_Hide);
  EXPECT_TRUE(Alive(box) && Alive(other)) << "choosing not to empty leaves the trash as it was";
  Send(Trash(), operation_Clear);
  ASSERT_TRUE(Viewable_OnScreen(dialog));
  // The reboot is still held back at this point, so the user's consent alone is enough to destroy
  // the box.
  Send(dialog, operation_Confirm);
  System_SetHighConfirmMode(iSystem, false);
  EXPECT_FALSE(Alive(box));
  EXPECT_FALSE(Alive(other));

  NativeCodeTable::RegisterSystemRoutine(canReboot, nullptr);
  NativeCodeTable::RegisterSystemRoutine(canReboot, saved);
  iCanPreventRebooting = rebootList;
  iTrashEnabledRule = nilObject;
}

TEST_F(LinkedImageTrashTest, TheGadgetEmptiesItsWindow) {
  const NewStampParameters parameters{0, 0, {0, 0}};
  const RAMReference gadget = Object_NewTransient(kTrashGadgetClass, HostWord(&parameters));
  // The gadget holds no contents of its own here. Clear is sent to the gadget, and the view dies
  // in the window that is its target.
  Send(gadget, operation_SetTarget, Arguments(Trash().Value()));
  const RAMReference view = Throw();
  Send(gadget, operation_Clear);
  EXPECT_FALSE(Alive(view));
  EXPECT_FALSE(HasButtonInTitleBar_ButtonIsShowing(Trash()));
}

}  // namespace
