// Category boxes in the booted image: their parts kept in a list of their
// own and handed out as copies, a dropped part of the category's class
// taken as a copy, others and the option key refused, the coupons they
// take, the tool target they become and a touch on an empty box.
#include <gtest/gtest.h>

#include <vector>

#include "../../Environments/Windows/SimulatorWorld.h"
#include "Authoring/PartsCollection/CategoryBox.h"
#include "Authoring/PartsCollection/ColorMatrix.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Input/TouchInput.h"
#include "Platform/Board/TouchConverter.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "SystemNumbers.h"

namespace {

// Drives a category box by sending it operations through the dispatcher and then looks at its
// fields, its parts and the views around it. Parts get in either as a whole list with
// SetCategoryContents or one at a time with Swallow, which accepts only the class stored in the
// box's category field. The fixture sets that class to the color matrix, so such a view stands for
// a fitting part and a plain viewable for a wrong one. The option button is state of the simulated
// board, shared by the box and the tests.
template <class... Values>
uint32_t Send(RAMReference receiver, OperationNumber operation, Values... values) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, Arguments(values...)));
}
// An answer word carries its yes or no in the low byte, so the rest is masked off.
bool Yes(uint32_t answer) { return (answer & 0xFF) != 0; }

class CategoryBoxTest : public ::testing::Test {
 protected:
  CategoryBoxTest() {
    PowerOnSimulatedDevice();
    box = NewView(kCategoryBoxClass, iScreen);
    // Swallow compares against this class, so it has to be set before a test offers any part.
    WriteWordField(box, category_box_fields::kCategoryClass, kColorMatrixClass.Value());
  }
  ~CategoryBoxTest() override {
    // One test leaves the option button pressed; it is released here so that the next test doesn't
    // begin with it held.
    Board::SetHardwareOptionButton(false);
    PowerOffSimulatedDevice();
  }
  static RAMReference NewView(ClassNumber kind, RAMReference superview) {
    // Handed over by address, so it must stay alive until the creation call returns.
    const NewViewableParameters parameters{superview.Value(), {0, 0}};
    return Object_NewTransient(kind, HostWord(&parameters));
  }
  // Asks the box for its contents and walks the answer from index 1. The list is a copy, but its
  // entries are the very parts that were put in, which lets tests compare them with the originals.
  std::vector<RAMReference> Parts() {
    const RAMReference copy(Send(box, operation_CategoryContents));
    std::vector<RAMReference> parts;
    for (uint32_t i = 1; i <= Send(copy, operation_Count); ++i) parts.push_back(RAMReference(Send(copy, operation_At, i)));
    return parts;
  }
  // With doIt false the box only says whether it would take the item; nothing is moved or stored.
  bool Swallow(RAMReference item, bool doIt) {
    Dot dot{0, 0};
    return Yes(Send(box, operation_Swallow, item.Value(), HostWord(&dot), doIt ? 1u : 0u));
  }

  SimulatorWorld world_;
  RAMReference box;
};

TEST_F(CategoryBoxTest, ThePartsAreSetInOrderAndHandedOutAsCopies) {
  EXPECT_TRUE(Parts().empty());
  // Parts() has already asked for the contents once, so this also shows that reading an empty box
  // doesn't create the list.
  EXPECT_TRUE(ReadReferenceField(box, category_box_fields::kCategoryContents).IsNil()) << "made on first use only";
  const RAMReference a = NewView(kViewableClass, nilObject), b = NewView(kViewableClass, nilObject);
  const RAMReference list = ObjectList_NewList();
  Send(list, operation_AddTo, a.Value());
  Send(list, operation_AddTo, b.Value());
  Send(box, operation_SetCategoryContents, list.Value());
  const RAMReference kept = ReadReferenceField(box, category_box_fields::kCategoryContents);
  EXPECT_TRUE(Object_Implements(kept, ClassNumber(DenseObjectList_)));
  EXPECT_EQ(Parts(), (std::vector<RAMReference>{a, b}));
  const RAMReference copy(Send(box, operation_CategoryContents));
  EXPECT_NE(copy, kept);
  // Set again, the same list holds only the new entries.
  const RAMReference other = ObjectList_NewList();
  Send(other, operation_AddTo, b.Value());
  Send(box, operation_SetCategoryContents, other.Value());
  // Setting contents refills the list the box already has instead of swapping it for another: the
  // reference is unchanged while its entries go from a and b to b alone.
  EXPECT_EQ(ReadReferenceField(box, category_box_fields::kCategoryContents), kept);
  EXPECT_EQ(Parts(), (std::vector<RAMReference>{b}));
}

