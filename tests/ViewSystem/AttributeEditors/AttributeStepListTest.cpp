// Attribute steps, step lists, chains and the client's defaults: a step's
// flags against hand-written bytes; chains set up from one list or from
// lists of lists, their neighbours and setters; editing a target (a new
// one starts a new chain, the same one keeps it), the window placed on the
// side away from the spout; switching along the chain in one window and
// into another; stopping all editing; the destroyable targets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "AttributeEditorsWorld.h"

#define TAVEL_GENERATED_HEADER "AttributeStep.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace attribute_editor_tests {
namespace {

using ::testing::ElementsAre;
namespace f = attribute_step_flags;

class AttributeStepListTest : public AttributeEditorsWorld, public ::testing::Test {};

// Each flag, written as the two bytes after the mode, MSB first in the
// order of the step's fields.
TEST_F(AttributeStepListTest, StepFlagsSitInTheTwoBytesAfterTheModeFromTheMostSignificantBit) {
  struct Case {
    uint16_t flag;
    uint8_t first, second;
  };
  const Case cases[] = {
      {f::kFieldFlag0, 0x80, 0x00},       {f::kFirstSetCaps, 0x40, 0x00},
      {f::kUseLabelButton, 0x20, 0x00},   {f::kUsePrefixField, 0x10, 0x00},
      {f::kAcceptImmediately, 0x08, 0x00}, {f::kCheckEditList, 0x04, 0x00},
      {f::kDoneIfEmpty, 0x02, 0x00},      {f::kKeepControlPosition, 0x01, 0x00},
      {f::kShouldUpdateNextButton, 0x00, 0x80},
  };
  ASSERT_EQ(_AttributeStep_modeAlteration_fixedOffset_, 20);
  ASSERT_EQ(_AttributeStep_stepFlags_fixedOffset_, 22);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    // Set through the step: those bytes and no other.
    const RAMReference step = AttributeStep_New();
    AttributeStep_SetModeAlteration(step, 0xBEEF);
    AttributeStep_SetFlag(step, c.flag, true);
    EXPECT_EQ(ReadByteField(step, 20), 0xBE);
    EXPECT_EQ(ReadByteField(step, 21), 0xEF);
    EXPECT_EQ(ReadByteField(step, 22), c.first);
    EXPECT_EQ(ReadByteField(step, 23), c.second);
    // Read from the bytes: that flag and no other.
    const RAMReference written = AttributeStep_New();
    WriteByteField(written, 22, c.first);
    WriteByteField(written, 23, c.second);
    for (const Case& other : cases) EXPECT_EQ(AttributeStep_Flag(written, other.flag), other.flag == c.flag);
    EXPECT_EQ(ObjectMethod(written.Value(), operation_AcceptImmediately) & 0xFF,
              c.flag == f::kAcceptImmediately ? 1u : 0u);
    EXPECT_EQ(ObjectMethod(written.Value(), operation_ShouldUpdateNextButton) & 0xFF,
              c.flag == f::kShouldUpdateNextButton ? 1u : 0u);
    EXPECT_EQ(ObjectMethod(written.Value(), operation_ModeAlteration), 0u);
  }
}

TEST_F(AttributeStepListTest, StepFieldsAreReachedThroughDispatch) {
  const RAMReference step = AttributeStep_New(), control = Thing("control"), choices = Thing("choices");
  ObjectMethod(step.Value(), operation_SetStepControl, Arguments(control.Value()));
  ObjectMethod(step.Value(), operation_SetTargetAttribute, Arguments(0x1234u));
  ObjectMethod(step.Value(), operation_SetChoiceList, Arguments(choices.Value()));
  ObjectMethod(step.Value(), operation_SetShouldUpdateNextButton, Arguments(1u));
  EXPECT_TRUE(Same(RAMReference(uint32_t(ObjectMethod(step.Value(), operation_StepControl))), control));
  EXPECT_EQ(ObjectMethod(step.Value(), operation_TargetAttribute), 0x1234u);
  EXPECT_TRUE(Same(RAMReference(uint32_t(ObjectMethod(step.Value(), operation_ChoiceList))), choices));
  EXPECT_EQ(ReadWordField(step, 4), 0x1234u);
  EXPECT_EQ(ReadByteField(step, 23), 0x80u);
  EXPECT_EQ(ReadByteField(step, 22), 0u);
}

