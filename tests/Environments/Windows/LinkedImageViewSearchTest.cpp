// Views on the booted linked image as search results and in tinker
// windows: matching texts only through shown labels (also deep inside a
// view), images by equality; the location sentences by count and place;
// a found view shown where it lies; and the tinker window's controls,
// offered only where the attribute they switch can change, one window per
// view, with a clock's and a shape's own controls after the view's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "BootedScenes.h"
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
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "ViewSystem/Controls/Button.h"
#include "ViewSystem/Controls/EditableClock.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Drawing/Shape.h"
#include "ViewSystem/Drawing/ShapeCoupons.h"
#include "ViewSystem/Drawing/ShapeType.h"
#include "ViewSystem/ViewFramework/HasLineStyleAttribute.h"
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


// A clock adds the switch of its second hand after the view's controls, a
// shape a coupon carrying its figure and its flags, which gives both to
// another shape it is dropped on.
TEST_F(LinkedImageViewSearchTest, AClockAndAShapeAddTheirOwnTinkerControls) {
  RAMReference* const prototypes[] = {&iTinkerBytesMeter,        &iTinkerCanMoveSwitch,   &iTinkerCanCopySwitch,
                                      &iTinkerCanStretchSwitch,  &iTinkerShowLabelSwitch, &iTinkerBorderLabelSwitch,
                                      &iLabelChooser,            &iTinkerShadowCoupon,    &iTinkerSoundCoupon,
                                      &iTinkerTextStyleCoupon,   &iTinkerHasSecondHandSwitch, &iTinkerShapeCoupon};
  std::vector<RAMReference> saved;
  for (RAMReference* p : prototypes) saved.push_back(*p);
  // Only the switch of the view's stretching and the classes' own.
  for (RAMReference* p : prototypes) *p = nilObject;
  iTinkerCanStretchSwitch = NewView(nilObject, kSwitchClass);
  iTinkerHasSecondHandSwitch = NewView(nilObject, kSwitchClass);
  iTinkerShapeCoupon = NewView(nilObject, kShapeCouponClass);

  // A clock is a stamp: it is made with a stamp's parameters.
  const NewStampParameters clockAt{0, iScreen.Value(), {0, 0}};
  const RAMReference clock = Object_NewTransient(kEditableClockClass, HostWord(&clockAt));
  ObjectMethod(clock.Value(), operation_Tinker);
  const RAMReference clockWindow = Viewable_TinkerWindowOf(clock);
  ASSERT_FALSE(clockWindow.IsNil());
  // A stamp's size is fixed: no stretch switch.
  EXPECT_EQ(Controls(clockWindow), (std::vector<uint32_t>{uint32_t(operation_HasSecondHand.Value())}));
  const RAMReference secondHand = Viewable_At(clockWindow, 1);
  EXPECT_EQ(Object_DirectID(RAMReference(uint32_t(ObjectMethod(secondHand.Value(), operation_Target)))), clock);

  // A shape is made through its line style's parameters.
  const NewViewableParameters onScreen{iScreen.Value(), {0, 0}};
  const NewHasLineStyleAttributeParameters shapeParameters{0, HostWord(&onScreen)};
  const auto newShape = [&] { return Object_NewTransient(kShapeClass, HostWord(&shapeParameters)); };
  const RAMReference shape = newShape();
  ObjectMethod(shape.Value(), operation_SetShapeType, Arguments(iOvalShapeType.Value()));
  ObjectMethod(shape.Value(), operation_SetShapeFlags, Arguments(0x3005u));
  ObjectMethod(shape.Value(), operation_Tinker);
  const RAMReference shapeWindow = Viewable_TinkerWindowOf(shape);
  ASSERT_FALSE(shapeWindow.IsNil());
  ASSERT_EQ(Viewable_Count(shapeWindow), 2u) << "the stretch switch, then the coupon";
  const RAMReference coupon = Viewable_At(shapeWindow, 2);
  ASSERT_TRUE(Object_Implements(coupon, kShapeCouponClass));
  EXPECT_EQ(ShapeCoupon_ShapeFlags(coupon), 0x3005u);
  const RAMReference carried{uint32_t(ObjectMethod(coupon.Value(), operation_CouponObject))};
  EXPECT_TRUE(Object_Implements(carried, kOvalShapeTypeClass));
  // Dropped on a plain rectangle, it makes it the tinkered shape's figure.
  const RAMReference other = newShape();
  Dot at{};
  ObjectMethod(coupon.Value(), operation_ApplyCoupon, Arguments(other.Value(), HostWord(&at)));
  EXPECT_EQ(uint32_t(ObjectMethod(other.Value(), operation_ShapeFlags)), 0x3005u);
  EXPECT_TRUE(Object_Implements(RAMReference(uint32_t(ObjectMethod(other.Value(), operation_ShapeType))),
                                kOvalShapeTypeClass));

  for (const RAMReference view : {clockWindow, shapeWindow, clock, shape, other}) Viewable_Unlink(view);
  for (size_t i = 0; i < std::size(prototypes); ++i) *prototypes[i] = saved[i];
}

