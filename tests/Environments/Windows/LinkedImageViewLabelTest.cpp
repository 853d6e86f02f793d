// A view's label on the linked image: a new view's label style is the
// image's iBook12, and the label box is placed by the label location with
// the label's size from that style's fonts.
#include <gtest/gtest.h>

#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/ViewLabels.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// Must stand before the next include, which takes the name of the generated header from this
// macro.
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// Coordinates are fixed point with 256 units to the pixel, so half a pixel is 128 and Px(34) is
// 8704.
constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

class LinkedImageViewLabelTest : public ::testing::Test {
 protected:
  LinkedImageViewLabelTest() {
    PowerOnSimulatedDevice();
    // The view gets no container, so these tests check its geometry without putting it on the
    // screen.
    const NewViewableParameters parameters{0, {Px(100), Px(80)}};
    view = Object_NewTransient(kViewableClass, HostWord(&parameters));
    Viewable_SetContentSize(view, {Px(60), Px(40)});
    const std::u16string name = u"Label";
    ObjectMethod(view.Value(), operation_SetName,
                 Arguments(NewTextFromCharacters(name.data(), uint32_t(name.size())).Value()));
  }
  ~LinkedImageViewLabelTest() override { PowerOffSimulatedDevice(); }

  // Sets both the location and the border on every call, so no call depends on the one before it.
  // The style is not reset: a caller that changes it gets boxes in the new style.
  Box LabelAt(uint32_t location, bool border = false) {
    ObjectMethod(view.Value(), operation_SetLabelLoc, Arguments(location));
    ObjectMethod(view.Value(), operation_SetBorderLabel, Arguments(border ? 1u : 0u));
    // Drops cached view geometry, so that the box is worked out from the location and border just
    // set.
    InvalViewCache();
    Box box{};
    // LabelBox writes its answer through the host address. Only the low byte of its result counts,
    // and it must be zero.
    EXPECT_FALSE(ObjectMethod(view.Value(), operation_LabelBox, Arguments(HostWord(&box))) & 0xFF);
    return box;
  }

  SimulatorWorld world_;
  RAMReference view;
};

TEST_F(LinkedImageViewLabelTest, ANewViewsLabelStyleIsTheStandardTwelvePointStyle) {
  // Reads the stored field itself, past any operation. The next check asks for the same style
  // through TextStyle, where part -2 is the label; part 1 has no style and answers nil.
  EXPECT_EQ(Board::Load32(PeekFlavor(view) + _Viewable_labelStyle_fixedOffset_), iBook12.Value());
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(view.Value(), operation_TextStyle, Arguments(uint32_t(-2))))), iBook12);
  EXPECT_TRUE(RAMReference(uint32_t(ObjectMethod(view.Value(), operation_TextStyle, Arguments(1u)))).IsNil());
}

TEST_F(LinkedImageViewLabelTest, TheLabelBoxIsPlacedByTheLabelLocation) {
  Box cb{}, bb{};
  Viewable_ContentBox(view, &cb);
  Viewable_BorderBox(view, &bb);
  ASSERT_EQ(cb.right - cb.left, Px(60));
  ASSERT_EQ(cb.bottom - cb.top, Px(40));
  // "Label" in the 12-point Book font: 5 × 6 pixels and 4 more; 11 + 2 high.
  const int32_t w = Px(34), h = Px(13);
  // Locations run clockwise: 1 to 3 along the top, 4 to 6 down the right, 7 to 9 back along the
  // bottom, 10 to 12 up the left. These touch the border box from outside and are mostly aligned
  // to the content box. 13 to 15 straddle a content edge by half the height, (3328 + 1) / 2 = 1664
  // units or 6.5 pixels, and 0 is centred. Centring 34 pixels in a content width of 60 starts the
  // label 13 pixels in.
  struct Row {
    uint32_t location;
    int32_t left, top;
  } rows[] = {
      {1, cb.left, bb.top - h},
      {2, (cb.left + cb.right - w) / 2, bb.top - h},
      {3, cb.right - w, bb.top - h},
      {4, bb.right, cb.top},
      {5, bb.right, (bb.top + bb.bottom - h) >> 1},
      {6, bb.right, cb.bottom - h},
      {7, cb.right - w, bb.bottom},
      {8, (cb.left + cb.right - w) / 2, bb.bottom},
      {9, cb.left, bb.bottom},
      {10, bb.left - w, cb.bottom - h},
      {11, bb.left - w, (bb.top + bb.bottom - h) >> 1},
      {12, bb.left - w, cb.top},
      {13, cb.left + Px(5), cb.top - (h + 1) / 2},
      {14, (cb.left + cb.right - w) / 2, cb.top - (h + 1) / 2},
      {15, (cb.left + cb.right - w) / 2, cb.bottom - (h + 1) / 2},
      {0, (cb.left + cb.right - w) / 2, (bb.top + bb.bottom - h) >> 1},
  };
  for (const Row& row : rows)
    EXPECT_EQ(LabelAt(row.location), (Box{row.left, row.top, row.left + w, row.top + h})) << row.location;
  // A border label is two pixels larger on every side.
  EXPECT_EQ(LabelAt(8, true), (Box{(cb.left + cb.right - w) / 2 - Px(2), bb.bottom - Px(2),
                                   (cb.left + cb.right - w) / 2 + w + Px(2), bb.bottom + h + Px(2)}));
}

TEST_F(LinkedImageViewLabelTest, ASlantTheFontLacksWidensTheLabelAndANewStyleChangesItsHeight) {
  const RAMReference label(uint32_t(ObjectMethod(view.Value(), operation_Name)));
  // Starts at a value the call should not give, so the check for 0 shows that LabelWidth really
  // wrote it.
  int32_t offset = -1;
  // This is the bare text, five letters of 6 pixels; the 4 extra pixels of the label box are not
  // in it.
  EXPECT_EQ(LabelWidth(label, iBook12, &offset), Px(30));
  EXPECT_EQ(offset, 0);
  // Slant 128 over 13 pixels of height, and over the 2 of the descent.
  const RAMReference italic = TextStyle_MakeItalic(iBook12, true);
  // A slant of 128 is half a pixel sideways per pixel of height: 13 pixels add 6.5, for a width of
  // 36.5. The 2 pixels of descent give an offset of 1 pixel.
  EXPECT_EQ(LabelWidth(label, italic, &offset), Px(30) + 128 * Px(13) / 256);
  EXPECT_EQ(offset, 128 * Px(2) / 256);
  ObjectMethod(view.Value(), operation_SetTextStyle, Arguments(iBook18.Value(), uint32_t(-2)));
  const RAMReference style(uint32_t(ObjectMethod(view.Value(), operation_TextStyle, Arguments(uint32_t(-2)))));
  // Both sides are resolved to direct IDs first, so the comparison is of the objects and not of
  // the references that name them.
  EXPECT_EQ(Object_DirectID(style), Object_DirectID(iBook18)) << "a shared copy of a shared style is itself";
  const Box box = LabelAt(8);
  EXPECT_EQ(box.bottom - box.top, Px(18)) << "the 9 x 18 face: 14 + 4";
  // Five letters of 9 pixels and the same 4 extra pixels make 49, so the box follows the new style
  // in width as well as height.
  EXPECT_EQ(box.right - box.left, Px(5 * 9 + 4));
}

}  // namespace