// The chain from one step list, and from lists of lists and targets.
TEST_F(AttributeStepListTest, NewChainsHaveTheirPairsAtIndexOne) {
  const RAMReference window = Window("window");
  const RAMReference l1 = StepList("l1", window), l2 = StepList("l2", window), l3 = StepList("l3", window);
  const RAMReference t1 = Thing("t1"), t2 = Thing("t2"), t3 = Thing("t3");
  const RAMReference chain = AttributeStepListChain_New();
  ObjectMethod(chain.Value(), operation_SetUpNewChain,
               Arguments(ListOf({l1, l2, l3}).Value(), ListOf({t1, t2, t3}).Value()));
  EXPECT_EQ(AttributeStepListChain_Count(chain), 3u);
  EXPECT_EQ(AttributeStepListChain_CurrentListIndex(chain), 1u);
  EXPECT_TRUE(Same(AttributeStepListChain_CurrentStepList(chain), l1));
  EXPECT_TRUE(Same(AttributeStepListChain_CurrentEditTarget(chain), t1));
  EXPECT_TRUE(Same(AttributeStepListChain_NextList(chain), l2));
  EXPECT_TRUE(Same(AttributeStepListChain_NextTarget(chain), t2));
  EXPECT_EQ(ObjectMethod(chain.Value(), operation_PreviousList), 0u);
  EXPECT_EQ(ObjectMethod(chain.Value(), operation_PreviousTarget), 0u);
  // Before index 2 the previous entry cannot be set.
  AttributeStepListChain_SetPreviousList(chain, l3);
  EXPECT_TRUE(Same(AttributeStepListChain_CurrentStepList(chain), l1));
  // At the last pair nothing follows.
  AttributeStepListChain_SetCurrentListIndex(chain, 3);
  EXPECT_EQ(ObjectMethod(chain.Value(), operation_NextList), 0u);
  EXPECT_EQ(ObjectMethod(chain.Value(), operation_NextTarget), 0u);
  EXPECT_TRUE(Same(AttributeStepListChain_PreviousList(chain), l2));
  ObjectMethod(chain.Value(), operation_SetPreviousTarget, Arguments(t1.Value()));
  EXPECT_TRUE(Same(AttributeStepListChain_PreviousTarget(chain), t1));

  // A single step list becomes the only pair; the old pairs are gone.
  const RAMReference single = StepList("single", window), target = Thing("target");
  ObjectMethod(chain.Value(), operation_SetUpNewChain, Arguments(single.Value(), target.Value()));
  EXPECT_EQ(AttributeStepListChain_Count(chain), 1u);
  EXPECT_EQ(AttributeStepListChain_CurrentListIndex(chain), 1u);
  EXPECT_TRUE(Same(AttributeStepListChain_CurrentStepList(chain), single));
  EXPECT_TRUE(Same(AttributeStepListChain_CurrentEditTarget(chain), target));
  EXPECT_EQ(ObjectMethod(chain.Value(), operation_NextList), 0u);
  // The targets of the old chain were not the chain's to destroy.
  EXPECT_TRUE(Object_HasObject(t1.Value()));
}

