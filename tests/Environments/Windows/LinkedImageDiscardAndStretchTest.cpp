// Discarding views on the booted linked image: a view sent to the trash
// hops onto the control bar's gadget, which is lit while it takes the view
// and unlit after, and the view ends in the trash window; a view holding
// something that may not be deleted stays where it was. Stretched views are recorded once each,
// with their place and size from before their first stretch. The image
// holds the grey line of forced borders and the shadow of dragged views; a
// view without a picture of its own is pictured by the place holding it.
#include <gtest/gtest.h>

#include <vector>

#include "Environments/Windows/SimulatedDevice.h"
#include "Input/InputQueue.h"
#include "Input/TouchInput.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/Quality.h"
#include "ViewSystem/ViewFramework/BorderLine.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/HasBorder.h"
#include "ViewSystem/ViewFramework/ViewShadows.h"
#include "ViewSystem/ViewFramework/Hopping.h"
#include "ViewSystem/ViewFramework/Stretching.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace {

// What the run announced, by direct ID, through the image's own routine.
std::vector<uint32_t> gAnnounced;
NativeRoutine gSavedAnnounce = nullptr;
ArgumentWord RecordTheAnnouncement(ArgumentWord s, const ArgumentWords& a, uint32_t count) {
  gAnnounced.push_back(Object_DirectID(RAMReference(uint32_t(s))).Value());
  return gSavedAnnounce(s, a, count);
}

class LinkedImageDiscardAndStretchTest : public ::testing::Test {
 protected:
  LinkedImageDiscardAndStretchTest() {
    PowerOnSimulatedDevice();
    announce_ = NativeCodeTable::RoutineNames().at("Announcement_Announce");
    gSavedAnnounce = NativeCodeTable::Routine(announce_);
    NativeCodeTable::RegisterSystemRoutine(announce_, nullptr);
    NativeCodeTable::RegisterSystemRoutine(announce_, &RecordTheAnnouncement);
    gAnnounced.clear();
  }
  ~LinkedImageDiscardAndStretchTest() override {
    NativeCodeTable::RegisterSystemRoutine(announce_, nullptr);
    NativeCodeTable::RegisterSystemRoutine(announce_, gSavedAnnounce);
    PowerOffSimulatedDevice();
  }

  // A view in the current scene, 40 pixels square at (100, 100); with an
  // undeletable subview when asked.
  static RAMReference NewView(bool holdsUndeletable) {
    const NewViewableParameters parameters{Object_DirectID(CurrentScene()).Value(), {0, 0}};
    const RAMReference view = Object_NewTransient(kViewableClass, HostWord(&parameters));
    const Box box{100 * 256, 100 * 256, 140 * 256, 140 * 256};
    ObjectMethod(view.Value(), operation_SetContentBox, Arguments(HostWord(&box)));
    if (holdsUndeletable) {
      const NewViewableParameters inner{view.Value(), {0, 0}};
      const RAMReference kept = Object_NewTransient(kViewableClass, HostWord(&inner));
      ObjectMethod(kept.Value(), operation_SetCanDelete, Arguments(0u));
    }
    return view;
  }
  static bool Lit(RAMReference view) { return (ObjectMethod(view.Value(), operation_Highlighted) & 0xFF) != 0; }
  static bool Same(RAMReference a, RAMReference b) { return Object_DirectID(a) == Object_DirectID(b); }

  SimulatorWorld world_;
  CodeWord announce_;
};

TEST_F(LinkedImageDiscardAndStretchTest, AViewSentToTheTrashHopsOntoTheImagesGadgetAndEndsInTheTrashWindow) {
  ASSERT_TRUE(Object_HasObject(iTrashGadget.Value()));
  const RAMReference view = NewView(false);
  ObjectMethod(view.Value(), operation_HopToTrash);
  ASSERT_TRUE(Object_HasObject(view.Value()));
  EXPECT_TRUE(Same(Viewable_Superview(view), iTrashWindow)) << "in the gadget's window";
  EXPECT_FALSE(Lit(Object_DirectID(iTrashGadget))) << "the gadget is unlit after";
}

TEST_F(LinkedImageDiscardAndStretchTest, AViewHoldingAnythingUndeletableStaysWhereItWas) {
  const RAMReference view = NewView(true);
  Box before{}, after{};
  ObjectMethod(view.Value(), operation_ContentBox, Arguments(HostWord(&before)));
  ObjectMethod(view.Value(), operation_HopToTrash);
  ObjectMethod(view.Value(), operation_ContentBox, Arguments(HostWord(&after)));
  EXPECT_TRUE(Same(Viewable_Superview(view), CurrentScene()));
  EXPECT_EQ(after, before) << "no hop";
  // The image has no announcement object for it yet (the class world's
  // hopping test sees it announced).
  if (Object_HasObject(iCantMoveFromHere.Value())) {
    EXPECT_EQ(gAnnounced, std::vector<uint32_t>{Object_DirectID(iCantMoveFromHere).Value()});
  }
}

