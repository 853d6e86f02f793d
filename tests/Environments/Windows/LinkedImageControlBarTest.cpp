// The control bar: its slot arithmetic as a table, and on the booted linked
// image the system's bar (seven slots along the bottom of the screen) with
// gadgets installed into it, put aside, brought back, hit, touched and
// drawn.
#include <gtest/gtest.h>

#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "MapPixels.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ControlBar/AbstractControlBar.h"
#include "ViewSystem/ControlBar/ControlBar.h"
#include "ViewSystem/ControlBar/ControlBarGadget.h"
#include "ViewSystem/ControlBar/ControlBarGeometry.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/GadgetWindow.h"

#define TAVEL_GENERATED_HEADER "ControlBar.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace control_bar_geometry;

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

// The system's bar: 480 by 32 pixels with its content at (0, 0).
SlotLayout SystemBar(uint32_t count = 7) {
  return {{0, 0, Px(480), Px(32)}, {0, 0, Px(480), Px(32)}, count, false};
}

TEST(ControlBarGeometryTest, SlotsShareTheBarsLengthAndEveryPointOfOneBelongsToIt) {
  EXPECT_EQ(SlotSize(SystemBar()), 17554) << "122,880 units over 7 slots, the remainder dropped";
  EXPECT_EQ(SlotSize(SystemBar(0)), 0);
  struct Case {
    int32_t along;
    int32_t slot;
  };
  const Case cases[] = {{0, 1}, {17553, 1}, {17554, 2}, {6 * 17554, 7}, {7 * 17554 - 1, 7},
                        // The two units the division leaves over belong to no slot.
                        {Px(480) - 1, 8},
                        {Px(480) + 5, 8}, {-1, 1}, {-17555, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(NearestSlot(SystemBar(), {c.along, Px(16)}), c.slot) << c.along;
    // A vertical bar of the same count maps the same relative point alike.
    const SlotLayout vertical{{0, 0, Px(32), Px(480)}, {0, 0, Px(32), Px(480)}, 7, true};
    EXPECT_EQ(NearestSlot(vertical, {Px(16), c.along}), c.slot) << c.along;
  }
  EXPECT_EQ(SlotCenter(SystemBar(), 1), (Dot{8777, Px(16)}));
  EXPECT_EQ(SlotCenter(SystemBar(), 7), (Dot{6 * 17554 + 8777, Px(16)}));
  // A centre past the far edge moves back by one slot.
  EXPECT_EQ(SlotCenter(SystemBar(), 8), (Dot{6 * 17554 + 8777, Px(16)}));
  const Box narrow = HighlightBox(SystemBar(), 2, false), wide = HighlightBox(SystemBar(), 2, true);
  EXPECT_EQ(narrow.left, 17554);
  EXPECT_EQ(narrow.right, 2 * 17554 - 1);
  EXPECT_EQ(narrow.top, 0);
  EXPECT_EQ(narrow.bottom, Px(32));
  EXPECT_EQ(wide.left, 17554 - 512);
  EXPECT_EQ(wide.right, 2 * 17554 - 1 + 512);
}

TEST(ControlBarGeometryTest, TheNearestEmptySlotIsSoughtUpwardThenDownwardTheNearerWinningTheHigherOnATie) {
  struct Case {
    const char* taken;  // one character per slot: x taken, . empty
    int32_t from;
    int32_t slot;
  };
  const Case cases[] = {
      {".......", 3, 3}, {"..x....", 3, 4}, {".xx.x..", 3, 4}, {"x.xxx..", 3, 2}, {".xxx...", 3, 5},
      {".xx.xxx", 3, 4}, {"xxxxxxx", 3, 0}, {"xxxxxx.", 1, 7}, {".xxxxxx", 7, 1}, {"x.xx.xx", 4, 5},
      // Beyond the bar's ends the search starts at its first or last slot.
      {"x......", 0, 2}, {"......x", 9, 6},
  };
  for (const Case& c : cases) {
    const std::string taken = c.taken;
    const int32_t slot =
        NearestEmptySlot(c.from, int32_t(taken.size()), [&](int32_t k) { return taken[size_t(k - 1)] == 'x'; });
    EXPECT_EQ(slot, c.slot) << c.taken << " from " << c.from;
  }
}

class LinkedImageControlBarTest : public ::testing::Test {
 protected:
  LinkedImageControlBarTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageControlBarTest() override { PowerOffSimulatedDevice(); }

  static RAMReference Bar() { return Object_DirectID(iControlBar); }
  static RAMReference NewGadget(uint32_t preferredSlot) {
    const NewStampParameters parameters{0, 0, {0, 0}};
    const RAMReference gadget = Object_NewTransient(kControlBarGadgetClass, HostWord(&parameters));
    ControlBarGadget_SetPreferredSlot(gadget, preferredSlot);
    return gadget;
  }
  static uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
    return uint32_t(ObjectMethod(object.Value(), operation, arguments));
  }
  static void Install(RAMReference gadget) { Send(Bar(), operation_InstallInto, Arguments(gadget.Value())); }
  static Dot Origin(RAMReference view) {
    Dot origin{};
    Viewable_Origin(view, &origin);
    return origin;
  }
  static Dot Centre(uint32_t slot) { return SlotCenter(ControlBar_Layout(Bar()), int32_t(slot)); }
  // The boot installs the built-in gadgets; the tests of the slots' own
  // rules start from a bar they have emptied.
  static void EmptyTheBar() {
    for (uint32_t slot = 1; slot <= Send(Bar(), operation_ButtonCount); ++slot) {
      const RAMReference gadget = ControlBar_SlotContents(Bar(), slot);
      if (!gadget.IsNil()) Viewable_SwitchContainer(gadget, nilObject);
      ObjectMethod(ControlBar_ItemList(Bar()).Value(), operation_ReplaceAt, Arguments(slot, 0u));
      ObjectMethod(ControlBar_SavedItemList(Bar()).Value(), operation_ReplaceAt, Arguments(slot, 0u));
    }
  }

  SimulatorWorld world_;
};

