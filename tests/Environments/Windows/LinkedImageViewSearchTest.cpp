// Views on the booted linked image as search results and in tinker
// windows: matching texts only through shown labels (also deep inside a
// view), images by equality; the location sentences by count and place;
// and the tinker window's controls, offered only where the attribute they
// switch can change, one window per view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "ViewSystem/Controls/Button.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/ViewFramework/ViewSearching.h"
#include "ViewSystem/ViewFramework/ViewTinkering.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "System.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr ClassNumber kPanelClass{92}, kSwitchClass{70}, kMeterClass{68};

class LinkedImageViewSearchTest : public ::testing::Test {
 protected:
  LinkedImageViewSearchTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageViewSearchTest() override { PowerOffSimulatedDevice(); }

  static RAMReference Text(const std::u16string& s) { return NewTextOfCharacters(s); }
  static RAMReference NewView(RAMReference superview, ClassNumber kind = kViewableClass) {
    const NewViewableParameters parameters{superview.Value(), {0, 0}};
    return Object_NewTransient(kind, HostWord(&parameters));
  }
  static void Label(RAMReference view, const std::u16string& name, bool shown) {
    Object_SetName(view, Text(name));
    ObjectMethod(view.Value(), operation_SetShowLabel, Arguments(shown ? 1u : 0u));
  }
  static bool Matches(RAMReference view, OperationNumber operation, RAMReference what) {
    return (ObjectMethod(view.Value(), operation, Arguments(what.Value())) & 0xFF) != 0;
  }
  static std::u16string Described(RAMReference view, uint32_t count, RAMReference place) {
    return TextCharacters(RAMReference(uint32_t(
        ObjectMethod(view.Value(), operation_LocationDescription, Arguments(count, place.Value())))));
  }

  SimulatorWorld world_;
};

