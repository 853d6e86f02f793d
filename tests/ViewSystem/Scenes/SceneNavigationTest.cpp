// Going to scenes and stepping back on the 2-bit screen: the close and the
// open, the step-back chain a go-to writes or leaves alone, stepping back
// along it, the history list, the capture kept while a scene is closed
// and its purge, the repair after a restart, and the stored flags.
#include <gtest/gtest.h>

#include "SceneWorld.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "TestSupport/PicturePng.h"

namespace scene_tests {
namespace {

class SceneNavigationTest : public SceneWorld, public ::testing::Test {};

TEST_F(SceneNavigationTest, GoingToASceneClosesTheCurrentOneThenOpensItAndGoingToTheCurrentOneDoesNothing) {
  const RAMReference a = NewScene("A"), b = NewScene("B");
  EXPECT_EQ(Go(a), a);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"open A current nil"}));
  gEvents.clear();
  EXPECT_EQ(Go(b), b);
  // Between the close and the open no scene is current.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"close A", "touch tool", "open B current nil"}));
  EXPECT_TRUE(OnTheScreen(b));
  EXPECT_FALSE(OnTheScreen(a));
  EXPECT_EQ(iPreviousScene, a);
  EXPECT_EQ(Scene_StoredStepBackScene(b), a);
  gEvents.clear();

  // The current scene is neither closed nor opened again; a via that
  // cannot lead back is no step-back spot.
  const RAMReference plainView = NewView(screen, {0, 0}, {10 * P, 10 * P});
  const RAMReference card = NewView(kMiniCardClass, screen);
  Scene_SetStepBackSpot(b, card);
  ObjectMethod(b.Value(), operation_GoToVia, Arguments(plainView.Value()));
  EXPECT_TRUE(gEvents.empty());
  EXPECT_EQ(Scene_StepBackSpot(b), nilObject);
  ObjectMethod(b.Value(), operation_GoToVia, Arguments(card.Value()));
  EXPECT_EQ(Scene_StepBackSpot(b), card);
  EXPECT_TRUE(gEvents.empty());
  EXPECT_EQ(CurrentScene(), b);
}