TEST_F(LinkedImageControlBarTest, TheSystemsBarHasSevenSlotsAlongTheBottomOfTheScreenFilledByTheBoot) {
  ASSERT_TRUE(Object_Implements(Bar(), kControlBarClass));
  EXPECT_EQ(Send(Bar(), operation_ButtonCount), 7u);
  // The boot put every built-in gadget into the slot it prefers.
  EXPECT_EQ(Send(Bar(), operation_FirstEmptySlot), 0u);
  for (uint32_t slot = 1; slot <= 7; ++slot) {
    const RAMReference gadget = ControlBar_SlotContents(Bar(), slot);
    ASSERT_FALSE(gadget.IsNil()) << slot;
    EXPECT_EQ(ControlBarGadget_PreferredSlot(gadget), slot);
    EXPECT_EQ(Viewable_Superview(gadget), Bar());
    EXPECT_EQ(Origin(gadget), Centre(slot));
    EXPECT_TRUE(ControlBar_SavedSlotContents(Bar(), slot).IsNil()) << slot;
  }
  EmptyTheBar();
  EXPECT_EQ(Send(Bar(), operation_FirstEmptySlot), 1u);
  EXPECT_EQ(Send(Bar(), operation_VerticalControlBar) & 0xFF, 0u);
  const SlotLayout layout = ControlBar_Layout(Bar());
  EXPECT_EQ(layout.content.right - layout.content.left, Px(480));
  EXPECT_EQ(layout.content.bottom - layout.content.top, Px(32));
  EXPECT_EQ(SlotSize(layout), 17554);
  for (uint32_t slot : {0u, 1u, 7u, 8u}) EXPECT_TRUE(ControlBar_SlotContents(Bar(), slot).IsNil()) << slot;
  // A gadget's default receiver is the bar.
  EXPECT_EQ(Object_DirectID(RAMReference(Send(NewGadget(0), operation_DefaultReceiverForSelf))), Bar());
}

