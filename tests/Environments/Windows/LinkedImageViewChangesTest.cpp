// What changing a view's name, label style, shadow and colours redraws, on
// the linked image with the view on the screen: the same value again
// dirties nothing; another one dirties the view and is kept (a shadow as a
// shared copy near the view, its offset through a copy of the shadow).
#include <gtest/gtest.h>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/ViewShadows.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

class LinkedImageViewChangesTest : public ::testing::Test {
 protected:
  LinkedImageViewChangesTest() {
    PowerOnSimulatedDevice();
    const NewViewableParameters parameters{iScreen.Value(), {Px(10), Px(10)}};
    view = Object_NewTransient(kViewableClass, HostWord(&parameters));
    Viewable_SetContentSize(view, {Px(40), Px(20)});
    Send(operation_SetShowLabel, 1);
    Send(operation_SetName, Text(u"Name"));
    ClearDirtyBoxes();
  }
  ~LinkedImageViewChangesTest() override { PowerOffSimulatedDevice(); }

  static uint32_t Text(const std::u16string& s) {
    return NewTextFromCharacters(s.data(), uint32_t(s.size())).Value();
  }
  uint32_t Send(OperationNumber operation, uint32_t a = 0, uint32_t b = 0) {
    return uint32_t(ObjectMethod(view.Value(), operation, Arguments(a, b)));
  }
  // How many boxes the change dirtied.
  template <class Change>
  uint32_t Dirtied(Change change) {
    ClearDirtyBoxes();
    change();
    const uint32_t n = NumDirtyBoxes();
    ClearDirtyBoxes();
    return n;
  }

  SimulatorWorld world_;
  RAMReference view;
};

TEST_F(LinkedImageViewChangesTest, TheSameNameStyleOrShadowAgainDirtiesNothing) {
  ASSERT_TRUE(Viewable_OnScreen(view));
  const RAMReference shadow = Object_NewTransient(kShadowClass, 0);
  ObjectMethod(shadow.Value(), operation_SetShadowOffset, Arguments(uint32_t(Px(3))));
  Send(operation_SetShadow, shadow.Value());
  const uint32_t kept = Send(operation_Shadow);
  struct Case {
    const char* name;
    OperationNumber operation;
    uint32_t a, b, dirtied;
  } cases[] = {
      {"same name", operation_SetName, Text(u"Name"), 0, 0},
      {"other name", operation_SetName, Text(u"Other"), 0, 1},
      {"same style", operation_SetTextStyle, iBook12.Value(), uint32_t(-2), 0},
      {"same shadow", operation_SetShadow, kept, 0, 0},
      {"other style", operation_SetTextStyle, iBook18.Value(), uint32_t(-2), 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Dirtied([&] { Send(c.operation, c.a, c.b); }) != 0, c.dirtied != 0) << c.name;
  EXPECT_TRUE(IsTextIdentical(RAMReference(Send(operation_Label)), RAMReference(Text(u"Other"))));
}

TEST_F(LinkedImageViewChangesTest, AShadowIsKeptAsASharedCopyAndItsOffsetGoesThroughACopy) {
  EXPECT_EQ(Send(operation_ShadowOffset), 0u) << "no shadow";
  // A view without a shadow gets a new one for an offset.
  EXPECT_NE(Dirtied([&] { Send(operation_SetShadowOffset, uint32_t(Px(2))); }), 0u);
  const RAMReference first(Send(operation_Shadow));
  ASSERT_FALSE(first.IsNil());
  EXPECT_TRUE(Object_Implements(first, kShadowClass));
  EXPECT_EQ(int32_t(Send(operation_ShadowOffset)), Px(2));
  // Another offset replaces the shadow with a copy; the view's bounds grow
  // with it.
  const Box before = [&] {
    Box b{};
    Viewable_BoundsBox(view, &b);
    return b;
  }();
  Send(operation_SetShadowOffset, uint32_t(Px(5)));
  EXPECT_EQ(int32_t(Send(operation_ShadowOffset)), Px(5));
  Box after{};
  Viewable_BoundsBox(view, &after);
  EXPECT_EQ(after.right - before.right, Px(3));
  EXPECT_EQ(after.bottom - before.bottom, Px(3));
}

TEST_F(LinkedImageViewChangesTest, BodyAndAlternateColoursAreStoredAndRedrawn) {
  EXPECT_EQ(Send(operation_PartColor, 3), 0xFF000000u);
  EXPECT_EQ(Send(operation_PartColor, 1), 0xFFFFFFFFu);
  struct Case {
    int32_t part;
    uint32_t colour;
    bool dirties;
  } cases[] = {{1, 0xFF555555, true}, {3, 0xFFAAAAAA, true}, {7, 0xFF123456, false}, {-1, 0xFF123456, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(Dirtied([&] { Send(operation_SetPartColor, c.colour, uint32_t(c.part)); }) != 0, c.dirties) << c.part;
    if (c.dirties) {
      EXPECT_EQ(Send(operation_PartColor, uint32_t(c.part)), c.colour) << c.part;
    }
  }
  EXPECT_EQ(Send(operation_PartColor, 1), 0xFF555555u) << "other parts keep the body's colour";
  // A view without a shadow keeps none when its shadow's colour is set.
  Send(operation_SetPartColor, 0xFF555555, uint32_t(-3));
  EXPECT_EQ(Send(operation_Shadow), 0u);
}

}  // namespace