TEST_F(SceneNavigationTest, AGoToWritesTheTargetsStepBackSceneOnlyWhenItIsNotAlreadyBehind) {
  struct Case {
    const char* what;
    void (*set)(SceneNavigationTest&, RAMReference a, RAMReference b, RAMReference old);
    bool toA;  // else B's step-back scene stays `old`
  };
  const Case cases[] = {
      {"A is ephemeral", [](SceneNavigationTest&, RAMReference a, RAMReference, RAMReference) {
         Flag(a, SceneFlag::kEphemeral);
       }, false},
      {"B is a place with a step-back scene", [](SceneNavigationTest&, RAMReference, RAMReference b, RAMReference) {
         Flag(b, SceneFlag::kIsPlace);
       }, false},
      {"B is 20 links behind A",
       [](SceneNavigationTest& t, RAMReference a, RAMReference b, RAMReference) {
         RAMReference link = a;
         for (int i = 0; i < 19; ++i) {
           const RAMReference next = t.NewScene("link", false);
           SetStepBack(link, next);
           link = next;
         }
         SetStepBack(link, b);
       }, false},
      {"B is 21 links behind A (too far to count)",
       [](SceneNavigationTest& t, RAMReference a, RAMReference b, RAMReference) {
         RAMReference link = a;
         for (int i = 0; i < 20; ++i) {
           const RAMReference next = t.NewScene("link", false);
           SetStepBack(link, next);
           link = next;
         }
         SetStepBack(link, b);
       }, true},
      {"B lies behind a place behind A",
       [](SceneNavigationTest& t, RAMReference a, RAMReference b, RAMReference) {
         const RAMReference place = t.NewScene("place", false);
         Flag(place, SceneFlag::kIsPlace);
         SetStepBack(a, place);
         SetStepBack(place, b);
       }, true},
      {"A cyclic chain of 25 links without B",
       [](SceneNavigationTest& t, RAMReference a, RAMReference, RAMReference) {
         RAMReference link = a;
         for (int i = 0; i < 24; ++i) {
           const RAMReference next = t.NewScene("cycle", false);
           SetStepBack(link, next);
           link = next;
         }
         SetStepBack(link, a);
       }, true},
      {"nothing behind A", [](SceneNavigationTest&, RAMReference, RAMReference, RAMReference) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetCurrentScene(nilObject);
    const RAMReference a = NewScene("A"), b = NewScene("B"), old = NewScene("old");
    SetStepBack(b, old);
    c.set(*this, a, b, old);
    Go(a);
    Go(b);
    EXPECT_EQ(CurrentScene(), b);
    EXPECT_EQ(Scene_StoredStepBackScene(b), c.toA ? a : old);
    Viewable_Unlink(b);
  }
}

TEST_F(SceneNavigationTest, AnInvalidSceneIsReplacedByTheDeskAndThePasswordSceneIsNeverAStepBackScene) {
  iDesk = NewScene("desk");
  iPasswordScene = NewScene("password");
  const RAMReference b = NewScene("B"), kept = NewScene("kept");
  // The password scene keeps what is stored, or stores the desk.
  ObjectMethod(b.Value(), operation_SetStepBackScene, Arguments(iPasswordScene.Value()));
  EXPECT_EQ(Scene_StoredStepBackScene(b), iDesk);
  SetStepBack(b, kept);
  Scene_SetStepBackSpot(b, kept);
  ObjectMethod(b.Value(), operation_SetStepBackScene, Arguments(iPasswordScene.Value()));
  EXPECT_EQ(Scene_StoredStepBackScene(b), kept);
  EXPECT_EQ(Scene_StepBackSpot(b), kept) << "nothing changed, so the spot stays";
  // A change clears the spot.
  ObjectMethod(b.Value(), operation_SetStepBackScene, Arguments(iDesk.Value()));
  EXPECT_EQ(Scene_StepBackSpot(b), nilObject);
}

TEST_F(SceneNavigationTest, SteppingBackReturnsToTheStepBackSceneAndLeavesTheChainBehindItAsItWas) {
  const RAMReference a = NewScene("A"), b = NewScene("B"), c = NewScene("C");
  Go(a);
  Go(b);
  const RAMReference spot = NewView(kMiniCardClass, b);
  names.emplace_back(Object_DirectID(spot).Value(), "spot");
  ObjectMethod(c.Value(), operation_GoToVia, Arguments(spot.Value()));
  ASSERT_EQ(Scene_StoredStepBackScene(c), b);
  ASSERT_EQ(Scene_StepBackSpot(c), spot);
  gEvents.clear();

  ObjectMethod(c.Value(), operation_StepBack);
  EXPECT_EQ(CurrentScene(), b);
  EXPECT_EQ(Scene_StoredStepBackScene(b), a) << "going back does not make C the scene behind B";
  EXPECT_EQ(gEvents, (std::vector<std::string>{"touch tool", "close C", "touch tool", "open B current nil",
                                                "returning spot"}));
  EXPECT_EQ(History(), (std::vector<RAMReference>{}) ) << "the test scenes do not ask for the history";
}

TEST_F(SceneNavigationTest, TheHistoryHoldsTheLastTenNamedScenesThatAskForItMostRecentFirst) {
  std::vector<RAMReference> scenes;
  for (int i = 0; i < 12; ++i) {
    scenes.push_back(NewScene("S" + std::to_string(i)));
    Flag(scenes.back(), SceneFlag::kAddToHistory);
  }
  for (const RAMReference s : scenes) Go(s);
  const RAMReference last = NewScene("last");
  Go(last);
  std::vector<RAMReference> expected;
  for (int i = 11; i >= 2; --i) expected.push_back(scenes[size_t(i)]);
  EXPECT_EQ(History(), expected);

  // Opening removes a scene; closing it again puts it in front.
  Go(scenes[5]);
  expected.erase(std::find(expected.begin(), expected.end(), scenes[5]));
  EXPECT_EQ(History(), expected);
  Go(last);
  expected.insert(expected.begin(), scenes[5]);
  EXPECT_EQ(History(), expected);

  struct Case {
    const char* what;
    bool named, asks, lockedDoor;
  };
  const Case never[] = {
      {"an unnamed scene", false, true, false},
      {"a scene that does not ask", true, false, false},
      {"a scene entered through a locked door", true, true, true},
  };
  for (const Case& c : never) {
    SCOPED_TRACE(c.what);
    const RAMReference s = NewScene("never", c.named);
    Flag(s, SceneFlag::kAddToHistory, c.asks);
    if (c.lockedDoor) {
      const RAMReference door = NewView(kLockedDoorClass, last);
      WriteReferenceField(door, gReferenceOffset, NewScene("lock", false));
      ObjectMethod(s.Value(), operation_GoToVia, Arguments(door.Value()));
    } else {
      Go(s);
    }
    const std::vector<RAMReference> before = History();
    Go(last);
    EXPECT_EQ(History(), before);
    const std::vector<RAMReference> after = History();
    EXPECT_EQ(std::count(after.begin(), after.end(), s), 0);
  }
  // A finalized scene leaves the history.
  ObjectMethod(scenes[5].Value(), operation_Finalize);
  const std::vector<RAMReference> left = History();
  EXPECT_EQ(left.size(), 9u);
  EXPECT_EQ(std::count(left.begin(), left.end(), scenes[5]), 0);
}

TEST_F(SceneNavigationTest, AClosedSceneKeepsItsPixelsUntilItOpensAgainOrItsCaptureIsPurged) {
  const RAMReference a = NewScene("A"), b = NewScene("B");
  const RAMReference counted = PlaceView(a, {100, 100, 140, 120}, kCountingDrawClass);
  WriteWordField(counted, _Viewable_color_fixedOffset_, 0xFFFFFFFF);
  Go(a);
  RedrawNow();
  ASSERT_GT(gDrawCount, 0u);
  EXPECT_EQ(Raw(screenCanvas, 120, 24), 1u) << "the grey line";
  EXPECT_EQ(Raw(screenCanvas, 120, 110), 3u);
  std::vector<uint32_t> shown;
  for (int32_t v = 24; v < 320; ++v)
    for (int32_t h = 0; h < 480; ++h) shown.push_back(Raw(screenCanvas, h, v));

  Go(b);
  const RAMReference capture = Scene_Capture(a);
  ASSERT_TRUE(Object_HasObject(capture.Value()));
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(capture.Value(), operation_PurgeableOwner))), a);
  RedrawNow();
  EXPECT_NE(Raw(screenCanvas, 120, 110), 3u) << "B shows";

  gDrawCount = 0;
  Go(a);
  EXPECT_EQ(Scene_Capture(a), nilObject);
  EXPECT_FALSE(Object_HasObject(capture.Value())) << "the capture goes once restored";
  RedrawNow();
  EXPECT_EQ(gDrawCount, 0u) << "the pixels came from the capture";
  std::vector<uint32_t> back;
  for (int32_t v = 24; v < 320; ++v)
    for (int32_t h = 0; h < 480; ++h) back.push_back(Raw(screenCanvas, h, v));
  EXPECT_EQ(back, shown);

  // A purged capture clears the field through Purging; the scene is drawn.
  Go(b);
  const RAMReference second = Scene_Capture(a);
  ASSERT_TRUE(Object_HasObject(second.Value()));
  AutoPurgeable_Purge(second);
  EXPECT_FALSE(Object_HasObject(second.Value()));
  EXPECT_EQ(Scene_Capture(a), nilObject);
  gDrawCount = 0;
  Go(a);
  RedrawNow();
  EXPECT_GT(gDrawCount, 0u);
  EXPECT_EQ(Raw(screenCanvas, 120, 110), 3u);

  // With a window up no capture is kept.
  NewView(kWindowClass, screen);
  Go(b);
  EXPECT_EQ(Scene_Capture(a), nilObject);
}

