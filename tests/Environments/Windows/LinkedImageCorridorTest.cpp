// The corridor classes as the linked image compiles them: a corridor scene
// with no corridor yet (as a place can be made before its corridor), and a
// corridor of the image's class taking a view onto its floor.
#include <gtest/gtest.h>

#include "SystemNumbers.h"

#include "Environments/Windows/SimulatedDevice.h"
#include "SimulatorWorld.h"
#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/Corridors/Corridor.h"
#include "ViewSystem/Corridors/CorridorScene.h"
#include "ViewSystem/Scenes/CanContainEntrances.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Corridor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t U = 256;

class LinkedImageCorridorTest : public ::testing::Test {
 protected:
  LinkedImageCorridorTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageCorridorTest() override { PowerOffSimulatedDevice(); }

  static RAMReference NewView(ClassNumber k, RAMReference superview, Dot origin, Dot size) {
    NewViewableParameters parameters{superview.Value(), origin};
    const RAMReference view = Object_NewTransient(k, HostWord(&parameters));
    ObjectMethod(view.Value(), operation_SetContentSize, Arguments(HostWord(&size)));
    return view;
  }
  static Box Bounds(RAMReference view) {
    Box b{};
    ObjectMethod(view.Value(), operation_BoundsBox, Arguments(HostWord(&b)));
    return b;
  }

  SimulatorWorld world_;
};

TEST_F(LinkedImageCorridorTest, AnEmptyCorridorSceneIsASceneThatHasNoCorridorYet) {
  const RAMReference scene = NewView(kCorridorSceneClass, nilObject, {0, 0}, {480 * U, 300 * U});
  EXPECT_TRUE(Object_Implements(scene, ClassNumber{277}));
  EXPECT_TRUE(Object_Implements(scene, kCanContainEntrancesClass));
  EXPECT_TRUE(RAMReference(uint32_t(ObjectMethod(scene.Value(), operation_Corridor))).IsNil());
  const RAMReference corridor = NewView(kCorridorClass, scene, {0, 0}, {480 * U, 160 * U});
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(scene.Value(), operation_Corridor))), corridor);
  Object_Destroy(scene);
}

// A view installed into the corridor stands on its floor line, 8 pixels in
// from where the corridor begins (its content's left, wherever the corridor
// is), and the corridor grows by its width and the spacing.
TEST_F(LinkedImageCorridorTest, ACorridorOfTheImagesClassStandsAViewOnItsFloor) {
  const RAMReference corridor = NewView(kCorridorClass, nilObject, {240 * U, 80 * U}, {480 * U, 160 * U});
  WriteWordField(corridor, _Corridor_floorHeight_fixedOffset_, uint32_t(20 * U));
  WriteWordField(corridor, _Corridor_itemSpacing_fixedOffset_, uint32_t(8 * U));
  WriteWordField(corridor, _Corridor_corridorSize_fixedOffset_, uint32_t(480 * U));
  const RAMReference item = NewView(kViewableClass, nilObject, {0, 0}, {40 * U, 60 * U});
  ObjectMethod(corridor.Value(), operation_InstallInto, Arguments(item.Value()));
  EXPECT_EQ(Viewable_Superview(item), corridor);
  const Box b = Bounds(item);
  Box c{};
  ObjectMethod(corridor.Value(), operation_ContentBox, Arguments(HostWord(&c)));
  EXPECT_EQ(b.bottom, c.bottom - 20 * U) << "on the floor line";
  EXPECT_EQ(b.left, c.left + 8 * U) << "the spacing in from the corridor's start";
  EXPECT_EQ(b.right - b.left, 40 * U);
  EXPECT_EQ(ObjectMethod(corridor.Value(), operation_CorridorSize), uint32_t(528 * U));
  Object_Destroy(corridor);
}

// Known objects keep the corridor's order whatever order they come in:
// each goes after the object with the highest line below its own; an
// unlisted one goes after the rightmost known object.
TEST_F(LinkedImageCorridorTest, KnownObjectsTakeTheirPlacesInTheKnownOrder) {
  const RAMReference corridor = NewView(kCorridorClass, nilObject, {240 * U, 80 * U}, {480 * U, 160 * U});
  WriteWordField(corridor, _Corridor_floorHeight_fixedOffset_, uint32_t(20 * U));
  WriteWordField(corridor, _Corridor_itemSpacing_fixedOffset_, uint32_t(8 * U));
  WriteWordField(corridor, _Corridor_corridorSize_fixedOffset_, uint32_t(480 * U));
  WriteReferenceField(corridor, _Corridor_knownItemNames_fixedOffset_,
                      NewTextFromLiteral("Desk\nStoreroom\nMail\nNotebook"));
  const auto insert = [&](const char* name) {
    const RAMReference item = NewView(kViewableClass, nilObject, {0, 0}, {30 * U, 40 * U});
    ObjectMethod(item.Value(), operation_SetName, Arguments(NewTextFromLiteral(name).Value()));
    ObjectMethod(corridor.Value(), operation_InsertIntoCorridor, Arguments(item.Value(), 0u));
    return item;
  };
  const RAMReference notebook = insert("Notebook");
  const RAMReference storeroom = insert("Storeroom");
  const RAMReference mail = insert("Mail");
  const RAMReference games = insert("Games");
  Box c{};
  ObjectMethod(corridor.Value(), operation_ContentBox, Arguments(HostWord(&c)));
  EXPECT_EQ(Bounds(storeroom).left, c.left + 8 * U);
  EXPECT_EQ(Bounds(mail).left, Bounds(storeroom).right + 8 * U);
  EXPECT_EQ(Bounds(notebook).left, Bounds(mail).right + 8 * U);
  EXPECT_EQ(Bounds(games).left, Bounds(notebook).right + 8 * U);
  EXPECT_EQ(ObjectMethod(corridor.Value(), operation_CorridorSize), uint32_t((480 + 4 * 38) * U));
  Object_Destroy(corridor);
}

}  // namespace
