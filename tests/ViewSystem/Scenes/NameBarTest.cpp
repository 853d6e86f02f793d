// The name bar in the class world: its stored state word, the setters that
// invalidate the layout only on a change, the step-back highlight's dirty
// box, the blink of the scene name on the virtual clock, idle wake-ups, and
// the bar's text style part.
#include "ViewSystem/Scenes/NameBar.h"

#include <gtest/gtest.h>

#include <vector>

#include "BuildingBlocks/Time/DateTime.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "ViewSystem/Scenes/Bar.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/Scenes/NameBarLayout.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "../ViewFramework/ViewWorld.h"

// BuiltInHeader.h takes the name of the generated header from this macro, so each define must
// stand directly before its own include.
#define TAVEL_GENERATED_HEADER "NameBar.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "NameBar.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace name_bar_state;

// A subclass made for these tests. It behaves as the name bar in everything except DirtyContent,
// which it records before passing on.
constexpr ClassNumber kWatchedNameBarClass{1940};
constexpr CodeWord kWatchDirtyContent = SystemCode(18190);
// Canvas coordinates carry 256 units to the pixel, while PlaceView takes whole pixels: a bar
// placed 16 high has its bottom edge at 16 * P = 4096.
constexpr int32_t P = 256;

// Each DirtyContent the bar is sent: the highlight it had and when.
struct Dirtied {
  uint8_t highlight;
  uint32_t time;
  friend bool operator==(const Dirtied&, const Dirtied&) = default;
};
// Global because the recording routine is a lambda without captures. The fixture empties it after
// its first redraw and again on teardown, so no test sees another's entries.
std::vector<Dirtied> gDirtied;

class NameBarTest : public ViewWorld, public ::testing::Test {
 protected:
  NameBarTest() {
    EnterNameBarRoutines();
    // The highlight is read at the moment of the call, so an entry shows the new highlight only if
    // the bar stored it before dirtying itself. A setter that dirtied first would log the old one.
    NativeCodeTable::RegisterSystemRoutine(
        kWatchDirtyContent, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
          gDirtied.push_back({HighlightOf(NameBar_State(RAMReference(uint32_t(s)))), Now()});
          // Naming the watched class makes the lookup go on past it to the bar's inherited method.
          // The real dirtying still happens, which the tests that count dirty boxes depend on.
          return InheritedObjectMethod(kWatchedNameBarClass, s, operation_DirtyContent, a);
        });
    const uint16_t panel = uint16_t(kPanelClass.Value()), box = uint16_t(kBoxClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()), view = uint16_t(kViewableClass.Value()),
                   barClass = uint16_t(kBarClass.Value()), nameBar = uint16_t(kNameBarClass.Value());
    // The border's fields start right behind the view's own words; the offset is in bytes, hence
    // the factor of 4. All three bar classes share this place.
    const std::vector<MixinFieldsOffset> borderField = {{kBackgroundWithBorderClass, kViewWords * 4}};
    world.classes.DefineClass(kBarClass, {.precedence = {panel, box, hasBorder, background, view, 1},
                                          .operations = Sorted(Listed(BarOperations())),
                                          .mixinOffsets = borderField});
    world.classes.DefineClass(kNameBarClass, {.precedence = {barClass, panel, box, hasBorder, background, view, 1},
                                              .operations = Sorted(Listed(NameBarOperations())),
                                              .mixinOffsets = borderField});
    // The name bar leads the precedence, so every operation but the one listed here resolves as it
    // would for a plain name bar.
    world.classes.DefineClass(kWatchedNameBarClass,
                              {.precedence = {nameBar, barClass, panel, box, hasBorder, background, view, 1},
                               .operations = {NativeEntry(operation_DirtyContent.Value(), kWatchDirtyContent)},
                               .mixinOffsets = borderField});
    // The generated offsets are in bytes and the class table wants words. The watched class adds
    // no fields, so it takes the same size as the name bar.
    const uint32_t words = (_NameBar_fixedOffset_ + _NameBar_leafSize_) / 4;
    world.SetFixedWords(kBarClass, kBorderedViewWords);
    world.SetFixedWords(kNameBarClass, words);
    world.SetFixedWords(kWatchedNameBarClass, words);
    CentreScreen();
    UseScreenCanvases();
    bar = PlaceView(screen, {0, 0, 480, 16}, kWatchedNameBarClass);
    // These two values mean that no date and no time are on display. Idle goes by these fields, so
    // a test that leaves them alone has a bar with nothing to wait for.
    WriteWordField(bar, _NameBar_lastDrawDate_fixedOffset_, uint32_t(kNoDateShown));
    WriteWordField(bar, _NameBar_lastDrawTime_fixedOffset_, kNoTimeShown);
    // Uses up the dirt that placing the bar caused. The log is emptied afterwards, so that each
    // test counts its own calls from zero.
    RedrawNow();
    gDirtied.clear();
  }
  ~NameBarTest() override {
    // These globals outlive the fixture, so they are set to nil before the redraw engine is reset.
    screenCanvas = bufferCanvas = dragBufferCanvas = nilObject;
    ResetRedrawEngine();
    gDirtied.clear();
  }

  // Writes the word directly, past the setters, so it neither dirties the bar nor clears the
  // layout bit.
  void SetState(uint32_t state) { WriteWordField(bar, _NameBar_nameBarState_fixedOffset_, state); }
  // The state word's four bytes as memory holds them.
  std::vector<uint8_t> StateBytes() const {
    // Single byte loads check where each bit lies in memory, which a comparison of whole words
    // through the same accessors would not show.
    const Address field = Locator::Of(bar).BlockPointer() + _NameBar_nameBarState_fixedOffset_;
    return {Board::Load8(field), Board::Load8(field + 1), Board::Load8(field + 2), Board::Load8(field + 3)};
  }
  // A yes or no answer counts in its low byte alone, so the rest of the word is masked off.
  bool Asks(OperationNumber getter) const { return (ObjectMethod(bar.Value(), getter) & 0xFF) != 0; }

  RAMReference bar;
};

