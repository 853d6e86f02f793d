// The image's control panel on the booted linked image: going to it lays
// its buttons out on the scroll box's grid, leaving takes them out with
// their places cleared, and coming back lays them out the same; a button
// for authoring mode only shows only in authoring mode.
#include <gtest/gtest.h>

#include <vector>

#include "Applications/ControlPanel/ControlPanelButton.h"
#include "Applications/ControlPanel/ControlScene.h"
#include "Applications/ControlPanel/SignaturePad.h"
#include "ViewSystem/Controls/SignatureProxy.h"
#include "ViewSystem/Controls/SpecialButton.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/ScrollBox.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "CanContainEntrances.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ControlPanelButton.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CanInstallSelf.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasDestination.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ControlPanelButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "System.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

class LinkedImageControlPanelTest : public ::testing::Test {
 protected:
  LinkedImageControlPanelTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageControlPanelTest() override { PowerOffSimulatedDevice(); }

  static RAMReference Panel() { return Object_DirectID(iControlPanel); }
  static RAMReference Box_() {
    for (uint32_t i = 1; i <= Viewable_Count(Panel()); ++i)
      if (Object_Implements(Viewable_At(Panel(), i), kScrollBoxClass)) return Viewable_At(Panel(), i);
    return nilObject;
  }
  // The buttons in the box, each with its content box.
  static std::vector<std::pair<RAMReference, Box>> Shown() {
    std::vector<std::pair<RAMReference, Box>> shown;
    const RAMReference box = Box_();
    for (uint32_t i = 1; i <= Viewable_Count(box); ++i) {
      const RAMReference view = Viewable_At(box, i);
      if (!Object_Implements(view, kControlPanelButtonClass)) continue;
      Box b{};
      Viewable_ContentBox(view, &b);
      shown.push_back({Object_DirectID(view), b});
    }
    return shown;
  }
  static void Go(RAMReference scene) { ObjectMethod(scene.Value(), operation_GoTo); }

  SimulatorWorld world_;
};

bool SameBoxes(const std::vector<std::pair<RAMReference, Box>>& a, const std::vector<std::pair<RAMReference, Box>>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].first != b[i].first || a[i].second.left != b[i].second.left || a[i].second.top != b[i].second.top)
      return false;
  return true;
}

TEST_F(LinkedImageControlPanelTest, ShowingLaysTheButtonsOutAndHidingClearsThemSoTheLayoutRepeats) {
  ASSERT_FALSE(Box_().IsNil());
  EXPECT_TRUE(Shown().empty()) << "the image keeps the buttons in the lists, not in the box";
  Go(iControlPanel);
  const auto first = Shown();
  ASSERT_EQ(first.size(), 7u);
  // Seven buttons: three a row, rows 72 apart, columns 120 apart.
  EXPECT_EQ(first[1].second.left - first[0].second.left, 120 * 256);
  EXPECT_EQ(first[3].second.top - first[0].second.top, 72 * 256);
  EXPECT_EQ(first[3].second.left, first[0].second.left);

  Go(iDesk);
  EXPECT_TRUE(Shown().empty());
  for (const auto& [button, box] : first) {
    EXPECT_TRUE(Viewable_Superview(button).IsNil());
    Dot origin{};
    ObjectMethod(button.Value(), operation_RelativeOrigin, Arguments(HostWord(&origin)));
    EXPECT_EQ(origin, (Dot{0, 0}));
  }
  Go(iControlPanel);
  EXPECT_TRUE(SameBoxes(Shown(), first));
}