// The image's own prototypes: a plain view's window holds the bytes meter
// and its five switches, each bound to the view at a place of its own; a
// clock adds the second hand's switch, a shape the coupon of its figure.
TEST_F(LinkedImageViewSearchTest, TheImagesPrototypesFillATinkerWindowEachAtItsOwnPlace) {
  for (const RAMReference prototype : {iTinkerBytesMeter, iTinkerCanMoveSwitch, iTinkerCanCopySwitch,
                                       iTinkerCanStretchSwitch, iTinkerShowLabelSwitch, iTinkerBorderLabelSwitch,
                                       iTinkerHasSecondHandSwitch, iTinkerTextStyleCoupon, iTinkerShapeCoupon})
    ASSERT_TRUE(Object_HasObject(prototype.Value()));
  const auto origins = [](RAMReference window) {
    std::vector<std::pair<int32_t, int32_t>> at;
    for (uint32_t i = 1; i <= Viewable_Count(window); ++i) {
      Dot origin{};
      ObjectMethod(Viewable_At(window, i).Value(), operation_RelativeOrigin, Arguments(HostWord(&origin)));
      at.emplace_back(origin.h, origin.v);
    }
    return at;
  };
  const auto distinct = [](std::vector<std::pair<int32_t, int32_t>> at) {
    std::sort(at.begin(), at.end());
    return std::adjacent_find(at.begin(), at.end()) == at.end();
  };

  const RAMReference view = NewView(iScreen);
  ObjectMethod(view.Value(), operation_Tinker);
  const RAMReference window = Viewable_TinkerWindowOf(view);
  ASSERT_FALSE(window.IsNil());
  EXPECT_EQ(Controls(window), (std::vector<uint32_t>{kBytesAttribute, kCanMoveAttribute, kCanCopyAttribute,
                                                     kCanStretchAttribute, kShowLabelAttribute, kBorderLabelAttribute}));
  for (uint32_t i = 1; i <= Viewable_Count(window); ++i) {
    const RAMReference control = Viewable_At(window, i);
    EXPECT_EQ(Object_DirectID(RAMReference(uint32_t(ObjectMethod(control.Value(), operation_Target)))), view) << i;
    for (const RAMReference prototype : {iTinkerBytesMeter, iTinkerCanMoveSwitch, iTinkerCanCopySwitch})
      EXPECT_NE(Object_DirectID(control), Object_DirectID(prototype)) << "a copy, not the prototype";
  }
  EXPECT_TRUE(distinct(origins(window)));

  const NewStampParameters clockAt{0, iScreen.Value(), {0, 0}};
  const RAMReference clock = Object_NewTransient(kEditableClockClass, HostWord(&clockAt));
  ObjectMethod(clock.Value(), operation_Tinker);
  const RAMReference clockWindow = Viewable_TinkerWindowOf(clock);
  ASSERT_FALSE(clockWindow.IsNil());
  const std::vector<uint32_t> clockControls = Controls(clockWindow);
  ASSERT_FALSE(clockControls.empty());
  EXPECT_EQ(clockControls.back(), uint32_t(operation_HasSecondHand.Value()));
  EXPECT_TRUE(distinct(origins(clockWindow)));

  const NewViewableParameters onScreen{iScreen.Value(), {0, 0}};
  const NewHasLineStyleAttributeParameters shapeParameters{0, HostWord(&onScreen)};
  const RAMReference shape = Object_NewTransient(kShapeClass, HostWord(&shapeParameters));
  ObjectMethod(shape.Value(), operation_Tinker);
  const RAMReference shapeWindow = Viewable_TinkerWindowOf(shape);
  ASSERT_FALSE(shapeWindow.IsNil());
  ASSERT_GT(Viewable_Count(shapeWindow), 0u);
  const RAMReference coupon = Viewable_At(shapeWindow, Viewable_Count(shapeWindow));
  EXPECT_TRUE(Object_Implements(coupon, kShapeCouponClass));
  EXPECT_NE(Object_DirectID(coupon), Object_DirectID(iTinkerShapeCoupon)) << "a copy, not the prototype";
  EXPECT_TRUE(distinct(origins(shapeWindow)));

  for (const RAMReference v : {window, clockWindow, shapeWindow, view, clock, shape}) Viewable_Unlink(v);
}