TEST_F(LinkedImageViewSearchTest, AViewMatchesATextOnlyThroughItsShownLabel) {
  struct Case {
    const char* name;
    std::u16string label;
    bool shown;
    std::u16string sought;
    bool matches;
  } cases[] = {
      {"shown and holding it", u"Weekly report", true, u"report", true},
      {"shown without it", u"Weekly report", true, u"memo", false},
      {"hidden", u"Weekly report", false, u"report", false},
      {"no label at all", u"", true, u"report", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference view = NewView(iScreen);
    if (!c.label.empty()) Label(view, c.label, c.shown);
    const RAMReference sought = Text(c.sought);
    EXPECT_EQ(Matches(view, operation_MatchText, sought), c.matches);
    EXPECT_EQ(Matches(view, operation_MatchTextOrImage, sought), c.matches);
    // Deep matching finds it one level further in, too.
    const RAMReference outer = NewView(iScreen);
    Viewable_SwitchContainer(view, outer);
    EXPECT_EQ(Matches(outer, operation_MatchTextDeep, sought), c.matches);
    EXPECT_FALSE(Matches(outer, operation_MatchText, sought));
    Viewable_Unlink(outer);
  }
  // Neither a text nor an image: nothing matches it.
  const RAMReference view = NewView(iScreen);
  Label(view, u"Weekly report", true);
  EXPECT_FALSE(Matches(view, operation_MatchTextOrImage, ObjectList_NewList()));
  EXPECT_FALSE(Matches(view, operation_MatchImage, Text(u"report")));
  Viewable_Unlink(view);
}

TEST_F(LinkedImageViewSearchTest, TheLocationSentenceIsChosenByCountAndPlace) {
  const NewStampParameters at{0, iScreen.Value(), {0, 0}};
  const RAMReference button = Object_NewTransient(kButtonClass, HostWord(&at));
  Label(button, u"Mail", true);
  const RAMReference other = NewView(iScreen);
  Object_SetName(other, Text(u"Shelf"));
  const auto description = [](bool plural) {
    return TextCharacters(RAMReference(uint32_t(ClassMethod(
        kButtonClass, plural ? kPluralClassDescriptionClassOperation : kClassDescriptionClassOperation))));
  };
  struct Case {
    const char* name;
    uint32_t count;
    RAMReference place;
    std::u16string expected;
  } cases[] = {
      {"none", 0, other, u"Shelf"},
      {"the view itself", 1, button, u"Mail"},
      {"one on the desk, its label quoted", 1, iDesk, description(false) + u" \u2018Mail\u2019 on the desk"},
      {"three on the desk", 3, iDesk, u"3 " + description(true) + u" on the desk"},
      {"in the name bar", 2, iNameBar, u"2 " + description(true) + u" in the name bar"},
      {"elsewhere", 1, other, description(false) + u" \u2018Mail\u2019 in Shelf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Object_HasObject(c.place.Value()));
    EXPECT_EQ(Described(button, c.count, c.place), c.expected);
  }
  // Without a shown label the item is the class alone.
  ObjectMethod(button.Value(), operation_SetShowLabel, Arguments(0u));
  EXPECT_EQ(Described(button, 1, other), description(false) + u" in Shelf");
  Viewable_Unlink(button);
  Viewable_Unlink(other);
}

// A view in the control bar, not in a card, scene or window, is said to be
// in the control bar; one in the screen alone, in the screen.
TEST_F(LinkedImageViewSearchTest, AViewIsDescribedByTheFirstPlaceItLiesIn) {
  RAMReference controlBar;
  for (const ImageIndexical& indexical : RegisteredImageIndexicals())
    if (std::string(indexical.name) == "iControlBar") controlBar = *indexical.global;
  ASSERT_TRUE(Object_HasObject(controlBar.Value()));
  const RAMReference inBar = NewView(controlBar);
  EXPECT_EQ(Viewable_DescribedPlace(inBar), controlBar);
  EXPECT_EQ(Viewable_LocationTemplateLine(inBar, 1, controlBar), 6u);
  const std::u16string said = TextCharacters(RAMReference(uint32_t(ObjectMethod(inBar.Value(), operation_ContentDescription))));
  EXPECT_NE(said.find(u" in the control bar"), std::u16string::npos) << TextToString(Text(said));
  const RAMReference onScreen = NewView(iScreen);
  EXPECT_EQ(Viewable_DescribedPlace(onScreen), iScreen);
  EXPECT_EQ(Viewable_LocationTemplateLine(onScreen, 1, iScreen), 2u);
  EXPECT_EQ(ObjectMethod(onScreen.Value(), operation_ShouldUseInPageCount) & 0xFF, 1u);
  EXPECT_EQ(ObjectMethod(onScreen.Value(), operation_CanFormatToStandardPaper) & 0xFF, 0u);
  Viewable_Unlink(inBar);
  Viewable_Unlink(onScreen);
}

// The system's viewLockOverride: bit 0x40 of its second flag byte.
void LiftViewLock(bool on) {
  const uint32_t flags = ReadByteField(iSystem, TAVEL_FIELD_BYTE(_System_viewLockOverride_fixedOffset_));
  WriteByteField(iSystem, TAVEL_FIELD_BYTE(_System_viewLockOverride_fixedOffset_), on ? flags | 0x40 : flags & ~0x40u);
}

// The attributes of the controls in a tinker window, in order.
std::vector<uint32_t> Controls(RAMReference window) {
  std::vector<uint32_t> attributes;
  const uint32_t n = Viewable_Count(window);
  for (uint32_t i = 1; i <= n; ++i) {
    const RAMReference control = Viewable_At(window, i);
    attributes.push_back(Object_Implements(control, kSwitchClass) || Object_Implements(control, kMeterClass)
                             ? uint32_t(ObjectMethod(control.Value(), operation_TargetAttribute))
                             : 0);
  }
  return attributes;
}

TEST_F(LinkedImageViewSearchTest, ATinkerWindowOffersOnlyTheSwitchesThatWork) {
  ASSERT_TRUE(Object_HasObject(iTinkerWindow.Value()));
  // The controls' prototypes (the desk's data): switches, one standing in
  // for the label chooser (0 in the list below); no bytes meter, which
  // would ask the view for a size views do not answer yet.
  const RAMReference saved[] = {iTinkerBytesMeter, iTinkerCanMoveSwitch, iTinkerCanCopySwitch,
                                iTinkerCanStretchSwitch, iTinkerShowLabelSwitch, iTinkerBorderLabelSwitch,
                                iLabelChooser};
  iTinkerBytesMeter = nilObject;
  for (RAMReference* s : {&iTinkerCanMoveSwitch, &iTinkerCanCopySwitch, &iTinkerCanStretchSwitch,
                          &iTinkerShowLabelSwitch, &iTinkerBorderLabelSwitch})
    *s = NewView(nilObject, kSwitchClass);
  iLabelChooser = NewView(nilObject, kSwitchClass);
  struct Case {
    const char* name;
    ClassNumber kind;
    bool lockOverride;
    std::vector<uint32_t> controls;
  } cases[] = {
      {"a plain view", kViewableClass, false,
       {kCanMoveAttribute, kCanCopyAttribute, kCanStretchAttribute, kShowLabelAttribute, kBorderLabelAttribute, 0}},
      // A panel never moves and shows no label.
      {"a panel", kPanelClass, false, {kCanStretchAttribute}},
      {"with the view lock lifted", kViewableClass, true, {kShowLabelAttribute, kBorderLabelAttribute, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LiftViewLock(c.lockOverride);
    ASSERT_EQ(ObjectMethod(iSystem.Value(), operation_ViewLockOverride) & 0xFF, c.lockOverride ? 1u : 0u);
    const RAMReference view = NewView(iScreen, c.kind);
    const uint32_t flags = Viewable_ViewFlags(view);
    ObjectMethod(view.Value(), operation_Tinker);
    const RAMReference window = Viewable_TinkerWindowOf(view);
    ASSERT_FALSE(window.IsNil());
    EXPECT_EQ(Object_DirectID(RAMReference(uint32_t(ObjectMethod(window.Value(), operation_Target)))), view);
    EXPECT_EQ(Controls(window), c.controls);
    EXPECT_EQ(Viewable_ViewFlags(view), flags) << "every attribute tried is put back";
    // Each control edits the tinkered view.
    for (uint32_t i = 1; i <= Viewable_Count(window); ++i) {
      const RAMReference control = Viewable_At(window, i);
      if (!Object_Implements(control, kSwitchClass)) continue;
      EXPECT_EQ(Object_DirectID(RAMReference(uint32_t(ObjectMethod(control.Value(), operation_Target)))), view);
    }
    // Tinkering again brings the same window to the front.
    const RAMReference front = NewView(iScreen);
    ObjectMethod(view.Value(), operation_Tinker);
    EXPECT_EQ(Viewable_TinkerWindowOf(view), window);
    EXPECT_EQ(Viewable_At(iScreen, Viewable_Count(iScreen)), window);
    uint32_t windows = 0;
    for (uint32_t i = 1; i <= Viewable_Count(iScreen); ++i)
      windows += Object_Implements(Viewable_At(iScreen, i), kTinkerWindowClass) ? 1 : 0;
    EXPECT_EQ(windows, 1u);
    Viewable_Unlink(window);
    Viewable_Unlink(front);
    Viewable_Unlink(view);
  }
  LiftViewLock(false);
  iTinkerBytesMeter = saved[0];
  iTinkerCanMoveSwitch = saved[1];
  iTinkerCanCopySwitch = saved[2];
  iTinkerCanStretchSwitch = saved[3];
  iTinkerShowLabelSwitch = saved[4];
  iTinkerBorderLabelSwitch = saved[5];
  iLabelChooser = saved[6];
}

}  // namespace
