// Edit windows: retargeting reaches the direct controls but index tabs and
// the views that keep their own target; confirming reaches every view
// inside at any depth and then redraws the edited data; hiding lets go of
// both; a spouted edit window's spout points where it was told.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "ViewSystem/Windows/EditWindow.h"
#include "ViewSystem/Windows/SpoutedEditWindow.h"
#include "ViewSystem/Windows/TitledWindow.h"
#include "WindowWorld.h"

// The same include is repeated with the macro naming another header each time, so each define has
// to stay directly above its include.
#define TAVEL_GENERATED_HEADER "TitledWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "EditWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SpoutedEditWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace window_tests {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

constexpr ClassNumber kControlClass{1984};  // records what it is told
constexpr ClassNumber kOwnTargetControlClass{1985};
constexpr ClassNumber kIndexTabClass{125};
// The generated offset and leaf size are in bytes, while SetFixedWords takes words, hence the
// division by 4.
constexpr uint32_t kTitledWindowWords = (_TitledWindow_fixedOffset_ + _TitledWindow_leafSize_) / 4;
constexpr uint32_t kEditWindowWords = (_EditWindow_fixedOffset_ + _EditWindow_leafSize_) / 4;

// Adds the edit window classes and three recording control classes to the window world. The
// controls write to gEvents, so a test reads off which views an operation reached and in what
// order.
class EditWindowTest : public WindowWorld, public ::testing::Test {
 protected:
  EditWindowTest() {
    EnterTitledWindowRoutines();
    EnterEditWindowRoutines();
    EnterSpoutedEditWindowRoutines();
    using R = NativeCodeTable;
    // The receiver comes in as s and the new target as the first argument word, so an entry reads
    // "target field edited": first who was told, then what.
    R::RegisterSystemRoutine(SystemCode(19815), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("target " + NameOf(s) + " " + NameOf(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(19816), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("confirm " + NameOf(s));
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(19817), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("dirty data " + NameOf(s));
      return 0;
    });
    const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), tool = uint16_t(kToolClass.Value()),
                   window = uint16_t(kWindowClass.Value()), titled = uint16_t(kTitledWindowClass.Value()),
                   edit = uint16_t(kEditWindowClass.Value()), control = uint16_t(kControlClass.Value()),
                   keeps = uint16_t(kKeepsOwnTargetClass.Value());
    // The border mixin's fields start right behind the view's own words. The offset is in bytes,
    // so the word count is multiplied by 4. All three window classes share this layout.
    const std::vector<MixinFieldsOffset> borderField = {{kBackgroundWithBorderClass, kViewWords * 4}};
    // The edit window holds the highest operation numbers and comes first,
    // so that the dispatch list grows once: the fixture's room is small.
    world.classes.DefineClass(kEditWindowClass,
                              {.precedence = {titled, window, box, hasBorder, background, view, tool, 1},
                               .operations = Sorted(Listed(EditWindowOperations())),
                               .mixinOffsets = borderField});
    world.SetFixedWords(kEditWindowClass, kEditWindowWords);
    // With edit first in the precedence, this class takes over the edit window's operations and
    // lists only its own.
    world.classes.DefineClass(kSpoutedEditWindowClass,
                              {.precedence = {edit, titled, window, box, hasBorder, background, view, tool, 1},
                               .operations = Sorted(Listed(SpoutedEditWindowOperations())),
                               .mixinOffsets = borderField});
    world.SetFixedWords(kSpoutedEditWindowClass, (_SpoutedEditWindow_fixedOffset_ + _SpoutedEditWindow_leafSize_) / 4);
    world.classes.DefineClass(kTitledWindowClass,
                              {.precedence = {window, box, hasBorder, background, view, tool, 1},
                               .operations = Sorted(Listed(TitledWindowOperations())),
                               .mixinOffsets = borderField});
    world.SetFixedWords(kTitledWindowClass, kTitledWindowWords);
    // Each operation number is tied to the system code registered above, so the codes here and
    // there must agree. The two control classes below list no operations and get these three
    // through their precedence.
    world.classes.DefineClass(
        kControlClass, {.precedence = {view, 1},
                        .operations = Sorted({{operation_SetTarget.Value(), kNativeMethodKind, SystemCode(19815)},
                                              {operation_Confirm.Value(), kNativeMethodKind, SystemCode(19816)},
                                              {operation_DirtyData.Value(), kNativeMethodKind, SystemCode(19817)}})});
    world.SetFixedWords(kControlClass, kViewWords);
    // A pure marker: it has no operations and no fields, so mixing it in changes only what class a
    // view counts as.
    world.classes.DefineClass(kKeepsOwnTargetClass, {.precedence = {1}});
    world.SetFixedWords(kKeepsOwnTargetClass, 0);
    // The recording control comes first, so a view of this class would log a target if it were
    // sent one. Its absence from the log therefore shows that the window passed it over.
    world.classes.DefineClass(kOwnTargetControlClass, {.precedence = {control, keeps, view, 1}});
    world.SetFixedWords(kOwnTargetControlClass, kViewWords);
    world.classes.DefineClass(kIndexTabClass, {.precedence = {control, view, 1}});
    world.SetFixedWords(kIndexTabClass, kViewWords);
  }
};