// The object compiler packs a Boolean into its byte from the most
// significant bit on; the automatic getter and the bar's own geometry read
// the same bit, and no other.
TEST_F(LinkedImageControlBarTest, TheVerticalFlagReadsAlikeThroughTheGetterAndTheBarsGeometry) {
  constexpr uint32_t kByte = TAVEL_FIELD_BYTE(_ControlBar_verticalControlBar_fixedOffset_);
  const uint32_t packed = 0x80u >> TAVEL_FIELD_BIT(_ControlBar_verticalControlBar_fixedOffset_);
  const uint32_t saved = ReadByteField(Bar(), kByte);
  struct Case {
    uint32_t byte;
    bool vertical;
  };
  const Case cases[] = {{0, false}, {packed, true}, {0xFFu & ~packed, false}, {0xFF, true}};
  for (const Case& c : cases) {
    WriteByteField(Bar(), kByte, c.byte);
    EXPECT_EQ((Send(Bar(), operation_VerticalControlBar) & 0xFF) != 0, c.vertical) << std::hex << c.byte;
    EXPECT_EQ(ControlBar_Layout(Bar()).vertical, c.vertical) << std::hex << c.byte;
  }
  WriteByteField(Bar(), kByte, saved);
}

TEST_F(LinkedImageControlBarTest, AGadgetTakesItsPreferredSlotPuttingTheOccupantAsideUntilTheSlotIsFreeAgain) {
  EmptyTheBar();
  const RAMReference first = NewGadget(3), second = NewGadget(3), any = NewGadget(0);
  Install(first);
  EXPECT_EQ(Send(Bar(), operation_FindSlotNumber, Arguments(first.Value())), 3u);
  EXPECT_EQ(Viewable_Superview(first), Bar());
  EXPECT_EQ(Origin(first), Centre(3));

  Install(second);
  EXPECT_EQ(ControlBar_SlotContents(Bar(), 3), second);
  EXPECT_EQ(ControlBar_SavedSlotContents(Bar(), 3), first);
  EXPECT_TRUE(Viewable_Superview(first).IsNil()) << "the displaced gadget is in no view";
  EXPECT_EQ(Send(Bar(), operation_FindSlotNumber, Arguments(first.Value())), 0u);

  // A gadget without a preference goes into the first empty slot.
  Install(any);
  EXPECT_EQ(Send(Bar(), operation_FindSlotNumber, Arguments(any.Value())), 1u);

  // Taking the second out of the bar's slot frees it; MakeActive brings the
  // first back at the slot's centre.
  Send(Bar(), operation_MakeActive);
  EXPECT_EQ(ControlBar_SlotContents(Bar(), 3), second) << "a taken slot keeps what is put aside";
  const RAMReference items = ControlBar_ItemList(Bar());
  ObjectMethod(items.Value(), operation_ReplaceAt, Arguments(3u, 0u));
  Viewable_SwitchContainer(second, nilObject);
  Send(Bar(), operation_MakeActive);
  EXPECT_EQ(ControlBar_SlotContents(Bar(), 3), first);
  EXPECT_TRUE(ControlBar_SavedSlotContents(Bar(), 3).IsNil());
  EXPECT_EQ(Viewable_Superview(first), Bar());
  EXPECT_EQ(Origin(first), Centre(3));
}

TEST_F(LinkedImageControlBarTest, AFullBarRefusesDropsAndInstallsAndASlotOutsideItTakesNothing) {
  EmptyTheBar();
  EXPECT_EQ(Send(Bar(), operation_CanAccept, Arguments(NewGadget(0).Value(), 0u)), 1u);
  std::vector<RAMReference> gadgets;
  for (uint32_t slot = 1; slot <= 7; ++slot) {
    gadgets.push_back(NewGadget(0));
    Install(gadgets.back());
  }
  for (uint32_t slot = 1; slot <= 7; ++slot) EXPECT_EQ(ControlBar_SlotContents(Bar(), slot), gadgets[slot - 1]);
  EXPECT_EQ(Send(Bar(), operation_FirstEmptySlot), 0u);
  EXPECT_EQ(Send(Bar(), operation_CanAccept, Arguments(NewGadget(0).Value(), 0u)), 2u);
  const RAMReference late = NewGadget(0);
  Install(late);
  EXPECT_TRUE(Viewable_Superview(late).IsNil()) << "no empty slot: the install is dropped";
  // A preferred slot past the bar's count is refused rather than growing
  // one list past the other.
  const RAMReference beyond = NewGadget(9);
  Install(beyond);
  EXPECT_EQ(ObjectMethod(ControlBar_ItemList(Bar()).Value(), kCountOperation), 7u);
  EXPECT_EQ(ObjectMethod(ControlBar_SavedItemList(Bar()).Value(), kCountOperation), 7u);
  EXPECT_TRUE(Viewable_Superview(beyond).IsNil());
}

