// The image's desk on the booted linked image: the boot shows it, its
// surface draws pixel for pixel what an oracle painted here from the
// surface's rules gives, and its entrances lead where they say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Applications/ControlPanel/ControlScene.h"
#include "Applications/Desk/DeskScene.h"
#include "Applications/Desk/Desktop.h"
#include "Applications/Desk/MainDesktop.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "DeskOracle.h"
#include "MapPixels.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Desktop.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CanContainEntrances.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasDestination.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using desk_oracle::kWidth;
using desk_oracle::kHeight;

class LinkedImageDeskTest : public ::testing::Test {
 protected:
  LinkedImageDeskTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageDeskTest() override { PowerOffSimulatedDevice(); }

  SimulatorWorld world_;
};

TEST_F(LinkedImageDeskTest, TheBootShowsTheDeskWhoseSurfaceDrawsItsOracle) {
  ASSERT_FALSE(iDesk.IsNil());
  EXPECT_EQ(Object_DirectID(CurrentScene()), Object_DirectID(iDesk));
  EXPECT_TRUE(Object_Implements(iDesk, kDeskSceneClass));
  const RAMReference surface = desk_oracle::Subview(Object_DirectID(iDesk), kMainDesktopClass);
  ASSERT_FALSE(surface.IsNil());
  Box content{};
  Viewable_ContentBox(surface, &content);
  EXPECT_EQ(content.top, 17 * 256) << "the surface starts below the scene's grey line";
  EXPECT_EQ(content.bottom, kHeight * 256);
  EXPECT_EQ(content.left, 0);
  EXPECT_EQ(content.right, kWidth * 256);
  const DeskSurface fields = MainDesktop_Surface(surface);
  ASSERT_EQ(fields.slantCount % 256, 0);
  ASSERT_EQ(fields.frontOffset % 256, 0);
  ASSERT_EQ(fields.shadowThickness % 256, 0);

  const RAMReference savedCanvas = CurrentCanvas();
  const RAMReference savedClip = SetCurrentClip(nilObject);
  // A map of the host screen's depth, where each of the surface's colours
  // is a level of its own.
  const RAMReference map = Object_NewTransient(kPixelMapClass, 0);
  const Box mapBox{0, 0, kWidth * 256, kHeight * 256};
  const PixelDot resolution{256, 256};
  PixelMap_AllocPixels(map, &mapBox, &resolution, 4, nilObject, kPixelsClass);
  SetCurrentCanvas(map);
  const Box page{0, 0, kWidth * 256, kHeight * 256};
  FillBox(map, nilObject, &page, kDeskWhite, 0);
  ObjectMethod(surface.Value(), operation_Draw);
  const std::vector<uint32_t> drawn = map_pixels::Pixels(map, kWidth, kHeight);
  SetCurrentCanvas(savedCanvas);
  SetCurrentClip(savedClip);
  if (testsupport::PicturesWanted()) {
    std::vector<uint8_t> ink;
    for (uint32_t p : drawn) ink.push_back(uint8_t(p * 17));
    testsupport::WritePicturePng("desk-surface", kWidth, kHeight, ink);
  }

  const std::vector<uint32_t> oracle = desk_oracle::Levels(content, fields.slantCount / 256, fields.frontOffset / 256,
                                              fields.shadowThickness / 256, fields.deskColour, fields.shadowColour);
  size_t wrong = 0;
  for (size_t i = 0; i < drawn.size(); ++i)
    if (drawn[i] != oracle[i] && wrong++ < 5)
      ADD_FAILURE() << "at " << i % kWidth << ", " << i / kWidth << ": " << drawn[i] << " not " << oracle[i];
  EXPECT_EQ(wrong, 0u);
  // The slant, the front edge and the bands all show.
  EXPECT_EQ(drawn[size_t(18 * kWidth + 240)], 0u) << "the slant's top rows";
  EXPECT_NE(drawn[size_t(17 * kWidth + 240)], desk_oracle::Level(fields.deskColour));

  // Its entrances lead to the control panel and to the storeroom (their
  // destination is a field of a mixin the entrance takes from another).
  const RAMReference entrances[] = {desk_oracle::Subview(Object_DirectID(iDesk), desk_oracle::kIconClass, 1),
                                    desk_oracle::Subview(Object_DirectID(iDesk), desk_oracle::kIconClass, 2)};
  ASSERT_FALSE(entrances[1].IsNil());
  EXPECT_EQ(Object_DirectID(RAMReference(uint32_t(ObjectMethod(entrances[0].Value(), operation_Destination)))),
            Object_DirectID(iControlPanel));
  EXPECT_EQ(Object_DirectID(RAMReference(uint32_t(ObjectMethod(entrances[1].Value(), operation_Destination)))),
            Object_DirectID(iStoreroom));

  Box opaque{};
  ObjectMethod(surface.Value(), operation_CalcOpaqueBox, Arguments(HostWord(&opaque)));
  EXPECT_EQ(opaque.top, content.top + fields.slantCount);
  EXPECT_EQ(opaque.bottom, content.bottom);
}