TEST_F(LinkedImageControlPanelTest, AButtonForAuthoringOnlyShowsOnlyInAuthoringMode) {
  Go(iControlPanel);
  const auto normal = Shown();
  ASSERT_EQ(normal.size(), 7u);
  const RAMReference extra = Object_CopyNear(normal[0].first, Panel());
  // The button's one flag, stored where the object compiler packs it: the
  // top bit of its byte.
  AutomaticBitSet(extra, _ControlPanelButton_authoringModeOnly_fixedOffset_, true);
  EXPECT_EQ(ReadByteField(extra, TAVEL_FIELD_BYTE(_ControlPanelButton_authoringModeOnly_fixedOffset_)), 0x80u);
  EXPECT_TRUE((ObjectMethod(extra.Value(), operation_AuthoringModeOnly) & 0xFF) != 0);
  EXPECT_TRUE(ControlPanelButton_AuthoringModeOnly(extra));
  // Installed while the panel is current: laid out again at once, for
  // the mode in force, which leaves it out.
  ObjectMethod(Panel().Value(), operation_InstallEntrance, Arguments(extra.Value()));
  EXPECT_EQ(Shown().size(), 7u);
  EXPECT_TRUE(Viewable_Superview(extra).IsNil());

  // The system's automatic setter stores the mode the panel reads.
  ObjectMethod(iSystem.Value(), operation_SetAuthoringMode, Arguments(1u));
  Go(iDesk);
  Go(iControlPanel);
  const auto authoring = Shown();
  EXPECT_EQ(authoring.size(), 8u);
  EXPECT_EQ(Object_DirectID(Viewable_Superview(extra)), Box_());

  ObjectMethod(iSystem.Value(), operation_SetAuthoringMode, Arguments(0u));
  Go(iDesk);
  Go(iControlPanel);
  EXPECT_TRUE(SameBoxes(Shown(), normal));
}

// A button belongs to the panel; its action goes to its place, and
// revealing it goes to the panel, from wherever the user is.
TEST_F(LinkedImageControlPanelTest, AButtonsActionGoesToItsPlaceAndRevealingItGoesToThePanel) {
  Go(iControlPanel);
  const auto shown = Shown();
  ASSERT_EQ(shown.size(), 7u);
  const RAMReference button = shown[1].first;
  EXPECT_EQ(Object_DirectID(RAMReference(uint32_t(ObjectMethod(button.Value(), operation_DefaultReceiverForSelf)))),
            Panel());
  const RAMReference place =
      Object_DirectID(RAMReference(uint32_t(ObjectMethod(button.Value(), operation_Destination))));
  ASSERT_FALSE(place.IsNil());
  ObjectMethod(button.Value(), operation_Action);
  EXPECT_EQ(Object_DirectID(CurrentScene()), place);
  Go(iDesk);
  ObjectMethod(button.Value(), operation_GoToAndReveal);
  EXPECT_EQ(Object_DirectID(CurrentScene()), Panel());
}

// The signature scene holds the two pads, the given name's above the full
// name's, 432 by 80 pixels each, each over its example view of half its
// size; their stamps go to the places the image gives.
TEST_F(LinkedImageControlPanelTest, TheSignatureSceneHoldsTheTwoPadsOverTheirExamples) {
  Go(iSignatureScene);
  ASSERT_EQ(Object_DirectID(CurrentScene()), Object_DirectID(iSignatureScene));
  struct Expected {
    RAMReference pad;
    Dot browserPos;
  } const pads[] = {{iGivenNameSignaturePad, {-27904, 10496}}, {iFullNameSignaturePad, {-26880, 19968}}};
  Box previous{};
  for (const Expected& e : pads) {
    const RAMReference pad = Object_DirectID(e.pad);
    ASSERT_TRUE(Object_Implements(pad, kSignaturePadClass));
    EXPECT_TRUE(Viewable_OnScreen(pad));
    Box content{};
    Viewable_ContentBox(pad, &content);
    EXPECT_EQ(content.right - content.left, 110592);
    EXPECT_EQ(content.bottom - content.top, 20480);
    EXPECT_EQ(SignaturePad_BrowserPos(pad), e.browserPos);
    EXPECT_TRUE(SignaturePad_ExampleScribble(pad).IsNil());
    const RAMReference example = SignaturePad_ExampleView(pad);
    ASSERT_FALSE(example.IsNil());
    EXPECT_EQ(Object_DirectID(Viewable_Superview(example)), Object_DirectID(iSignatureScene));
    Box shown{};
    Viewable_ContentBox(example, &shown);
    EXPECT_EQ(shown.right - shown.left, 110592 / 2);
    EXPECT_EQ(shown.bottom - shown.top, 20480 / 2);
    EXPECT_GE(shown.top, content.bottom) << "the example shows below its pad";
    EXPECT_GE(content.top, previous.bottom) << "the full name's pad is below the given name's";
    previous = shown;
  }
  // Leaving with nothing written publishes nothing.
  Go(iDesk);
  for (const Expected& e : pads)
    EXPECT_TRUE(SignaturePad_BrowserScribble(Object_DirectID(e.pad)).IsNil());
}

}  // namespace