TEST_F(LinkedImageControlBarTest, HitsInASlotGoToItsUsableGadgetAndTheLitSlotFollowsTheDrag) {
  EmptyTheBar();
  const RAMReference two = NewGadget(2), five = NewGadget(5);
  Install(two);
  Install(five);
  const SlotLayout layout = ControlBar_Layout(Bar());
  const int32_t middle = (layout.content.top + layout.content.bottom) / 2;
  const int32_t slot2Left = layout.content.left + SlotSize(layout);
  struct Case {
    int32_t h;
    RAMReference expected;
  };
  const Case cases[] = {{slot2Left, two}, {slot2Left + SlotSize(layout) - 1, two}, {slot2Left - 1, Bar()},
                        {layout.content.left + 4 * SlotSize(layout) + 3, five}, {layout.content.left + 3 * SlotSize(layout), Bar()}};
  for (const Case& c : cases) {
    const Dot dot{c.h, middle};
    EXPECT_EQ(ControlBar_ConstrainHit(Bar(), dot, nilObject), c.expected) << c.h;
  }
  const Dot inTwo{slot2Left + 10, middle};
  EXPECT_EQ(ControlBar_ConstrainHit(Bar(), inTwo, two), Bar()) << "the skipped view is not the hit";
  Send(two, operation_SetDisabled, Arguments(1u));
  EXPECT_EQ(ControlBar_ConstrainHit(Bar(), inTwo, nilObject), Bar()) << "a disabled gadget is not hit";

  Send(Bar(), operation_SetContentsHighlighted, Arguments(five.Value(), 1u));
  EXPECT_EQ(ControlBar_HighlightIndex(Bar()), 5u);
  EXPECT_TRUE(Viewable_Highlighted(Bar()));
  Send(Bar(), operation_SetContentsHighlighted, Arguments(five.Value(), 0u));
  EXPECT_EQ(ControlBar_HighlightIndex(Bar()), 0u);
  EXPECT_FALSE(Viewable_Highlighted(Bar()));

  // Disabling the bar hides its gadgets; enabling shows them again.
  Send(Bar(), operation_SetDisabled, Arguments(1u));
  EXPECT_FALSE(Viewable_ViewFlags(five) & view_flags::kVisible);
  Send(Bar(), operation_SetDisabled, Arguments(0u));
  EXPECT_TRUE(Viewable_ViewFlags(five) & view_flags::kVisible);
}

TEST_F(LinkedImageControlBarTest, ADroppedGadgetSnapsToTheCentreOfTheNearestEmptySlot) {
  EmptyTheBar();
  const RAMReference three = NewGadget(3), moved = NewGadget(4);
  Install(three);
  Install(moved);
  const SlotLayout layout = ControlBar_Layout(Bar());
  // Dropped over slot 3, which is taken: slot 4 (its own) is as near as 2,
  // and the higher wins.
  const Dot over3{layout.content.left + 2 * SlotSize(layout) + 100, Origin(moved).v};
  Viewable_SetOrigin(moved, over3);
  Send(Bar(), operation_MovedContents, Arguments(moved.Value()));
  EXPECT_EQ(Origin(moved), Centre(4));
  const Dot over6{layout.content.left + 5 * SlotSize(layout) + 100, Origin(moved).v};
  Viewable_SetOrigin(moved, over6);
  Send(Bar(), operation_MovedContents, Arguments(moved.Value()));
  EXPECT_EQ(Origin(moved), Centre(6)) << "the lists are not changed, only the place";
  EXPECT_EQ(ControlBar_SlotContents(Bar(), 4), moved);
}

}  // namespace