TEST_F(SceneNavigationTest, RepairAfterARestartDropsTheCaptureAndPutsTheDeskBehindABrokenChain) {
  iDesk = NewScene("desk");
  struct Case {
    const char* what;
    RAMReference (*back)(SceneNavigationTest&);
    bool desk;
  };
  const Case cases[] = {
      {"nil", [](SceneNavigationTest&) { return nilObject; }, true},
      {"a destroyed scene",
       [](SceneNavigationTest& t) {
         const RAMReference gone = t.NewScene("gone");
         Object_Destroy(gone);
         return gone;
       },
       true},
      {"a valid scene", [](SceneNavigationTest& t) { return t.NewScene("valid"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference a = NewScene("A"), b = NewScene("B");
    Go(a);
    RedrawNow();
    Go(b);
    const RAMReference capture = Scene_Capture(a);
    ASSERT_TRUE(Object_HasObject(capture.Value()));
    const RAMReference back = c.back(*this);
    SetStepBack(a, back);
    ObjectMethod(a.Value(), operation_MakeValid);
    EXPECT_EQ(Scene_Capture(a), nilObject);
    EXPECT_FALSE(Object_HasObject(capture.Value()));
    EXPECT_EQ(Scene_StoredStepBackScene(a), c.desk ? iDesk : back);
  }
}

// The flags, one at a time, against their bytes written out by hand.
TEST_F(SceneNavigationTest, EachFlagIsOneBitOfTheFirstThreeBytesFromTheTopBitInOrder) {
  struct Case {
    SceneFlag flag;
    uint8_t bytes[3];
    uint32_t at, bit;  // the header's place, where the object compiler packs the flag
  };
  const Case cases[] = {
      {SceneFlag::kIsPlace, {0x80, 0, 0}, _Scene_isPlace_fixedOffset_},
      {SceneFlag::kFrozen, {0x40, 0, 0}, _Scene_frozen_fixedOffset_},
      {SceneFlag::kUseCardName, {0x20, 0, 0}, _Scene_useCardName_fixedOffset_},
      {SceneFlag::kVisited, {0x10, 0, 0}, _Scene_visited_fixedOffset_},
      {SceneFlag::kBlankTitle, {0x08, 0, 0}, _Scene_blankTitle_fixedOffset_},
      {SceneFlag::kMessageViewer, {0x04, 0, 0}, _Scene_messageViewer_fixedOffset_},
      {SceneFlag::kSuppressGrayLine, {0x02, 0, 0}, _Scene_suppressGrayLine_fixedOffset_},
      {SceneFlag::kStepBackWhenEmpty, {0x01, 0, 0}, _Scene_stepBackWhenEmpty_fixedOffset_},
      {SceneFlag::kCanDrawIn, {0, 0x80, 0}, _Scene_canDrawIn_fixedOffset_},
      {SceneFlag::kAutoPencil, {0, 0x40, 0}, _Scene_autoPencil_fixedOffset_},
      {SceneFlag::kSceneDrawer, {0, 0x20, 0}, _Scene_sceneDrawer_fixedOffset_},
      {SceneFlag::kOneCardOnly, {0, 0x10, 0}, _Scene_oneCardOnly_fixedOffset_},
      {SceneFlag::kEphemeral, {0, 0x08, 0}, _Scene_ephemeral_fixedOffset_},
      {SceneFlag::kAddToHistory, {0, 0x04, 0}, _Scene_addToHistory_fixedOffset_},
      {SceneFlag::kSuppressDateTime, {0, 0x02, 0}, _Scene_suppressDateTime_fixedOffset_},
      {SceneFlag::kSceneDrawerBank, {0, 0x01, 0}, _Scene_sceneDrawerBank_fixedOffset_},
      {SceneFlag::kLocked, {0, 0, 0x80}, _Scene_locked_fixedOffset_},
      {SceneFlag::kExpandMiniCards, {0, 0, 0x40}, _Scene_expandMiniCards_fixedOffset_},
      {SceneFlag::kSceneTools, {0, 0, 0x20}, _Scene_sceneTools_fixedOffset_},
      {SceneFlag::kHeightResizable, {0, 0, 0x10}, _Scene_heightResizable_fixedOffset_},
      {SceneFlag::kIgnoreCardDefaultTool, {0, 0, 0x08}, _Scene_ignoreCardDefaultTool_fixedOffset_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.flag));
    const RAMReference s = NewScene("s");
    Flag(s, c.flag);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(ReadByteField(s, SceneFlagsOffset() + i), c.bytes[i]) << i;
    // Bytes written by hand read back as the one flag.
    const RAMReference t = NewScene("t");
    for (uint32_t i = 0; i < 3; ++i) WriteByteField(t, SceneFlagsOffset() + i, c.bytes[i]);
    for (const Case& other : cases) {
      EXPECT_EQ(Scene_Flag(t, other.flag), other.flag == c.flag) << int(other.flag);
      EXPECT_EQ(AutomaticBitGet(t, other.at, other.bit), other.flag == c.flag) << int(other.flag);
    }
  }
  const RAMReference s = NewScene("s");
  Flag(s, SceneFlag::kSuppressDateTime);
  EXPECT_EQ(ObjectMethod(s.Value(), operation_SuppressDateInNameBar) & 0xFF, 1u);
  EXPECT_EQ(ObjectMethod(s.Value(), operation_SuppressTimeInNameBar) & 0xFF, 1u);
  EXPECT_EQ(ObjectMethod(s.Value(), operation_IsPlace) & 0xFF, 0u);
}

}  // namespace
}  // namespace scene_tests