TEST_F(AttributeStepListTest, EditingAnotherTargetStartsANewChainAndTheSameTargetKeepsIt) {
  const RAMReference window = Window("window");
  const RAMReference l1 = StepList("l1", window), l2 = StepList("l2", window), other = StepList("other", window);
  const RAMReference t1 = Thing("t1"), t2 = Thing("t2");
  iAttributeStepListChain = AttributeStepListChain_New();
  AttributeStepListChain_SetUpNewChain(Chain(), ListOf({l1, l2}), ListOf({t1, t2}));
  AttributeStepListChain_SetCurrentListIndex(Chain(), 2);
  // The same target with another list: chain and index stay.
  const Dot spout{100 * 256, 50 * 256};
  ObjectMethod(other.Value(), operation_EditAttribute, Arguments(t2.Value(), 0u, HostWord(&spout)));
  EXPECT_EQ(AttributeStepListChain_Count(Chain()), 2u);
  EXPECT_EQ(AttributeStepListChain_CurrentListIndex(Chain()), 2u);
  EXPECT_TRUE(Same(AttributeStepListChain_CurrentStepList(Chain()), l2));
  // The window was given the job and shown (zooming), not appearing.
  EXPECT_TRUE(Same(gWindows[Id(window.Value())].target, t2));
  EXPECT_TRUE(Same(gWindows[Id(window.Value())].stepList, other));
  EXPECT_EQ(gWindows[Id(window.Value())].spout.h, spout.h);
  EXPECT_EQ(gWindows[Id(window.Value())].spout.v, spout.v);
  EXPECT_THAT(gEvents, ElementsAre("target window t2", "show window"));
  // Another target: a chain of its own.
  gEvents.clear();
  const RAMReference fresh = Thing("fresh");
  AttributeStepList_EditAttribute(l1, fresh, nilObject, spout);
  EXPECT_EQ(AttributeStepListChain_Count(Chain()), 1u);
  EXPECT_EQ(AttributeStepListChain_CurrentListIndex(Chain()), 1u);
  EXPECT_TRUE(Same(AttributeStepListChain_CurrentEditTarget(Chain()), fresh));
  // The window on the screen goes first; it is the current window, so it
  // is not confirmed.
  EXPECT_THAT(gEvents, ElementsAre("hide window", "target window fresh", "show window"));
}

TEST_F(AttributeStepListTest, AnotherWindowOnTheScreenIsConfirmedAndHiddenAndTheKeyboardComesToTheFront) {
  const RAMReference first = Window("first"), second = Window("second");
  iCurrentKeyboard = Thing("keyboard");
  const Dot spout{10 * 256, 10 * 256};
  AttributeStepList_EditAttribute(StepList("a", first), Thing("x"), nilObject, spout);
  gEvents.clear();
  AttributeStepList_EditAttribute(StepList("b", second), Thing("y"), nilObject, spout);
  EXPECT_THAT(gEvents, ElementsAre("confirm first", "hide first", "target second y", "show second",
                                   "front keyboard"));
  EXPECT_TRUE(Same(iCurrentAttributeWindow, second));
}

// The border box's horizontal place from the spout: right of the screen's
// centre, 4 pixels from the left edge; at the centre or left of it, 4
// pixels from the right edge. The height stays.
TEST_F(AttributeStepListTest, TheWindowStandsOnTheSideAwayFromTheSpout) {
  const Box screenBox = ContentBox(screen);
  const int32_t centre = (screenBox.left + screenBox.right) / 2;
  struct Case {
    int32_t spoutH;
    bool fromLeft;
  };
  const Case cases[] = {{centre + 1, true}, {centre + 100 * 256, true}, {centre, false}, {centre - 1, false},
                        {screenBox.left, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spoutH);
    const RAMReference window = Window("window", 77 * 256);
    const Box before = BorderBox(window);
    AttributeStepList_EditAttribute(StepList("list", window), Thing("t"), nilObject, {c.spoutH, 5 * 256});
    const Box after = BorderBox(window);
    if (c.fromLeft)
      EXPECT_EQ(after.left, screenBox.left + 1024);
    else
      EXPECT_EQ(after.right, screenBox.right - 1024);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    Send(window, operation_Hide);
  }
}

TEST_F(AttributeStepListTest, EditingFromAViewSpoutsAtItsOrigin) {
  const RAMReference window = Window("window");
  const RAMReference view = PlaceView(screen, {300, 40, 340, 60});
  AttributeStepList_EditAttributeFromOrigin(StepList("list", window), Thing("t"), view, view);
  const Dot origin = Origin(view);
  EXPECT_EQ(gWindows[Id(window.Value())].spout.h, origin.h);
  EXPECT_EQ(gWindows[Id(window.Value())].spout.v, origin.v);
  EXPECT_TRUE(Same(gWindows[Id(window.Value())].redrawObject, view));
}