namespace {

class ControlBarDrawingTest : public LinkedImageControlBarTest {
 protected:
  ControlBarDrawingTest() : savedCanvas_(CurrentCanvas()), savedClip_(SetCurrentClip(nilObject)) {}
  ~ControlBarDrawingTest() override {
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
  }
  // The bar drawn alone into a map of its bounds, its content at (0, 2).
  std::vector<uint32_t> Drawn(int32_t width, int32_t height) {
    const SlotLayout layout = ControlBar_Layout(Bar());
    const Dot origin = Origin(Bar());
    Viewable_SetOrigin(Bar(), {origin.h - layout.content.left, origin.v - layout.content.top + Px(2)});
    const RAMReference map = map_pixels::NewMap(width, height);
    SetCurrentCanvas(map);
    ObjectMethod(Bar().Value(), operation_Draw);
    SetCurrentCanvas(nilObject);
    return map_pixels::Pixels(map, width, height);
  }
  RAMReference savedCanvas_, savedClip_;
};

// Each divider, as pixels of the 2-bit map: a column of the dark grey (a
// dither of levels 1 and 2, in the background's phase) and one of the
// light grey (level 2) from a pixel above the content to a pixel below it,
// the bar's three-pixel border painted black through the light one, and a
// column of paper after them; the last divider falls on the far edge.
// Every other pixel is the bar's own background, a dither of paper and
// level 1.
TEST_F(ControlBarDrawingTest, DividersStandAtEverySlotBoundary) {
  constexpr int32_t kWidth = 480, kHeight = 36, kTop = 2, kBottom = 34;  // content rows [2, 34)
  const std::vector<uint32_t> pixels = Drawn(kWidth, kHeight);
  map_pixels::Picture("control-bar", pixels, kWidth, kHeight);
  const auto at = [&](int32_t h, int32_t v) { return pixels[size_t(v * kWidth + h)]; };
  const auto pixel = [](int32_t units) { return (units + 128) / 256; };
  std::vector<int> column(kWidth, 0);  // 1 dark, 2 light, 3 paper
  for (int32_t k = 1; k <= 7; ++k) {
    const int32_t x = k * 17554;
    for (int32_t h = pixel(x - 256); h < pixel(x) && h < kWidth; ++h) column[size_t(h)] = 1;
    for (int32_t h = pixel(x); h < pixel(x + 256) && h < kWidth; ++h) column[size_t(h)] = 2;
    for (int32_t h = pixel(x + 256); h < pixel(x + 512) && h < kWidth; ++h) column[size_t(h)] = 3;
  }
  const auto background = [&](int32_t h, int32_t v) {
    return at(h % 2 + 2, v < kTop ? v + 2 : v >= kBottom ? v - 2 : v);
  };
  ASSERT_NE(background(0, kTop), background(1, kTop)) << "the background is a dither";
  int mismatches = 0;
  for (int32_t v = 0; v < kHeight; ++v)
    for (int32_t h = 0; h < kWidth; ++h) {
      const bool inside = v >= kTop && v < kBottom, reach = v >= kTop - 1 && v < kBottom + 1;
      const bool border = (v >= kTop && v < kTop + 3) || (v >= kBottom - 3 && v < kBottom);
      uint32_t expected = inside ? background(h, v) : 0;
      if (column[size_t(h)] == 1 && reach) expected = 1 + background(h, v);
      if (column[size_t(h)] == 2 && reach) expected = border ? 3 : 2;
      if (column[size_t(h)] == 3 && inside) expected = 0;
      if (at(h, v) != expected && ++mismatches <= 5)
        ADD_FAILURE() << "pixel (" << h << ", " << v << ") is " << at(h, v) << ", not " << expected;
    }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