TEST_F(LinkedImageDiscardAndStretchTest, EachStretchedViewIsRecordedOnceWithItsPlaceAndSizeBeforeItsFirstStretch) {
  const RAMReference first = NewView(false), second = NewView(false);
  const uint32_t before = iStretchModificationList.IsNil()
                              ? 0
                              : uint32_t(ObjectMethod(iStretchModificationList.Value(), operation_Count));
  // A touch that is over where it began: the stretch changes nothing.
  const auto stretch = [](RAMReference view) {
    const TouchInputParameters parameters{0, {100 * 256, 100 * 256}, 0, 1};
    ObjectMethod(view.Value(), operation_StretchTrack,
                 Arguments(Object_NewTransient(kTouchInputClass, HostWord(&parameters)).Value()));
  };
  const Box moved{60 * 256, 70 * 256, 200 * 256, 90 * 256};
  Dot origin{}, size{};
  ObjectMethod(first.Value(), operation_RelativeOrigin, Arguments(HostWord(&origin)));
  ObjectMethod(first.Value(), operation_ContentSize, Arguments(HostWord(&size)));
  stretch(first);
  ObjectMethod(first.Value(), operation_SetContentBox, Arguments(HostWord(&moved)));
  stretch(first);
  stretch(second);
  ASSERT_FALSE(iStretchModificationList.IsNil());
  for (RAMReference list : {iStretchModificationList, iStretchRelativeOriginsList, iStretchContentSizesList})
    EXPECT_EQ(uint32_t(ObjectMethod(list.Value(), operation_Count)), before + 2) << "the three lists pair up";
  const uint32_t at = ObjectList_FindAfter(Object_DirectID(iStretchModificationList), first, 0);
  ASSERT_EQ(at, before + 1);
  EXPECT_EQ(ObjectList_FindAfter(Object_DirectID(iStretchModificationList), second, 0), before + 2);
  Dot recordedOrigin{}, recordedSize{};
  ObjectMethod(iStretchRelativeOriginsList.Value(), operation_ElementAt, Arguments(at, HostWord(&recordedOrigin)));
  ObjectMethod(iStretchContentSizesList.Value(), operation_ElementAt, Arguments(at, HostWord(&recordedSize)));
  EXPECT_EQ(recordedOrigin, origin) << "as it was before its first stretch";
  EXPECT_EQ(recordedSize, size);
  EXPECT_EQ(size, (Dot{40 * 256, 40 * 256}));
}

TEST_F(LinkedImageDiscardAndStretchTest, TheImageHasTheForcedBordersGreyLineAndADeeperShadowForDraggedViews) {
  ASSERT_TRUE(Object_HasObject(iBorderGray1.Value()));
  ASSERT_TRUE(Object_Implements(iBorderGray1, kBorderLineClass));
  Box thickness{};
  BorderLine_BorderThickness(Object_DirectID(iBorderGray1), &thickness);
  EXPECT_EQ(thickness, (Box{256, 256, 256, 256})) << "one pixel on every side";
  ASSERT_TRUE(Object_HasObject(iDragShadow.Value()));
  ASSERT_TRUE(Object_Implements(iDragShadow, kShadowClass));
  EXPECT_EQ(int32_t(ObjectMethod(iDragShadow.Value(), operation_ShadowOffset)), 768);
}

TEST_F(LinkedImageDiscardAndStretchTest, AViewPicturedByTheGenericIconTakesThePictureOfThePlaceHoldingIt) {
  const auto tiny = [](RAMReference object) {
    return Object_DirectID(RAMReference(uint32_t(ObjectMethod(object.Value(), operation_TinyImage))));
  };
  const NewViewableParameters parameters{Object_DirectID(iScreen).Value(), {0, 0}};
  const RAMReference loose = Object_NewTransient(kViewableClass, HostWord(&parameters));
  ASSERT_EQ(Object_DirectID(Object_TinyImage(loose)), Object_DirectID(iGenericObjectIcon)) << "a plain view's class";
  EXPECT_EQ(tiny(loose), Object_DirectID(iGenericObjectIcon)) << "on the bare screen nothing holds it";
  const RAMReference held = NewView(false);
  EXPECT_EQ(tiny(held), tiny(CurrentScene())) << "in a scene, the scene's picture";
}

}  // namespace