// The seven settings lie from the most significant bit of the byte after
// the highlight, in their order; each setter invalidates the layout and
// dirties the bar only when the bit changes.
TEST_F(NameBarTest, EachSetterStoresItsBitAndInvalidatesOnlyOnAChange) {
  // byte1 and byte2 are the second and third bytes expected once the setting is on. For the date
  // that is 0x80, for the time 0x40, and so on down to 0x02 for the help icon.
  struct Case {
    const char* name;
    OperationNumber getter, setter;
    uint8_t byte1, byte2;
  } cases[] = {
      {"date", operation_ShowDate, operation_SetShowDate, 0x80, 0x00},
      {"time", operation_ShowTime, operation_SetShowTime, 0x40, 0x00},
      {"battery", operation_ShowBattery, operation_SetShowBattery, 0x20, 0x00},
      {"wireless", operation_ShowWireless, operation_SetShowWireless, 0x10, 0x00},
      {"place name", operation_ShowPlaceName, operation_SetShowPlaceName, 0x08, 0x00},
      {"step back", operation_ShowStepBack, operation_SetShowStepBack, 0x04, 0x00},
      {"help icon", operation_ShowHelpIcon, operation_SetShowHelpIcon, 0x02, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All settings start off with the layout valid, so sending 0 first is the case without a
    // change.
    SetState(kIsLayoutValid);
    gDirtied.clear();
    Send(bar, c.setter, 0);
    EXPECT_TRUE(NameBar_Has(bar, kIsLayoutValid)) << "no change, no invalidation";
    EXPECT_TRUE(gDirtied.empty());
    Send(bar, c.setter, 1);
    EXPECT_TRUE(Asks(c.getter));
    EXPECT_FALSE(NameBar_Has(bar, kIsLayoutValid));
    EXPECT_EQ(gDirtied.size(), 1u);
    // Layout valid is the most significant bit of the third byte.
    EXPECT_EQ(StateBytes(), (std::vector<uint8_t>{0x00, c.byte1, c.byte2, 0x00}));
    // The change just cleared the layout bit. It has to be set again, or the repeated 1 below
    // could not show that it leaves the bit alone.
    SetState(NameBar_State(bar) | kIsLayoutValid);
    EXPECT_EQ(StateBytes(), (std::vector<uint8_t>{0x00, c.byte1, 0x80, 0x00}));
    Send(bar, c.setter, 1);
    EXPECT_TRUE(NameBar_Has(bar, kIsLayoutValid));
    Send(bar, c.setter, 0);
    EXPECT_FALSE(Asks(c.getter));
    EXPECT_FALSE(NameBar_Has(bar, kIsLayoutValid));
  }
}

TEST_F(NameBarTest, TheStateWordReadsBytesWrittenByHand) {
  const Address field = Locator::Of(bar).BlockPointer() + _NameBar_nameBarState_fixedOffset_;
  // Step back highlighted; time, help icon, AC adapter; help now, package
  // now; the step-back name too long.
  const uint8_t bytes[] = {0x04, 0x43, 0x60, 0x08};
  // The second byte, 0x43, is 0x40 for the time, 0x02 for the help icon and 0x01 for the AC
  // adapter. The third, 0x60, leaves its top bit clear, so the layout reads as not valid.
  for (uint32_t i = 0; i < 4; ++i) Board::Store8(field + i, bytes[i]);
  EXPECT_EQ(HighlightOf(NameBar_State(bar)), kStepBackHighlight);
  EXPECT_FALSE(Asks(operation_ShowDate));
  EXPECT_TRUE(Asks(operation_ShowTime));
  EXPECT_TRUE(Asks(operation_ShowHelpIcon));
  EXPECT_FALSE(Asks(operation_ShowStepBack));
  for (Flag set : {kShowTime, kShowHelpIcon, kLastACAdapter, kShowHelpNow, kShowPackageNow, kStepBackTooLong})
    EXPECT_TRUE(NameBar_Has(bar, set)) << std::hex << set;
  // Checking neighbours that are clear catches a mask that is too wide or one bit off, which the
  // set flags alone would let through.
  for (Flag clear : {kShowDate, kIsLayoutValid, kShowTimeNow, kShowStepBackNow, kSceneNameTooLong})
    EXPECT_FALSE(NameBar_Has(bar, clear)) << std::hex << clear;
}

TEST_F(NameBarTest, TheStepBackHighlightDirtiesFromTheStepBackAreaToTheRightEdge) {
  // An area is a horizontal span kept in a dot's two fields: h is its left edge and v its right
  // edge, not a vertical position.
  WriteWordField(bar, _NameBar_stepBackArea_h_fixedOffset_, uint32_t(400 * P));
  WriteWordField(bar, _NameBar_stepBackArea_v_fixedOffset_, uint32_t(480 * P));
  ClearDirtyBoxes();
  Send(bar, operation_SetStepBackHighlight, 1);
  EXPECT_EQ(HighlightOf(NameBar_State(bar)), kStepBackHighlight);
  ASSERT_EQ(NumDirtyBoxes(), 1u);
  // The left edge comes from the step-back area; top, right and bottom match the bar's own 480 by
  // 16 box.
  EXPECT_EQ(DirtyBoxAt(0).box, (Box{400 * P, 0, 480 * P, 16 * P}));
  ClearDirtyBoxes();
  Send(bar, operation_SetStepBackHighlight, 1);
  EXPECT_EQ(NumDirtyBoxes(), 0u) << "no change dirties nothing";
  Send(bar, operation_SetStepBackHighlight, 0);
  EXPECT_EQ(HighlightOf(NameBar_State(bar)), kNoHighlight);
  EXPECT_EQ(NumDirtyBoxes(), 1u);
}

// Twice on and off, each state held for 250 ms of the virtual clock.
TEST_F(NameBarTest, BlinkPlaceNameShowsTheHighlightTwiceOnTheVirtualClock) {
  const uint32_t start = Now();
  Send(bar, operation_BlinkPlaceName);
  // Each entry is logged as its state begins, so the last one stands at 750. The total of 1000
  // below shows that the final off state is held for 250 ms too.
  EXPECT_EQ(gDirtied, (std::vector<Dirtied>{{1, start}, {0, start + 250}, {1, start + 500}, {0, start + 750}}));
  EXPECT_EQ(Now() - start, 1000u);
  EXPECT_EQ(HighlightOf(NameBar_State(bar)), kNoHighlight);
}

TEST_F(NameBarTest, IdleWaitsForTheNextMinuteOnlyWhileATimeIsShown) {
  SetState(kIsLayoutValid);
  EXPECT_EQ(uint32_t(ObjectMethod(bar.Value(), operation_Idle)), 0u) << "neither date nor time: no delay of its own";
  EXPECT_TRUE(NameBar_Has(bar, kIsLayoutValid));

  const uint32_t now = LocalTime();
  WriteWordField(bar, _NameBar_lastDrawTime_fixedOffset_, now);
  // The rest of the current minute: at 90000 ms into the day it is 30000. Exactly on a minute it
  // is a full 60000, so the delay is never 0, which would mean no delay.
  EXPECT_EQ(uint32_t(ObjectMethod(bar.Value(), operation_Idle)), 60000 - now % 60000);
  EXPECT_TRUE(NameBar_Has(bar, kIsLayoutValid)) << "the minute shown is the current one";

  // A whole minute ahead leaves the delay the same and changes only which minute is shown. A later
  // minute counts as different just as an earlier one would.
  WriteWordField(bar, _NameBar_lastDrawTime_fixedOffset_, now + 60000);
  EXPECT_EQ(uint32_t(ObjectMethod(bar.Value(), operation_Idle)), 60000 - now % 60000);
  EXPECT_FALSE(NameBar_Has(bar, kIsLayoutValid)) << "another minute shown: laid out again";

  SetState(kIsLayoutValid);
  // With no time shown the date alone decides, and the wait runs to midnight: at 82800000 ms into
  // the day, 3600000 remain.
  WriteWordField(bar, _NameBar_lastDrawTime_fixedOffset_, kNoTimeShown);
  WriteWordField(bar, _NameBar_lastDrawDate_fixedOffset_, uint32_t(LocalDate() - 1));
  EXPECT_EQ(uint32_t(ObjectMethod(bar.Value(), operation_Idle)), 86400000 - LocalTime());
  EXPECT_FALSE(NameBar_Has(bar, kIsLayoutValid)) << "yesterday's date shown";
}

TEST_F(NameBarTest, ReinitializeAndInvalidateClearTheLayoutAndTheBarHoldsItsContents) {
  // A setting is on beside the layout bit, so comparing the whole word proves that the call clears
  // that bit and nothing else.
  SetState(kIsLayoutValid | kShowDate);
  Send(bar, operation_InvalidateNameBar);
  EXPECT_EQ(NameBar_State(bar), uint32_t(kShowDate));
  EXPECT_EQ(gDirtied.size(), 1u);
  SetState(kIsLayoutValid | kShowTime);
  Send(bar, operation_Reinitialize);
  EXPECT_EQ(NameBar_State(bar), uint32_t(kShowTime));
  EXPECT_TRUE(Asks(operation_ContentsInTransit));
  EXPECT_FALSE(Asks(operation_CanStretch));
  EXPECT_FALSE(Asks(operation_CanAcceptCoupon));
}

// Part 1 of a bar is its own style, where a plain view has none.
TEST_F(NameBarTest, ABarAnswersItsOwnStyleForPartOne) {
  // The style is a global, so it is put back at the end. A new view serves as a marker, since the
  // test compares identity alone.
  const RAMReference saved = iBook12;
  iBook12 = NewView();
  const RAMReference plain = PlaceView(screen, {0, 20, 10, 30});
  auto styleOf = [](RAMReference view, int32_t part) {
    return RAMReference(uint32_t(ObjectMethod(view.Value(), operation_TextStyle, Arguments(uint32_t(part)))));
  };
  EXPECT_EQ(styleOf(bar, 1), iBook12);
  EXPECT_EQ(styleOf(bar, -2), iBook12);
  EXPECT_EQ(styleOf(plain, 1), nilObject);
  EXPECT_EQ(styleOf(plain, -2), iBook12);
  iBook12 = saved;
}

TEST_F(NameBarTest, ABalloonAboutTheBarPointsAtTheBatteryWhenItShows) {
  WriteWordField(bar, _NameBar_batteryArea_h_fixedOffset_, uint32_t(300 * P));
  WriteWordField(bar, _NameBar_batteryArea_v_fixedOffset_, uint32_t(341 * P));
  Dot dot{};
  // The middle of 300 and 341 is 320.5, so the dot needs the extra P / 2; halving in whole pixels
  // would lose it. Vertically it is half of the bar's 16 pixels.
  EXPECT_TRUE(NameBar_BalloonDot(bar, &dot));
  EXPECT_EQ(dot, (Dot{320 * P + P / 2, 8 * P}));
  // Equal edges make the area empty. The call now goes through the operation, and the test fixes
  // only that the answer is not the battery's point.
  WriteWordField(bar, _NameBar_batteryArea_v_fixedOffset_, uint32_t(300 * P));
  Dot other{};
  ObjectMethod(bar.Value(), operation_BalloonDot, Arguments(HostWord(&other)));
  EXPECT_NE(other, (Dot{300 * P, 8 * P})) << "an empty battery area is no balloon point";
}

TEST_F(NameBarTest, AViewThatMayNotLeaveItsSceneIsSpatBackWithItsAnnouncement) {
  constexpr ClassNumber kStayingViewClass{1941};
  constexpr CodeWord kStays = SystemCode(18191);
  // Answers 0, so a view of this class may not leave its scene.
  NativeCodeTable::RegisterSystemRoutine(kStays, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; });
  world.classes.DefineClass(kStayingViewClass, {.precedence = {uint16_t(kViewableClass.Value()), 1},
                                                .operations = {NativeEntry(operation_AllowedToLeaveScene.Value(), kStays)}});
  world.SetFixedWords(kStayingViewClass, kViewWords);
  // Both views have the same box and parent, so their class is all that can make the bar treat
  // them differently.
  const RAMReference staying = PlaceView(screen, {100, 100, 120, 120}, kStayingViewClass);
  const RAMReference plain = PlaceView(screen, {100, 100, 120, 120});
  const RAMReference announcement = NewView();
  iCantMoveFromHere = announcement;
  iAnnouncementForSpitOut = nilObject;
  Dot dot{10 * P, 8 * P};
  // The answer 2 stands apart from a plain yes or no, so it is compared unmasked.
  EXPECT_EQ(uint32_t(ObjectMethod(bar.Value(), operation_CanAccept, Arguments(staying.Value(), HostWord(&dot)))), 2u);
  EXPECT_EQ(iAnnouncementForSpitOut, announcement);
  // Cleared so that an announcement made for the plain view would be noticed.
  iAnnouncementForSpitOut = nilObject;
  // For a view free to leave, the bar must agree with the general view's rule, so the expected
  // value is computed from it.
  const uint32_t asView = Viewable_CanAccept(bar, plain) ? 1 : 0;
  EXPECT_EQ(uint32_t(ObjectMethod(bar.Value(), operation_CanAccept, Arguments(plain.Value(), HostWord(&dot)))) & 0xFF,
            asView);
  EXPECT_EQ(iAnnouncementForSpitOut, nilObject);
  iCantMoveFromHere = nilObject;
}

TEST_F(NameBarTest, OverThePasswordSceneTheContentPathIsEmpty) {
  const RAMReference password = NewView();
  const RAMReference inherited(uint32_t(ObjectMethod(bar.Value(), operation_ContentPath)));
  EXPECT_TRUE(Path_NotEmptyPath(inherited));
  // A password scene that is not the current one changes nothing; the path becomes empty once the
  // two globals name the same scene.
  iPasswordScene = password;
  iCurrentScene = NewView();
  EXPECT_TRUE(Path_NotEmptyPath(RAMReference(uint32_t(ObjectMethod(bar.Value(), operation_ContentPath)))));
  iCurrentScene = password;
  EXPECT_FALSE(Path_NotEmptyPath(RAMReference(uint32_t(ObjectMethod(bar.Value(), operation_ContentPath)))));
  iCurrentScene = iPasswordScene = nilObject;
}

}  // namespace