TEST_F(CategoryBoxTest, APartOfTheCategorysClassIsTakenOutOfItsPlaceAndKept) {
  const RAMReference part = NewView(kColorMatrixClass, iScreen);
  const RAMReference place = Viewable_Superview(part);
  // Without a place to begin with, the later checks that the part stayed or left would prove
  // nothing.
  ASSERT_FALSE(place.IsNil());
  EXPECT_TRUE(Swallow(part, false));
  EXPECT_EQ(Viewable_Superview(part), place) << "only asked";
  EXPECT_TRUE(Parts().empty());
  EXPECT_TRUE(Swallow(part, true));
  EXPECT_TRUE(Viewable_Superview(part).IsNil());
  ASSERT_EQ(Parts().size(), 1u);
  // Compares the class only, not the identity, because the box keeps a copy of what was dropped.
  EXPECT_TRUE(Object_Implements(Parts()[0], kColorMatrixClass));
}

TEST_F(CategoryBoxTest, OtherPartsAndAnyPartWithTheOptionKeyAreRefused) {
  const RAMReference other = NewView(kViewableClass, iScreen);
  const RAMReference place = Viewable_Superview(other);
  ASSERT_FALSE(place.IsNil());
  EXPECT_FALSE(Swallow(other, true));
  EXPECT_EQ(Viewable_Superview(other), place);
  // This part has the right class, so the option key is the only reason left for refusing it.
  const RAMReference part = NewView(kColorMatrixClass, iScreen);
  Board::SetHardwareOptionButton(true);
  EXPECT_FALSE(Swallow(part, false));
  EXPECT_FALSE(Swallow(part, true));
  EXPECT_EQ(Viewable_Superview(part), place);
  EXPECT_TRUE(Parts().empty());
}

TEST_F(CategoryBoxTest, OnlyATextStyleCouponMayBeAccepted) {
  const RAMReference styleCoupon = NewView(ClassNumber(TextStyleCoupon_), nilObject);
  const RAMReference plainCoupon = NewView(ClassNumber(Coupon_), nilObject);
  EXPECT_FALSE(Yes(Send(box, operation_CanAcceptCoupon, plainCoupon.Value(), 1u)));
  // The style coupon is then up to the box's inherited test.
  const bool inherited = Yes(uint32_t(InheritedObjectMethod(kCategoryBoxClass, box.Value(), operation_CanAcceptCoupon,
                                                            Arguments(styleCoupon.Value(), 1u))));
  EXPECT_EQ(Yes(Send(box, operation_CanAcceptCoupon, styleCoupon.Value(), 1u)), inherited);
}

TEST_F(CategoryBoxTest, TheBoxIsTheToolTargetUnlessTheOptionKeyPicksAnother) {
  const RAMReference inside = NewView(kViewableClass, box);
  // The cases below rest on this: the touch tool must count as a writing or touch tool to be
  // treated apart from the others.
  ASSERT_TRUE(Yes(Send(iTouchTool, operation_IsWritingOrTouchTool)));
  struct Case {
    bool option;
    RAMReference tool;
    // The box gives up its place as target in one case only, with the option key down and no tool.
    bool boxTargeted;
  } const cases[] = {
      {false, nilObject, true},
      {false, iTouchTool, true},
      {true, nilObject, false},
      {true, iTouchTool, true},  // the touch tool still works the box itself
  };
  for (const Case& c : cases) {
    const RAMReference input = Object_NewTransient(ClassNumber(TouchInput_), 0);
    // One argument carries the bit and the other is zero, so the option flag is explicitly set or
    // cleared for each case.
    TouchInput_SetFlags(input, c.option ? kLatestOptionKeyBit : 0, c.option ? 0 : kLatestOptionKeyBit);
    // Both go in by address and may be rewritten, so each case works on its own copies, with the
    // target starting at the view inside the box.
    RAMReference tool = c.tool, target = inside;
    Send(box, operation_ConstrainToolTarget, input.Value(), HostWord(&tool), HostWord(&target));
    EXPECT_EQ(target == box, c.boxTargeted) << c.option;
  }
}

TEST_F(CategoryBoxTest, AnEmptyBoxOnlySoundsWhenTouched) {
  const RAMReference input = Object_NewTransient(ClassNumber(TouchInput_), 0);
  // No parts were set, so the box is empty: a touch is answered with the box itself, a tap with
  // nil.
  EXPECT_EQ(RAMReference(Send(box, operation_Touch, input.Value())), box);
  EXPECT_EQ(RAMReference(Send(box, operation_Tap, input.Value())), nilObject);
  EXPECT_EQ(RAMReference(Send(box, operation_DefaultReceiverForSelf)), iOrvikWindow);
}

}  // namespace
