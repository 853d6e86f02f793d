// The idle walk over a view's subviews: the soonest answer, and the stop
// check that ends the pass at the next view.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Platform/Board/ButtonEvents.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"
#include "ViewWorld.h"

namespace {

inline constexpr ClassNumber kIdlingViewClass{1503};
inline constexpr ClassNumber kStopClass{1504};
inline constexpr CodeWord kIdlingIdle = SystemCode(15400);

// What each idling view answers, the events it posts when idled, and the
// order in which the views were idled.
std::map<uint32_t, uint32_t> gAnswers;
std::map<uint32_t, uint32_t> gPosts;
std::vector<uint32_t> gIdled;
// The views whose Idle also inherits.
std::set<uint32_t> gInheriting;

ArgumentWord IdlingIdle(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  gIdled.push_back(uint32_t(s));
  if (gInheriting.count(uint32_t(s))) InheritedObjectMethod(kIdlingViewClass, s, operation_Idle, a);
  if (gPosts.count(uint32_t(s))) Board::PostButtonEvents(gPosts[uint32_t(s)]);
  return gAnswers[uint32_t(s)];
}

class ViewIdleTest : public ViewWorld, public ::testing::Test {
 protected:
  ViewIdleTest() {
    NativeCodeTable::RegisterSystemRoutine(kIdlingIdle, IdlingIdle);
    world.classes.DefineClass(kIdlingViewClass,
                              {.precedence = {kViewableClass.Value(), 1},
                               .operations = {NativeEntry(operation_Idle.Value(), kIdlingIdle)}});
    world.SetFixedWords(kIdlingViewClass, kViewWords);
    world.classes.DefineClass(kStopClass, {.precedence = {1}});
    world.SetFixedWords(kStopClass, 0);
    iCannotContinueProcessing = world.AddObject(gCurrentCluster, 4, kStopClass);
    gAnswers.clear();
    gPosts.clear();
    gIdled.clear();
    gInheriting.clear();
    abortIdle = 0;
    Board::ClearButtonEvents(0xFFFFFFFF);
  }
  ~ViewIdleTest() {
    Board::ClearButtonEvents(0xFFFFFFFF);
    iCannotContinueProcessing = nilObject;
  }
  std::vector<RAMReference> IdlingViews(std::initializer_list<uint32_t> answers) {
    std::vector<RAMReference> views;
    for (uint32_t a : answers) {
      views.push_back(NewView(kIdlingViewClass, screen));
      gAnswers[uint32_t(views.back().Value())] = a;
    }
    return views;
  }
  static uint32_t Key(RAMReference v) { return uint32_t(v.Value()); }
};

TEST_F(ViewIdleTest, SoonerIdleCountsZeroAsNever) {
  struct Case {
    uint32_t a, b, sooner;
  };
  for (Case c : {Case{0, 300, 300}, Case{100, 300, 100}, Case{300, 100, 100}, Case{0, 0, 0}, Case{7, 0, 7}}) {
    EXPECT_EQ(SoonerIdle(c.a, c.b), c.sooner) << c.a << ", " << c.b;
  }
}

TEST_F(ViewIdleTest, TheWalkAnswersTheSoonestNonZeroAnswerOfTheSubviews) {
  IdlingViews({500, 0, 200});
  EXPECT_EQ(Viewable_Idle(screen), 200u);
  EXPECT_EQ(gIdled.size(), 3u);
  gAnswers.clear();
  gIdled.clear();
  EXPECT_EQ(Viewable_Idle(screen), 0u);
  EXPECT_EQ(gIdled.size(), 3u);
}

// An event that arrives while one view is idled ends the pass before the
// next view; the option and backlight buttons' events do not.
TEST_F(ViewIdleTest, APowerButtonEventEndsThePassAtTheNextView) {
  struct Case {
    const char* name;
    uint32_t events;
    bool stops;
  };
  for (Case c : {Case{"power pressed", kPowerPressedEvent, true}, Case{"power released", kPowerReleasedEvent, true},
                 Case{"option pressed", kOptionPressedEvent, false},
                 Case{"backlight", kBacklightOnEvent | kBacklightOffEvent, false}}) {
    SCOPED_TRACE(c.name);
    const std::vector<RAMReference> views = IdlingViews({500, 200});
    gPosts[Key(views[0])] = c.events;
    gIdled.clear();
    uint32_t answer = 0xBAD;
    const RAMReference caught = Try([&] { answer = Viewable_Idle(screen); });
    if (c.stops) {
      EXPECT_EQ(caught, iCannotContinueProcessing);
      EXPECT_EQ(answer, 0xBADu);
    } else {
      EXPECT_TRUE(caught.IsNil());
      EXPECT_EQ(answer, 200u);
    }
    // Only this case's two views are idled before the stop, the first of them
    // always; the stop leaves the word alone for the button's own action.
    EXPECT_EQ(std::count(gIdled.begin(), gIdled.end(), Key(views[0])), 1);
    EXPECT_EQ(std::count(gIdled.begin(), gIdled.end(), Key(views[1])), c.stops ? 0 : 1);
    EXPECT_EQ(Board::ButtonEvents(), c.events);
    Board::ClearButtonEvents(0xFFFFFFFF);
    for (RAMReference v : views) gAnswers.erase(Key(v)), gPosts.erase(Key(v));
  }
}

TEST_F(ViewIdleTest, AWaitingPowerEventOrAbortStopsThePassBeforeAnyView) {
  IdlingViews({500});
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way);
    if (way == 0) Board::PostButtonEvents(kPowerPressedEvent);
    else abortIdle = 1;
    gIdled.clear();
    EXPECT_EQ(Try([&] { Viewable_Idle(screen); }), iCannotContinueProcessing);
    EXPECT_TRUE(gIdled.empty());
    EXPECT_EQ(abortIdle, 0);
    Board::ClearButtonEvents(0xFFFFFFFF);
  }
}

// An override that does not inherit starves the views below it, which the
// simulator build reports; one that inherits passes the walk on.
TEST_F(ViewIdleTest, AnOverrideThatDoesNotInheritIsReported) {
  const std::vector<RAMReference> views = IdlingViews({0, 0});
  const RAMReference below = NewView(kIdlingViewClass, views[0]);
  gInheriting = {Key(views[0]), Key(below)};
  ClearDebugLog();
  Viewable_Idle(screen);
  EXPECT_EQ(std::count(gIdled.begin(), gIdled.end(), Key(below)), 1);
  const auto reported = [](RAMReference v) {
    return DebugLogContains(std::string("did not inherit to Idle from IdleOne on ") + DebugObjectName(v).text);
  };
  EXPECT_FALSE(reported(views[0]));
  EXPECT_FALSE(reported(below));
  EXPECT_EQ(reported(views[1]), kSimulatorBuild);
}

TEST_F(ViewIdleTest, ClearingButtonEventsKeepsTheOthers) {
  Board::PostButtonEvents(kPowerPressedEvent | kOptionPressedEvent);
  Board::PostButtonEvents(kOptionReleasedEvent);
  Board::ClearButtonEvents(kPowerButtonEvents);
  EXPECT_EQ(Board::ButtonEvents(), kOptionPressedEvent | kOptionReleasedEvent);
}

}  // namespace