// Where items lie on the image's desktop, through its DeskPosition, with
// the piles' fields set per case (in pixels: 8 in, 4 down, piles 100
// apart, items 20 apart): the position in the pile is the index modulo the
// pile's size, the pile the quotient modulo the piles, plus one; a
// negative stagger shifts the even items by its size, and a count of 0
// counts as 1.
TEST_F(LinkedImageDeskTest, DeskPositionPutsEachItemInItsPileAtItsPlace) {
  const RAMReference surface = desk_oracle::Subview(Object_DirectID(iDesk), kMainDesktopClass);
  ASSERT_FALSE(surface.IsNil());
  Box content{};
  Viewable_ContentBox(surface, &content);
  ASSERT_EQ(content.top, 17 * 256);
  ASSERT_EQ(content.left, 0);
  struct Case {
    uint32_t itemsPerPile, numPiles;
    int32_t hStagger;
    uint32_t index;
    int32_t h, v;  // pixels, from the screen's top left
  } cases[] = {
      {4, 3, 0, 13, 8, 41},   // pile 1, place 1
      {4, 3, 0, 4, 108, 21},  // pile 2, place 0
      {4, 3, 5, 6, 118, 61},  // a stagger of 5 per place
      {4, 3, -6, 0, 14, 21},  {4, 3, -6, 1, 8, 41}, {4, 3, -6, 2, 14, 61},
      {4, 3, -6, 3, 8, 81},   {4, 3, -6, 4, 114, 21},
      {0, 0, 0, 5, 8, 121},   // no counts: one pile, every item a place further down
      {1, 2, 0, 3, 108, 81},  // one item a pile: the place is the index
  };
  const int32_t fields[][2] = {{_Desktop_hOffset_fixedOffset_, 8 * 256},
                               {_Desktop_vOffset_fixedOffset_, 4 * 256},
                               {_Desktop_hInterval_fixedOffset_, 100 * 256},
                               {_Desktop_vInterval_fixedOffset_, 20 * 256}};
  for (const auto& field : fields) WriteWordField(surface, uint32_t(field[0]), uint32_t(field[1]));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.itemsPerPile << " a pile, " << c.numPiles << " piles, stagger "
                                    << c.hStagger << ", item " << c.index);
    WriteWordField(surface, _Desktop_itemsPerPile_fixedOffset_, c.itemsPerPile);
    WriteWordField(surface, _Desktop_numPiles_fixedOffset_, c.numPiles);
    WriteWordField(surface, _Desktop_hStagger_fixedOffset_, uint32_t(c.hStagger * 256));
    Dot dot{};
    ObjectMethod(surface.Value(), operation_DeskPosition, Arguments(c.index, HostWord(&dot)));
    EXPECT_EQ(dot, (Dot{c.h * 256, c.v * 256}));
  }
  // The surface takes no coupon, whatever is offered.
  for (const RAMReference coupon : {nilObject, Object_DirectID(iDesk)})
    EXPECT_EQ(ObjectMethod(surface.Value(), operation_CanAcceptCoupon, Arguments(coupon.Value(), 0u)) & 0xFF, 0u);
}

// An entrance without a doorway (an icon) is installed into the desk as it
// is: the desk then holds it among its own subviews.
TEST_F(LinkedImageDeskTest, AnIconInstalledIntoTheDeskBecomesOneOfItsViews) {
  const RAMReference desk = Object_DirectID(iDesk);
  const RAMReference model = desk_oracle::Subview(desk, desk_oracle::kIconClass, 2);
  ASSERT_FALSE(model.IsNil());
  const uint32_t before = Viewable_Count(desk);
  const RAMReference icon = Object_CopyNear(model, desk);
  Viewable_Unlink(icon);
  ASSERT_TRUE(Viewable_Superview(icon).IsNil());
  ObjectMethod(desk.Value(), operation_InstallEntrance, Arguments(icon.Value()));
  EXPECT_EQ(Object_DirectID(Viewable_Superview(icon)), desk);
  EXPECT_EQ(Viewable_Count(desk), before + 1);
}

}  // namespace