namespace scene_tests {
namespace {

// The scene's own picture, pixel by pixel against an oracle: white with a
// grey line along the top of the scene area (row 24), unless the scene
// suppresses it; its origin is the screen's, 8 pixels up.
TEST_F(SceneNavigationTest, ASceneDrawsAGreyLineAlongTheTopOfItsAreaUnlessItSuppressesIt) {
  struct Case {
    const char* picture;
    bool suppressed;
  };
  for (const Case c : {Case{"scene-grey-line", false}, Case{"scene-no-grey-line", true}}) {
    SCOPED_TRACE(c.picture);
    SetCurrentScene(nilObject);
    const RAMReference s = NewScene(c.picture);
    Flag(s, SceneFlag::kSuppressGrayLine, c.suppressed);
    Go(s);
    EXPECT_EQ(ContentBox(s), (Box{0, 24 * P, 480 * P, 320 * P}));
    Dot origin{1, 2};
    ObjectMethod(s.Value(), operation_CalcOrigin, Arguments(HostWord(&origin)));
    EXPECT_EQ(origin, (Dot{240 * P, 152 * P}));
    RedrawNow();
    std::vector<uint8_t> ink;
    int32_t wrong = 0;
    for (int32_t v = 0; v < 320; ++v)
      for (int32_t h = 0; h < 480; ++h) {
        const uint32_t expected = v == 24 && !c.suppressed ? 1u : 0u;
        const uint32_t got = Raw(screenCanvas, h, v);
        wrong += got != expected;
        ink.push_back(uint8_t(got * 85));
      }
    testsupport::WritePicturePng(c.picture, 480, 320, ink);
    EXPECT_EQ(wrong, 0);
    Viewable_Unlink(s);
  }
}

// A dot outside the scene's area is spat back.
TEST_F(SceneNavigationTest, ASceneSpitsBackWhatIsDroppedOutsideItsArea) {
  const RAMReference s = NewScene("s");
  Go(s);
  const RAMReference dropped = NewView();
  Dot outside{10 * P, 10 * P}, inside{10 * P, 100 * P};
  EXPECT_EQ(ObjectMethod(s.Value(), operation_CanAccept, Arguments(dropped.Value(), HostWord(&outside))) & 0xFF, 2u);
  EXPECT_NE(ObjectMethod(s.Value(), operation_CanAccept, Arguments(dropped.Value(), HostWord(&inside))) & 0xFF, 2u);
}


// Stepping back from a scene opened from a message viewer reads the
// mini-card stack: the entry on top tells the scene to return to, a last
// entry left becomes that scene's step-back spot, and a mini card standing
// for the top entry in the scene behind (for a message viewer behind, the
// stack's last entry) is found as the spot.
TEST_F(SceneNavigationTest, SteppingBackThroughTheMiniCardStackFindsTheSceneAndTheSpotFromItsEntries) {
  struct Case {
    const char* what;
    const char* top;          // "scene", "card in a stack", "card without a stack"
    uint32_t below;           // entries under the top (plain views, or a mini card for the top)
    bool lastIsProxy;         // the one entry left is a mini card for the top, in the viewer
    bool proxyInLast;         // the entry under the top is a scene holding a mini card for it
    const char* destination;  // the scene answered
    const char* spot;         // its step-back spot afterwards
    uint32_t left;            // entries left on the stack
  };
  const Case cases[] = {
      {"a scene with one entry under it", "scene", 1, false, false, "S", "below0", 0},
      {"a card of a stack with two under it", "card in a stack", 2, false, false, "T", "nil", 2},
      {"a card without a stack", "card without a stack", 2, false, false, "D", "nil", 2},
      {"one entry left, a mini card for the card", "card in a stack", 1, true, false, "T", "mini", 0},
      {"a mini card for the card in the scene under it", "card in a stack", 1, false, true, "T", "found", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObjectMethod(iMiniCardStack.Value(), operation_Clear);
    gEvents.clear();
    const RAMReference viewer = NewScene("viewer"), current = NewScene("C");
    Flag(viewer, SceneFlag::kMessageViewer);
    const RAMReference s = NewScene("S"), t = NewScene("T"), d = NewScene("D");
    for (const RAMReference scene : {s, t, d}) SetStepBack(scene, viewer);
    const RAMReference stack = Object_NewTransient(kTestStackClass, 0);
    WriteReferenceField(stack, 0, t);
    RAMReference top;
    if (std::string(c.top) == "scene") {
      top = s;
    } else {
      top = NewNamed(kTestCardClass, "card");
      if (std::string(c.top) == "card in a stack") WriteReferenceField(top, gReferenceOffset, stack);
      WriteReferenceField(top, gReferenceOffset + 4, d);
    }
    for (uint32_t i = 0; i < c.below; ++i) {
      if (c.lastIsProxy) {
        const RAMReference mini = NewNamed(kMiniCardClass, "mini", viewer);
        WriteReferenceField(mini, gReferenceOffset, top);
        Push(mini);
      } else {
        Push(NewNamed(kViewableClass, "below" + std::to_string(i)));
      }
    }
    if (c.proxyInLast) {
      // The viewer shows messages, so the scene searched is the stack's
      // last entry left.
      const RAMReference holder = NewScene("holder");
      const RAMReference found = NewNamed(kMiniCardClass, "found", holder);
      WriteReferenceField(found, gReferenceOffset, top);
      Push(holder);
    }
    Push(top);

    const RAMReference destination = Scene_StepBackUsingMiniCardStack(current);
    EXPECT_EQ(NameOf(destination), c.destination);
    EXPECT_EQ(NameOf(Scene_StepBackSpot(destination)), c.spot);
    EXPECT_EQ(Scene_StoredStepBackScene(destination), viewer) << "the scene behind stays";
    EXPECT_EQ(StackCount(), c.left);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"step back to card " + NameOf(top)}));
  }
}

}  // namespace
}  // namespace scene_tests
