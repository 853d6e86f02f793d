// The keyboard gadget on the booted linked image: its level is its
// target's place in its list of keyboards, choosing a keyboard makes it the
// default and shows it, the default keyboard becomes its target with the
// keyboard's gadget image (or the default image), and a tap opens and
// closes its keyboard.
#include <gtest/gtest.h>

#include "Environments/Windows/SimulatedDevice.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Keyboards/Keyboard.h"
#include "ViewSystem/Keyboards/KeyboardGadget.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/Gadget.h"

#define TAVEL_GENERATED_HEADER "KeyboardGadget.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

class LinkedImageKeyboardGadgetTest : public ::testing::Test {
 protected:
  LinkedImageKeyboardGadgetTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageKeyboardGadgetTest() override { PowerOffSimulatedDevice(); }

  static uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
    return uint32_t(ObjectMethod(object.Value(), operation, arguments));
  }
  // A gadget over a list of the built-in keyboard and a plain view.
  RAMReference NewGadget() {
    const NewStampParameters parameters{0, 0, {0, 0}};
    const RAMReference gadget = Object_NewTransient(kKeyboardGadgetClass, HostWord(&parameters));
    const NewViewableParameters view{nilObject.Value(), {0, 0}};
    other_ = Object_NewTransient(kViewableClass, HostWord(&view));
    const RAMReference list = ObjectList_NewList();
    Send(list, kAddLastOperation, Arguments(Keyboard().Value()));
    Send(list, kAddLastOperation, Arguments(other_.Value()));
    WriteReferenceField(gadget, _KeyboardGadget_keyboardList_fixedOffset_, list);
    return gadget;
  }
  static RAMReference Keyboard() { return Object_DirectID(iBuiltInKeyboard); }
  static RAMReference Target(RAMReference gadget) { return Object_DirectID(RAMReference(Send(gadget, operation_Target))); }
  static RAMReference ImageOf(RAMReference gadget) { return RAMReference(Send(gadget, operation_Image)); }

  SimulatorWorld world_;
  RAMReference other_;
};

TEST_F(LinkedImageKeyboardGadgetTest, TheLevelIsTheTargetsPlaceAndTheDefaultKeyboardBecomesTheTarget) {
  const RAMReference gadget = NewGadget();
  Send(gadget, operation_SetTarget, Arguments(other_.Value()));
  EXPECT_EQ(int32_t(Send(gadget, operation_Level)), math::IntToFixed(2));
  Send(gadget, operation_SetTarget, Arguments(0u));
  EXPECT_EQ(int32_t(Send(gadget, operation_Level)), 0) << "a target not in the list stands nowhere";

  iKeyboardGadget = gadget;
  Intrinsic(intrinsic_SetDefaultKeyboard, 1u);
  EXPECT_EQ(Target(gadget), Keyboard());
  // The built-in keyboard has no gadget image of its own: the gadget
  // shows its default image.
  EXPECT_EQ(ImageOf(gadget), iKbdGadgetImage);
  Intrinsic(intrinsic_SetDefaultKeyboard, 2u);
  EXPECT_EQ(Target(gadget), other_) << "something that is not a keyboard changes only the target";
  iKeyboardGadget = nilObject;
}

TEST_F(LinkedImageKeyboardGadgetTest, ChoosingAKeyboardMakesItTheDefaultAndATapOpensAndClosesIt) {
  const RAMReference gadget = NewGadget();
  const RAMReference saved = iDefaultKeyboard;
  Send(gadget, operation_ItemSelected, Arguments(1u));
  EXPECT_EQ(Object_DirectID(iDefaultKeyboard), Keyboard());
  EXPECT_TRUE(Viewable_OnScreen(Keyboard())) << "the chosen keyboard shows";
  Send(Keyboard(), operation_Hide);
  Send(gadget, operation_ItemSelected, Arguments(3u));
  EXPECT_EQ(Object_DirectID(iDefaultKeyboard), Keyboard()) << "an index past the list chooses nothing";

  // A gadget that makes itself its window's target closes it the second
  // time.
  Gadget_SetFlag(gadget, GadgetFlag::kSetTarget, true);
  iKeyboardGadget = gadget;
  Send(gadget, operation_Action);
  EXPECT_EQ(Target(gadget), Keyboard());
  EXPECT_TRUE(Viewable_OnScreen(Keyboard()));
  Send(gadget, operation_Action);
  EXPECT_FALSE(Viewable_OnScreen(Keyboard()));
  iKeyboardGadget = nilObject;
  iDefaultKeyboard = saved;
}

}  // namespace