// A view chosen among the search's results takes the user to it: to the
// scene it lies in; for a view of a tinker window, to the scene of the
// tinkered view, with the window shown; for one of the current scene's
// commands at the level shown, to the command window, shown.
TEST_F(LinkedImageViewSearchTest, AFoundViewIsShownWhereItLies) {
  using booted_scenes::Go;
  const RAMReference here = booted_scenes::NewScene(u"Here"), there = booted_scenes::NewScene(u"There");
  const auto current = [] { return Object_DirectID(iCurrentScene); };
  const auto display = [](RAMReference view) {
    ObjectMethod(view.Value(), operation_DisplaySearchResult, Arguments(0u));
  };

  // Attention is drawn by blinking, which waits: the views it is drawn to
  // are noted instead.
  static std::vector<RAMReference> attended;
  attended.clear();
  const CodeWord attend = NativeCodeTable::RoutineNames().at("Viewable_DrawAttentionTo");
  const NativeRoutine savedAttend = NativeCodeTable::Routine(attend);
  NativeCodeTable::RegisterSystemRoutine(attend, nullptr);
  NativeCodeTable::RegisterSystemRoutine(attend, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    attended.push_back(Object_DirectID(RAMReference(uint32_t(s))));
    return 0;
  });

  Go(here);
  ASSERT_EQ(current(), here);
  const RAMReference first = NewView(there);
  display(first);
  EXPECT_EQ(attended, std::vector<RAMReference>{first});
  EXPECT_EQ(current(), there) << "a view of another scene";
  display(NewView(there));
  EXPECT_EQ(current(), there) << "the scene already shown stays";

  Go(here);
  const RAMReference tinkered = NewView(there);
  ObjectMethod(tinkered.Value(), operation_Tinker);
  const RAMReference window = Viewable_TinkerWindowOf(tinkered);
  ASSERT_FALSE(window.IsNil());
  const RAMReference inWindow = NewView(window);
  ObjectMethod(window.Value(), operation_Hide);
  display(inWindow);
  EXPECT_EQ(current(), there) << "a tinker window's view goes to the tinkered view's scene";
  EXPECT_TRUE(Viewable_OnScreen(window));
  Viewable_Unlink(window);

  RAMReference commandWindow;
  for (const ImageIndexical& indexical : RegisteredImageIndexicals())
    if (std::string(indexical.name) == "iCommandWindow") commandWindow = *indexical.global;
  ASSERT_TRUE(Object_HasObject(commandWindow.Value()));
  for (const bool authoring : {false, true}) {
    SCOPED_TRACE(authoring ? "authoring level" : "user level");
    ObjectMethod(iSystem.Value(), operation_SetAuthoringMode, Arguments(authoring ? 1u : 0u));
    const RAMReference command = NewView(nilObject), levels = ObjectList_NewList();
    const RAMReference user = ObjectList_NewList(), author = ObjectList_NewList();
    ObjectMethod((authoring ? author : user).Value(), kAddLastOperation, Arguments(command.Value()));
    ObjectMethod(levels.Value(), kAddLastOperation, Arguments(user.Value()));
    ObjectMethod(levels.Value(), kAddLastOperation, Arguments(author.Value()));
    ObjectMethod(iCurrentScene.Value(), operation_SetCommands, Arguments(levels.Value()));
    ASSERT_FALSE(Viewable_OnScreen(commandWindow));
    display(command);
    EXPECT_TRUE(Viewable_OnScreen(commandWindow));
    EXPECT_TRUE(Viewable_IsSubviewOf(command, commandWindow));
    ObjectMethod(commandWindow.Value(), operation_Disappear);
    ObjectMethod(iCurrentScene.Value(), operation_SetCommands, Arguments(0u));
  }
  ObjectMethod(iSystem.Value(), operation_SetAuthoringMode, Arguments(0u));
  // A view in no place at all is only drawn attention to.
  const RAMReference nowhere = NewView(nilObject);
  display(nowhere);
  EXPECT_EQ(current(), there);
  EXPECT_EQ(attended.back(), nowhere);
  NativeCodeTable::RegisterSystemRoutine(attend, nullptr);
  NativeCodeTable::RegisterSystemRoutine(attend, savedAttend);
}

}  // namespace