TEST_F(EditWindowTest, RetargetingReachesTheDirectControlsButIndexTabsAndThoseKeepingTheirOwn) {
  const RAMReference window = NewWindow("editor", {100, 60, 300, 200}, kEditWindowClass);
  Named(NewView(kControlClass, window), "field");
  Named(NewView(kIndexTabClass, window), "tab");
  Named(NewView(kOwnTargetControlClass, window), "own");
  // The group is a direct child and is told; "inner" sits one level deeper and must not be, even
  // though its class records.
  const RAMReference group = Named(NewView(kControlClass, window), "group");
  Named(NewView(kControlClass, group), "inner");
  // The edited object hangs on the screen, outside the window, so it is not itself one of the
  // views to be told.
  const RAMReference edited = Named(NewView(kControlClass, screen), "edited");
  // Drops whatever building the views may have logged, since the expectation below matches the
  // whole list.
  gEvents.clear();

  ObjectMethod(window.Value(), operation_SetTarget, Arguments(edited.Value()));
  EXPECT_THAT(gEvents, ElementsAre("target field edited", "target group edited"));
  EXPECT_EQ(EditWindow_Target(window).Value(), edited.Value());
}

TEST_F(EditWindowTest, ConfirmingReachesEveryViewInsideThenRedrawsTheData) {
  const RAMReference window = NewWindow("editor", {100, 60, 300, 200}, kEditWindowClass);
  const RAMReference group = Named(NewView(kControlClass, window), "group");
  const RAMReference inner = Named(NewView(kControlClass, group), "inner");
  Named(NewView(kControlClass, inner), "deepest");
  Named(NewView(kIndexTabClass, window), "tab");
  const RAMReference shown = Named(NewView(kControlClass, screen), "shown");
  ObjectMethod(window.Value(), operation_SetRedrawObject, Arguments(shown.Value()));
  gEvents.clear();

  ObjectMethod(window.Value(), operation_Confirm);
  // Four confirmations and one redraw. The assertion stops the test here on a wrong count, because
  // end() - 1 and back() below need a list that is not empty.
  ASSERT_EQ(gEvents.size(), 5u);
  // The order among the views is left open; only the redraw has a fixed place, at the end.
  EXPECT_THAT(std::vector<std::string>(gEvents.begin(), gEvents.end() - 1),
              UnorderedElementsAre("confirm group", "confirm inner", "confirm deepest", "confirm tab"));
  EXPECT_EQ(gEvents.back(), "dirty data shown");

  // Once hidden the window holds neither the edited object nor the view.
  ObjectMethod(window.Value(), operation_SetTarget, Arguments(shown.Value()));
  EditWindow_AboutToHide(window);
  EXPECT_TRUE(EditWindow_Target(window).IsNil());
  EXPECT_TRUE(EditWindow_RedrawObject(window).IsNil());
  gEvents.clear();
  ObjectMethod(window.Value(), operation_Confirm);
  // Views inside may still log their confirmation, so only the redraw entry is counted instead of
  // expecting an empty list.
  EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "dirty data shown"), 0);
}

TEST_F(EditWindowTest, ASpoutedEditWindowsSpoutPointsWhereItWasTold) {
  const RAMReference window = NewWindow("spouted", {100, 60, 300, 200}, kSpoutedEditWindowClass);
  // The field is written as an unsigned word; the cast keeps the bits of the negative offset,
  // which must come back as -5 * P in the signed Dot.
  WriteWordField(window, _SpoutedEditWindow_editSpoutPosition_h_fixedOffset_, uint32_t(-5 * P));
  WriteWordField(window, _SpoutedEditWindow_editSpoutPosition_v_fixedOffset_, uint32_t(70 * P));
  Dot dot{};
  // The method fills in the Dot through the host address it is handed, and its answer is read from
  // the low byte alone.
  EXPECT_EQ(ObjectMethod(window.Value(), operation_BalloonDot, Arguments(HostWord(&dot))) & 0xFF, 1u);
  EXPECT_EQ(dot, (Dot{-5 * P, 70 * P}));
}

}  // namespace
}  // namespace window_tests