// Along the chain: a list in the same window only retargets it; a list in
// another window makes that window appear with the old one's spout and
// redraw object, while the switch is under way.
TEST_F(AttributeStepListTest, SwitchingAlongTheChain) {
  const RAMReference a = Window("a"), b = Window("b");
  const RAMReference l1 = StepList("l1", a), l2 = StepList("l2", a), l3 = StepList("l3", b);
  const RAMReference t1 = Client("t1"), t2 = Thing("t2"), t3 = Thing("t3"), redraw = Thing("redraw");
  const Dot spout{20 * 256, 30 * 256};
  iAttributeStepListChain = AttributeStepListChain_New();
  AttributeStepListChain_SetUpNewChain(Chain(), ListOf({l1, l2, l3}), ListOf({t1, t2, t3}));
  AttributeStepList_EditAttribute(l1, t1, redraw, spout);
  gEvents.clear();

  EXPECT_TRUE(Same(AttributeStepListChain_SwitchToNextList(Chain()), a));
  EXPECT_THAT(gEvents, ElementsAre("target a t2"));
  EXPECT_EQ(AttributeStepListChain_CurrentListIndex(Chain()), 2u);

  gEvents.clear();
  const RAMReference now{uint32_t(ObjectMethod(Chain().Value(), operation_SwitchToNextList))};
  EXPECT_TRUE(Same(now, b));
  EXPECT_THAT(gEvents, ElementsAre("disappear a (switching)", "target b t3", "appear b (switching)"));
  EXPECT_FALSE(SwitchingStepLists());
  EXPECT_TRUE(iUpcomingStepList.IsNil());
  EXPECT_EQ(gWindows[Id(b.Value())].spout.h, spout.h);
  EXPECT_EQ(gWindows[Id(b.Value())].spout.v, spout.v);
  EXPECT_TRUE(Same(gWindows[Id(b.Value())].redrawObject, redraw));
  EXPECT_TRUE(Same(gWindows[Id(b.Value())].stepList, l3));
  // Switching kept the chain.
  EXPECT_EQ(AttributeStepListChain_Count(Chain()), 3u);
  EXPECT_EQ(AttributeStepListChain_CurrentListIndex(Chain()), 3u);

  // And back, through the client's default.
  gEvents.clear();
  RAMReference window = nilObject;
  const RAMReference back{uint32_t(ObjectMethod(t1.Value(), operation_PreviousStepList,
                                                Arguments(HostWord(&window), l3.Value(), 1u)))};
  EXPECT_TRUE(Same(back, l2));
  EXPECT_TRUE(Same(window, a));
  EXPECT_EQ(AttributeStepListChain_CurrentListIndex(Chain()), 2u);
  EXPECT_THAT(gEvents, ElementsAre("disappear b (switching)", "target a t2", "appear a (switching)"));
}

// The client's defaults: every edit accepted, the chain's neighbours
// answered, and a switch only when asked to.
TEST_F(AttributeStepListTest, TheClientsDefaultsFollowTheChain) {
  const RAMReference a = Window("a");
  const RAMReference l1 = StepList("l1", a), l2 = StepList("l2", a);
  const RAMReference client = Client("client"), t2 = Thing("t2");
  iAttributeStepListChain = AttributeStepListChain_New();
  AttributeStepListChain_SetUpNewChain(Chain(), ListOf({l1, l2}), ListOf({client, t2}));
  EXPECT_EQ(ObjectMethod(client.Value(), operation_AcceptEdit, Arguments(0u, 0u, 0x100u)) & 0xFF, 1u);
  RAMReference window = nilObject;
  // Asked without doing it: the answer only.
  EXPECT_TRUE(Same(RAMReference(uint32_t(ObjectMethod(client.Value(), operation_NextStepList,
                                                      Arguments(HostWord(&window), 0u, 0u, 0u)))),
                   l2));
  EXPECT_EQ(AttributeStepListChain_CurrentListIndex(Chain()), 1u);
  EXPECT_TRUE(window.IsNil());
  EXPECT_EQ(ObjectMethod(client.Value(), operation_PreviousStepList, Arguments(HostWord(&window), l1.Value(), 1u)),
            0u);
  EXPECT_EQ(AttributeStepListChain_CurrentListIndex(Chain()), 1u);
  // Done: switched, and the window stored.
  EXPECT_TRUE(Same(RAMReference(uint32_t(ObjectMethod(client.Value(), operation_NextStepList,
                                                      Arguments(HostWord(&window), 0u, 0u, 1u)))),
                   l2));
  EXPECT_EQ(AttributeStepListChain_CurrentListIndex(Chain()), 2u);
  EXPECT_TRUE(Same(window, a));
  // Past the last list nothing more.
  EXPECT_EQ(ObjectMethod(client.Value(), operation_NextStepList, Arguments(HostWord(&window), 0u, 0u, 1u)), 0u);
  EXPECT_EQ(AttributeStepListChain_CurrentListIndex(Chain()), 2u);
}

// Stopping with nil closes every attribute window and ends the job, the
// destroyable targets with it; stopping a list closes only its windows.
TEST_F(AttributeStepListTest, StoppingEditing) {
  const RAMReference a = Window("a"), b = Window("b");
  const RAMReference la = StepList("la", a), lb = StepList("lb", b);
  const RAMReference plain = PlaceView(screen, {0, 0, 10, 10});
  const Dot spout{10 * 256, 10 * 256};
  const RAMReference doomed = Thing("doomed"), kept = Thing("kept");
  AttributeStepList_EditAttributeThenDestroyTarget(la, doomed, nilObject, spout);
  ObjectMethod(Chain().Value(), operation_AddDestroyableTarget, Arguments(doomed.Value()));
  EXPECT_EQ(ObjectMethod(AttributeStepListChain_DestroyableTargets(Chain()).Value(), operation_Count), 1u);
  // Both windows up at once, as a switch may leave them for a moment.
  Viewable_SwitchContainer(b, screen);
  gWindows[Id(b.Value())].stepList = lb;
  gWindows[Id(b.Value())].target = kept;

  gEvents.clear();
  Intrinsic(intrinsic_StopEditingAttribute, lb.Value());
  EXPECT_THAT(gEvents, ElementsAre("disappear b"));
  EXPECT_TRUE(Object_HasObject(doomed.Value()));
  EXPECT_EQ(AttributeStepListChain_Count(Chain()), 1u);

  Viewable_SwitchContainer(b, screen);
  gEvents.clear();
  StopEditingAttribute(nilObject);
  EXPECT_THAT(gEvents, ElementsAre("disappear a", "disappear b"));
  EXPECT_TRUE(Viewable_OnScreen(plain));
  EXPECT_FALSE(Object_HasObject(doomed.Value()));
  EXPECT_TRUE(Object_HasObject(kept.Value()));
  EXPECT_EQ(AttributeStepListChain_Count(Chain()), 0u);
  EXPECT_EQ(ObjectMethod(AttributeStepListChain_DestroyableTargets(Chain()).Value(), operation_Count), 0u);
  // A second clearing finds nothing more to destroy.
  ObjectMethod(Chain().Value(), operation_ClearLists);
  EXPECT_EQ(AttributeStepListChain_Count(Chain()), 0u);
}

TEST_F(AttributeStepListTest, TheTogglingListHoldsItsAlternateAndItsControl) {
  const RAMReference window = Window("window");
  const RAMReference toggling = StepList("toggling", window, 2, kTogglingStepListClass);
  const RAMReference alternate = StepList("alternate", window), control = Thing("control");
  ObjectMethod(toggling.Value(), operation_SetStepList, Arguments(alternate.Value()));
  ObjectMethod(toggling.Value(), operation_SetStepControl, Arguments(control.Value()));
  EXPECT_TRUE(Same(TogglingStepList_StepList(toggling), alternate));
  EXPECT_TRUE(Same(RAMReference(uint32_t(ObjectMethod(toggling.Value(), operation_StepControl))), control));
  // Still a step list with its window and its steps.
  EXPECT_TRUE(Same(RAMReference(uint32_t(ObjectMethod(toggling.Value(), operation_AttributeWindow))), window));
  EXPECT_EQ(AttributeStepList_Count(toggling), 2u);
  EXPECT_TRUE(Object_Implements(AttributeStepList_StepAt(toggling, 2), kAttributeStepClass));
  EXPECT_TRUE(AttributeStepList_StepAt(toggling, 3).IsNil());
}

}  // namespace
}  // namespace attribute_editor_tests
