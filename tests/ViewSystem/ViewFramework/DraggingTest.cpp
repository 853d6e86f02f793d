/*
 * Drives moves, copies, stretches and replacements of views with a scripted pen and checks where
 * each view ends up and what the user hears or is asked. The touch object answers from global
 * samples, and a tracking loop that asks whether the touch is done thereby walks through the
 * script. Routines put in place of swallowing, honking and announcing add to gEvents; the locked
 * card tests at the end read the fakes' record instead. A script therefore has to be set before an
 * operation that tracks the pen is sent, and the events cleared before those that are to be
 * checked.
 */
#include "ViewSystem/ViewFramework/Dragging.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Zoomer.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "ViewSystem/Fakes/FakePlaces.h"
#include "ViewSystem/Fakes/FakeRecorder.h"
#include "ViewSystem/TextEditing/CardUnlockOffer.h"
#include "ViewSystem/ViewFramework/Stretching.h"
#include "ViewWorld.h"

namespace {

// Units to the pixel. Limits finer than a pixel are tested in units: six pixels are 1536, and 1535
// falls just short.
constexpr int32_t P = 256;
constexpr ClassNumber kScriptedTouchClass{1510};
constexpr ClassNumber kTrashClass{1511};
constexpr ClassNumber kDraggedViewClass{1512};
constexpr ClassNumber kPackageBoundViewClass{1513};
constexpr ClassNumber kRecorderClass{1514};
constexpr ClassNumber kRefusingTrashClass{1515};
constexpr ClassNumber kStayingViewClass{1516};

// Each word names a routine that the fixture's constructor registers. The class tables and the
// honk intrinsic refer to these words, not to the functions.
constexpr CodeWord kDone = SystemCode(14100), kLatest = SystemCode(14101), kStart = SystemCode(14102),
                   kInputTime = SystemCode(14103), kStartTime = SystemCode(14104), kSwallow = SystemCode(14105),
                   kPressing = SystemCode(14106), kCount = SystemCode(14107), kYes = SystemCode(14108),
                   kRecord = SystemCode(14109), kRefuse = SystemCode(14110), kNo = SystemCode(14111);

// The pen's samples (points in pixels): the first is where the pen went
// down; asking whether the touch is done moves on to the next one (the last
// stays), whose point the pen is at; the last has the pen up.
struct Sample {
  Dot point;
  bool done;
};
std::vector<Sample> gSamples;
size_t gAt = 0;
// Where the pen went down. Pen takes it from the first sample; a test that fills gSamples itself
// has to set it as well.
Dot gStart{};
// What happened, in order, as text. A global because the routines are lambdas without captures;
// the constructor empties it for each test.
std::vector<std::string> gEvents;
// The view whose highlight the Pressing routine notes. While it is nil nothing is noted, so tests
// without a trash may use the same class of dragged view.
RAMReference gTrash;
// Whether the trash was highlighted at every pass of the drag.
std::vector<bool> gTrashLit;

// The first argument word is the address of the caller's Dot, and the result is written through
// it.
ArgumentWord StoreDot(const ArgumentWords& a, const Dot& dot) {
  *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = dot;
  return 0;
}
// Returns 0 so that a routine can note an event and give its answer in one statement.
ArgumentWord Record(const char* what) {
  gEvents.push_back(what);
  return 0;
}

// Adds to the view world a scripted touch, two kinds of trash, views with a single altered answer,
// and a recorder for sounds and announcements. Tests put views on the screen, then send the press
// or track operations, mostly through Drag.
class DraggingTest : public ViewWorld, public ::testing::Test {
 protected:
  DraggingTest() {
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kDone, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // Moves on first and answers then. For samples A, B, C, C the answers are 0, 0, 1: B and C
      // are passes with the pen down, and the last C is the release.
      if (gAt + 1 < gSamples.size()) ++gAt;
      return gSamples[gAt].done ? 1 : 0;
    });
    R::RegisterSystemRoutine(kLatest, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return StoreDot(a, gSamples[gAt].point);
    });
    R::RegisterSystemRoutine(kStart, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return StoreDot(a, gStart);
    });
    R::RegisterSystemRoutine(kInputTime, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; });
    R::RegisterSystemRoutine(kStartTime, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; });
    R::RegisterSystemRoutine(kSwallow, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // The low byte of the third argument sets the real drop apart from a question asked while
      // the view is still being dragged. Both get a yes, but the drop alone is noted, so several
      // passes over the trash still leave one event.
      if ((a.words[2] & 0xFF) != 0) gEvents.push_back("swallowed");
      return 1;
    });
    // A refusal has its own answer, 2, apart from the 1 of the trash that swallows. The view
    // dropped there goes home.
    R::RegisterSystemRoutine(kRefuse, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 2; });
    R::RegisterSystemRoutine(kPressing, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // Runs at each pass of the drag, which lets a test see the highlight while the pen is down
      // and not just its final state.
      if (!gTrash.IsNil()) gTrashLit.push_back(Viewable_Highlighted(gTrash));
      return 0;
    });
    R::RegisterSystemRoutine(kCount, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return Record("honk");
    });
    R::RegisterSystemRoutine(kYes, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 1; });
    R::RegisterSystemRoutine(kNo, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; });
    R::RegisterSystemRoutine(kRecord, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // One routine serves both playing and announcing. It tells the two refusals apart by
      // comparing the receiver with the indexicals, so those have to be set before anything is
      // announced.
      gEvents.push_back(s == iCantMoveToThere.Value()     ? "announced: can't move to there"
                        : s == iCantMoveFromHere.Value() ? "announced: can't move from here"
                                                         : "played");
      return 0;
    });
    std::vector<MethodEntry> input = {
        NativeEntry(kDoneOperation.Value(), kDone), NativeEntry(kInputTimeOperation.Value(), kInputTime),
        NativeEntry(kStartTimeOperation.Value(), kStartTime), NativeEntry(kLatestPointOperation.Value(), kLatest),
        NativeEntry(kStartPointOperation.Value(), kStart)};
    world.classes.DefineClass(kScriptedTouchClass, {.precedence = {1}, .operations = SortedEntries(input)});
    world.SetFixedWords(kScriptedTouchClass, 0);
    const uint16_t view = uint16_t(kViewableClass.Value());
    world.classes.DefineClass(kTrashClass, {.precedence = {view, 1},
                                            .operations = {NativeEntry(operation_Swallow.Value(), kSwallow)}});
    world.classes.DefineClass(kRefusingTrashClass, {.precedence = {view, 1},
                                                    .operations = {NativeEntry(operation_Swallow.Value(), kRefuse)}});
    // Reports each pass of a drag and is otherwise a plain view. A test that wants to follow the
    // trash's highlight has to drag a view of this class.
    world.classes.DefineClass(kDraggedViewClass, {.precedence = {view, 1},
                                                  .operations = {NativeEntry(operation_Pressing.Value(), kPressing)}});
    world.classes.DefineClass(
        kPackageBoundViewClass,
        {.precedence = {view, 1}, .operations = {NativeEntry(operation_DontCopyToPackage.Value(), kYes)}});
    // A view that stays in its container, as the journal's input edit stamp.
    world.classes.DefineClass(
        kStayingViewClass,
        {.precedence = {view, 1}, .operations = {NativeEntry(operation_CanChangeContainers.Value(), kNo)}});
    // None of these adds fields, so they have the size of a plain view.
    for (ClassNumber k : {kTrashClass, kRefusingTrashClass, kDraggedViewClass, kPackageBoundViewClass, kStayingViewClass})
      world.SetFixedWords(k, kViewWords);
    world.classes.DefineClass(
        kRecorderClass, {.precedence = {1},
                         .operations = SortedEntries({NativeEntry(system_services::kPlaySoundOperation.Value(), kRecord),
                                                      NativeEntry(kAnnounceOperation.Value(), kRecord)})});
    world.SetFixedWords(kRecorderClass, 0);
    // Honks go to gEvents from here on, until a fixture puts another routine at this entry.
    IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{kCount, 0});
    UseScreenCanvases();
    CentreScreen();
    input_ = Object_NewNear(kScriptedTouchClass, transientCluster, 0);
    // Two separate objects of one class, so that the recording routine can tell by identity which
    // refusal was announced.
    iCantMoveToThere = Object_NewNear(kRecorderClass, transientCluster, 0);
    iCantMoveFromHere = Object_NewNear(kRecorderClass, transientCluster, 0);
    // These globals still hold what the previous test left.
    gEvents.clear();
    gTrashLit.clear();
    gTrash = nilObject;
  }
  ~DraggingTest() override {
    // The objects belong to this fixture's world, so references that outlive it are set to nil.
    for (RAMReference* r : {&iCantMoveToThere, &iCantMoveFromHere, &gTrash}) *r = nilObject;
  }
  static std::vector<MethodEntry> SortedEntries(std::vector<MethodEntry> entries) {
    // Orders entries by operation number, so a table may be listed in any order.
    std::sort(entries.begin(), entries.end(), [](const MethodEntry& x, const MethodEntry& y) { return x.Number() < y.Number(); });
    return entries;
  }

  // A touch through the points (pixels), the pen going up at the last.
  void Pen(std::vector<Dot> pixels) {
    // Expects at least one point, as the start is read from the front of the list below.
    gSamples.clear();
    gAt = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
      gSamples.push_back({{pixels[i].h * P, pixels[i].v * P}, i + 1 == pixels.size()});
    gStart = gSamples.front().point;
  }
  // A move of the view (DragTrack as MovePress sends it).
  RAMReference Drag(RAMReference view, std::vector<Dot> pixels) {
    Pen(std::move(pixels));
    const RAMReference answer(
        uint32_t(ObjectMethod(view.Value(), operation_DragTrack, Arguments(input_.Value(), 1, 0))));
    // Checked after each drag made through here, whether the view was dropped, swallowed or sent
    // home: a reference left in either indexical would be taken for a drag still going on.
    EXPECT_TRUE(iCurrentDragObject.IsNil() && iOriginalDragContainer.IsNil()) << "the drag's indexicals are cleared";
    return answer;
  }
  static Box PixelBox(RAMReference view) {
    const Box b = ContentBox(view);
    // Integer division drops fractions of a pixel, so a difference smaller than 256 units can go
    // unseen. Tests that care about units compare ContentBox itself.
    return {b.left / P, b.top / P, b.right / P, b.bottom / P};
  }
  static void ClearFlag(RAMReference view, uint32_t mask) {
    // Rewrites the word with the masked bits off and the other flags as they were.
    WriteWordField(view, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(view) & ~mask);
  }

  RAMReference input_;
};

TEST_F(DraggingTest, ACopyIsMadeOnlyOfACopyableViewAndOnlyOnceThePenHasMovedSixPixels) {
  struct Case {
    const char* what;
    bool canCopy;
    int32_t moved;  // units to the right before the pen goes up
    bool copied;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"a view that cannot be copied", false, 40 * P, false, {"honk"}},
      {"released before six pixels", true, 1535, false, {}},
      {"released after six pixels", true, 1536, true, {}},
  };
  for (const Case& c : cases) {
    const RAMReference view = PlaceView(screen, {100, 100, 140, 140});
    if (!c.canCopy) ClearFlag(view, view_flags::kCanCopy);
    const uint32_t before = Viewable_Count(screen);
    gEvents.clear();
    // Filled by hand because Pen takes whole pixels and the limit lies between 1535 and 1536
    // units. The start and index that Pen would have set follow for the same reason.
    gSamples = {{{120 * P, 120 * P}, false}, {{120 * P + c.moved, 120 * P}, false}, {{120 * P + c.moved, 120 * P}, true}};
    gAt = 0;
    gStart = gSamples.front().point;
    const RAMReference copy(uint32_t(ObjectMethod(view.Value(), operation_CopyPress, Arguments(input_.Value()))));
    EXPECT_TRUE(iCurrentDragObject.IsNil() && iOriginalDragContainer.IsNil()) << c.what;
    EXPECT_EQ(gEvents, c.events) << c.what;
    EXPECT_EQ(PixelBox(view), (Box{100, 100, 140, 140})) << c.what << ": the original stays";
    // The count shows a copy left on the screen even if the answer were nil, which the answer
    // alone would not.
    EXPECT_EQ(Viewable_Count(screen), before + (c.copied ? 1 : 0)) << c.what;
    EXPECT_EQ(!copy.IsNil(), c.copied) << c.what;
    if (!copy.IsNil()) {
      EXPECT_NE(copy, view);
      // Compared in units: the copy lies exactly as far to the right as the pen moved, with no
      // rounding to pixels.
      EXPECT_EQ(ContentBox(copy), (Box{100 * P + c.moved, 100 * P, 140 * P + c.moved, 140 * P})) << c.what;
      Viewable_Unlink(copy);
    }
    Viewable_Unlink(view);
  }
}

TEST_F(DraggingTest, TheTrashIsLitOnlyWhileTheViewIsOverItAndSwallowsItWhenDroppedThere) {
  gTrash = PlaceView(screen, {400, 250, 460, 310}, kTrashClass);
  const RAMReference view = PlaceView(screen, {100, 100, 140, 140}, kDraggedViewClass);
  // The pen holds the view at its centre. It passes over the trash, off it, and over it again one
  // pixel further, then goes up there. That makes three passes with the pen down, hence three
  // entries in gTrashLit; the release adds none.
  Drag(view, {{120, 120}, {430, 280}, {300, 200}, {431, 281}, {431, 281}});
  EXPECT_EQ(gTrashLit, (std::vector<bool>{true, false, true})) << "at each pass with the pen down";
  EXPECT_EQ(gEvents, (std::vector<std::string>{"swallowed"}));
  EXPECT_FALSE(Viewable_Highlighted(gTrash)) << "unlit after the drop";
}

TEST_F(DraggingTest, AViewThatCannotChangeContainersIsNotOfferedToTheSwallowerItIsDroppedOn) {
  gTrash = PlaceView(screen, {400, 250, 460, 310}, kTrashClass);
  const RAMReference view = PlaceView(screen, {100, 100, 140, 140}, kStayingViewClass);
  // The same trash as above would swallow a plain view here, so the empty event list comes from
  // the view's refusal to change containers. The drag still answers with the view itself.
  EXPECT_EQ(Drag(view, {{120, 120}, {430, 280}, {430, 280}}), view);
  EXPECT_TRUE(gEvents.empty()) << "not swallowed";
  EXPECT_EQ(Viewable_Superview(view), screen);
  EXPECT_FALSE(Viewable_Highlighted(gTrash));
}

TEST_F(DraggingTest, ADroppedViewLandsInTheContainerUnderThePenUnlessItMayNotStayThere) {
  const RAMReference other = world.NewCluster();
  struct Case {
    const char* what;
    ClassNumber viewClass;
    bool targetElsewhere;  // the container lies in another cluster
    int32_t left;          // where the pen takes the view's left edge, pixels
    Box drop;              // where the view ends, pixels
    bool inTarget;         // it ends in the target (else at home)
    std::vector<std::string> events;
  };
  // The view starts in the home container at (100, 100); the target
  // container lies at (300, 60) to (460, 240).
  const Case cases[] = {
      {"into the other container", kViewableClass, false, 340, {340, 100, 380, 140}, true, {}},
      {"a package-bound view into another package's container", kPackageBoundViewClass, true, 340,
       {100, 100, 140, 140}, false, {"announced: can't move to there"}},
      {"a view that may leave, into another package's container", kViewableClass, true, 340, {340, 100, 380, 140},
       true, {}},
      {"eight pixels left on the screen: back where it was", kViewableClass, false, 472, {100, 100, 140, 140}, false,
       {}},
      {"nine pixels left on the screen", kViewableClass, false, 471, {471, 100, 511, 140}, false, {}},
  };
  // The last two cases mark the limit on a screen 480 pixels wide. With the left edge at 472, 8
  // pixels stay visible and the view goes back to (100, 100); at 471, 9 stay visible and it
  // remains where it was dropped. In the latter the pen is at 473, right of the target, so the
  // view still belongs to home.
  for (const Case& c : cases) {
    const RAMReference home = PlaceView(screen, {20, 20, 250, 250});
    RAMReference target;
    if (c.targetElsewhere) {
      // Built by hand so that it can be created in the other cluster. The position counts from the
      // screen's centre (240, 160): the target's centre (380, 150) is given as (140, -10), and
      // with a size of 160 by 180 the box is (300, 60) to (460, 240), the same as in the branch
      // below.
      NewViewableParameters parameters{screen.Value(), {380 * P - 240 * P, 150 * P - 160 * P}};
      target = Object_NewNear(kViewableClass, other, HostWord(&parameters));
      SetSize(target, {160 * P, 180 * P});
    } else {
      target = PlaceView(screen, {300, 60, 460, 240});
    }
    // Without this a container takes no views but those that start in it, and the drops into the
    // target would fail for that reason.
    for (RAMReference container : {home, target}) Send(container, operation_SetCanContain, 1);
    const RAMReference view = PlaceView(home, {100, 100, 140, 140}, c.viewClass);
    gEvents.clear();
    // The pen holds the view two pixels from its left edge.
    const Dot end{102 + c.left - 100, 120};
    const RAMReference dragged = Drag(view, {{102, 120}, end, end});
    // Moved into another package's cluster, the view is its copy there.
    ASSERT_FALSE(dragged.IsNil()) << c.what;
    // The reference stays the same unless the view really went into the other cluster. A
    // package-bound view that is sent home is still the old object, though its target lay
    // elsewhere.
    EXPECT_EQ(dragged == view, !c.targetElsewhere || !c.inTarget) << c.what;
    // Near the target means in its cluster. That holds when both lie in this cluster, or when the
    // view landed in the other one.
    EXPECT_EQ(Object_Near(dragged, target), !c.targetElsewhere || c.inTarget) << c.what;
    EXPECT_EQ(Viewable_Superview(dragged), c.inTarget ? target : home) << c.what;
    EXPECT_EQ(PixelBox(dragged), c.drop) << c.what;
    EXPECT_EQ(gEvents, c.events) << c.what;
    // The next case uses the same places, so nothing of this one may stay on the screen.
    for (RAMReference v : {dragged, target, home}) Viewable_Unlink(v);
  }
}

TEST_F(DraggingTest, ARefusingSwallowerIsNeverLitAndTheViewDroppedOnItHopsBackHome) {
  const RAMReference home = PlaceView(screen, {20, 20, 250, 250});
  gTrash = PlaceView(screen, {400, 250, 460, 310}, kRefusingTrashClass);
  const RAMReference view = PlaceView(home, {100, 100, 140, 140}, kDraggedViewClass);
  const RAMReference dragged = Drag(view, {{120, 120}, {430, 280}, {431, 281}, {431, 281}});
  EXPECT_EQ(dragged, view);
  // Two passes with the pen down over the trash, and unlit at both: the highlight depends on the
  // swallower's answer, not just on the view being over it.
  EXPECT_EQ(gTrashLit, (std::vector<bool>{false, false}));
  EXPECT_EQ(Viewable_Superview(view), home);
  EXPECT_EQ(PixelBox(view), (Box{100, 100, 140, 140}));
  EXPECT_TRUE(gEvents.empty()) << "nothing swallowed";
}

constexpr ClassNumber kSceneClass{277};

TEST_F(DraggingTest, AContainerAcceptsAViewOnlyWithinItsClusterAndSceneUnlessTheViewMayLeaveThem) {
  world.classes.DefineClass(kSceneClass, {.precedence = {uint16_t(kViewableClass.Value()), 1}});
  world.SetFixedWords(kSceneClass, kViewWords);
  const RAMReference other = world.NewCluster();
  // The scenes share the screen as left and right halves, so each container below belongs to one
  // scene by its superview and not by overlap.
  const RAMReference sceneA = PlaceView(screen, {0, 0, 240, 320}, kSceneClass);
  const RAMReference sceneB = PlaceView(screen, {240, 0, 480, 320}, kSceneClass);
  const RAMReference home = PlaceView(sceneA, {10, 10, 200, 200});
  const RAMReference sameScene = PlaceView(sceneA, {10, 210, 200, 300});
  const RAMReference otherScene = PlaceView(sceneB, {250, 10, 470, 300});
  NewViewableParameters parameters{sceneA.Value(), {0, 0}};
  const RAMReference otherCluster = Object_NewNear(kViewableClass, other, HostWord(&parameters));
  const RAMReference closed = PlaceView(sceneA, {210, 210, 230, 230});
  // home and closed are left out on purpose. home shows that the container a drag began in takes
  // its view back regardless, while closed shows that another container without this setting
  // refuses.
  for (RAMReference container : {sameScene, otherScene, otherCluster}) Send(container, operation_SetCanContain, 1);
  const RAMReference plain = PlaceView(home, {20, 20, 40, 40});
  const RAMReference bound = PlaceView(home, {50, 20, 70, 40}, kPackageBoundViewClass);
  struct Case {
    const char* what;
    RAMReference container;
    RAMReference view;
    bool mayLeave;
    uint32_t answer;
    RAMReference announcement;
  };
  // The announcement tells which rule stopped the move. Leaving the scene or package without
  // permission gives iCantMoveFromHere. A package-bound view fails in another package even with
  // permission, and then gets iCantMoveToThere.
  const Case cases[] = {
      {"the home container, though it cannot contain", home, plain, false, kAccepts, nilObject},
      {"a container that cannot contain", closed, plain, true, kDoesNotAccept, nilObject},
      {"another container of the scene", sameScene, plain, false, kAccepts, nilObject},
      {"a container of another scene", otherScene, plain, false, kAcceptsButMayNotMove, iCantMoveFromHere},
      {"a container of another scene, for a view that may leave", otherScene, plain, true, kAccepts, nilObject},
      {"another package's container", otherCluster, plain, false, kAcceptsButMayNotMove, iCantMoveFromHere},
      {"another package's container, for a view that may leave", otherCluster, plain, true, kAccepts, nilObject},
      {"another package's container, for a package-bound view", otherCluster, bound, true, kAcceptsButMayNotMove,
       iCantMoveToThere},
  };
  // Stands in the place of a running drag: the question compares the container and the view's old
  // surroundings with this one.
  iOriginalDragContainer = home;
  for (const Case& c : cases) {
    iAnnouncementForSpitOut = iPutDownSound;  // anything: the answer sets it
    EXPECT_EQ(ConservativeCanAccept(c.container, c.view, {0, 0}, c.mayLeave), c.answer) << c.what;
    // For a plain refusal the announcement is not checked, so nothing may be built on its value in
    // that case.
    if (c.answer != kDoesNotAccept) {
      EXPECT_EQ(iAnnouncementForSpitOut, c.announcement) << c.what;
    }
  }
  // The destructor does not cover these two, so the test clears them itself.
  iOriginalDragContainer = iAnnouncementForSpitOut = nilObject;
}

TEST_F(DraggingTest, AStretchPressHonksAtAViewThatCannotStretchAndStretchesAnyOther) {
  for (bool canStretch : {false, true}) {
    const RAMReference view = PlaceView(screen, {200, 100, 300, 160});
    if (canStretch) Send(view, operation_SetCanStretch, 1);
    gEvents.clear();
    // The pen goes down near the right bottom corner and moves 20 pixels right. The right edge
    // follows from 300 to 320, while the other three edges stay.
    Pen({{290, 150}, {310, 150}, {310, 150}});
    ObjectMethod(view.Value(), operation_StretchPress, Arguments(input_.Value()));
    EXPECT_EQ(gEvents, canStretch ? std::vector<std::string>{} : std::vector<std::string>{"honk"});
    EXPECT_EQ(PixelBox(view), canStretch ? (Box{200, 100, 320, 160}) : (Box{200, 100, 300, 160}));
    Viewable_Unlink(view);
  }
}

}  // namespace

namespace {

TEST_F(DraggingTest, AReplacementTakesTheViewsPlaceInItsSuperviewsListOnce) {
  const RAMReference holder = PlaceView(screen, {0, 0, 400, 300});
  const RAMReference a = PlaceView(holder, {10, 10, 20, 20});
  const RAMReference self = PlaceView(holder, {30, 10, 40, 20});
  const RAMReference b = PlaceView(holder, {50, 10, 60, 20});
  const RAMReference replacement = PlaceView(screen, {200, 200, 220, 220});
  // Counted while the replacement is still on the screen, so one less afterwards means that it
  // left its old list and is not held in two.
  const uint32_t onScreen = Viewable_Count(screen);
  ObjectMethod(self.Value(), operation_SubstituteInPlace, Arguments(replacement.Value()));
  ASSERT_EQ(Viewable_Count(holder), 3u);
  // Positions in a view's list count from 1. The replacement has to take position 2, between its
  // neighbours, because adding it at either end would change the order of the list.
  EXPECT_EQ(Viewable_At(holder, 1), a);
  EXPECT_EQ(Viewable_At(holder, 2), replacement);
  EXPECT_EQ(Viewable_At(holder, 3), b);
  EXPECT_EQ(Viewable_Superview(replacement), holder);
  EXPECT_TRUE(Viewable_Superview(self).IsNil()) << "the view leaves";
  EXPECT_EQ(Viewable_Count(screen), onScreen - 1) << "the replacement left where it was";

  // A view in no superview only lets the replacement go from where it was.
  const RAMReference loose = NewView();
  const RAMReference other = PlaceView(screen, {200, 200, 220, 220});
  // There is no place to take over here, but the replacement still leaves its superview and ends
  // in none.
  ObjectMethod(loose.Value(), operation_SubstituteInPlace, Arguments(other.Value()));
  EXPECT_TRUE(Viewable_Superview(other).IsNil());
  Viewable_Unlink(holder);
}

TEST_F(DraggingTest, AnAttachmentIsPutTwoPixelsInsideTheContentBoxsRightBottomCorner) {
  const RAMReference container = PlaceView(screen, {100, 100, 300, 200});
  const RAMReference attachment = PlaceView(screen, {10, 10, 30, 20});
  Dot dot{};
  ObjectMethod(container.Value(), operation_AttachmentPosition, Arguments(attachment.Value(), HostWord(&dot)));
  // The attachment's origin (20, 15) px moves by the corners' difference.
  EXPECT_EQ(dot, (Dot{20 * P + (300 * P - 512) - 30 * P, 15 * P + (200 * P - 512) - 20 * P}));
  // Worked in pixels: the corner is (300 - 2, 200 - 2) = (298, 198), and the attachment's own
  // corner is (30, 20). Its origin thus moves from (20, 15) by (268, 178) to (288, 193). Moving it
  // there shows that the answer can be used as an origin unchanged.
  ObjectMethod(attachment.Value(), operation_SetOrigin, Arguments(HostWord(&dot)));
  Box bounds{};
  ObjectMethod(attachment.Value(), operation_BoundsBox, Arguments(HostWord(&bounds)));
  EXPECT_EQ(bounds.right, 300 * P - 512);
  EXPECT_EQ(bounds.bottom, 200 * P - 512);
  Viewable_Unlink(container);
  Viewable_Unlink(attachment);
}

// What the zoom was asked: its boxes, and whether the view was lit then.
struct Zoom {
  Box from, to;
  bool lit;
};
std::vector<Zoom> gZooms;
// The routine below has no captures, so the view whose highlight it reads is a global.
RAMReference gReturning;

TEST_F(DraggingTest, AReturningViewIsLitWhileTheSceneZoomsDownToItAndUnlitAfter) {
  NativeCodeTable::RegisterSystemRoutine(SystemCode(43630), [](ArgumentWord from, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    // The first box arrives in the receiver's word and the second as the first argument, both as
    // addresses. They are copied at once, as is the highlight, because the state at the moment of
    // the zoom is what counts.
    gZooms.push_back({*reinterpret_cast<const Box*>(uintptr_t(from)), *reinterpret_cast<const Box*>(uintptr_t(a.words[0])),
                      Viewable_Highlighted(gReturning)});
    return 0;
  });
  IntrinsicList().SetEntry(kZoomBoxToBoxIntrinsic.Value(), TransitionVector{SystemCode(43630), 0});
  const RAMReference scene = PlaceView(screen, {0, 0, 480, 300});
  iCurrentScene = scene;
  gReturning = PlaceView(scene, {100, 100, 140, 120});
  gZooms.clear();
  ObjectMethod(gReturning.Value(), operation_Returning);
  ASSERT_EQ(gZooms.size(), 1u);
  EXPECT_EQ(gZooms[0].from, (Box{0, 0, 480 * P, 300 * P}));
  EXPECT_EQ(gZooms[0].to, (Box{100 * P, 100 * P, 140 * P, 120 * P}));
  EXPECT_TRUE(gZooms[0].lit);
  EXPECT_FALSE(Viewable_Highlighted(gReturning));
  // The fixture's destructor leaves iCurrentScene alone, so it is cleared here before the scene
  // goes.
  iCurrentScene = gReturning = nilObject;
  Viewable_Unlink(scene);
}

}  // namespace

namespace {

// What lies on a locked card stays there and what may not lie there is not
// put there: a view on a locked card that may not lie on one is not dragged
// off, and nothing on it is stretched (a honk and the offer to unlock); one
// dropped onto such a card, by a drag or as a copy a window drops, is
// announced as refused and hopped into the tote bag; a view that may lie on
// a locked card, or a card that is not locked, changes nothing.

// A view that tells whether it may lie on a locked card (its one word of
// its own) and records its hop into the tote bag and its stretching.
constexpr ClassNumber kPlacedViewClass{2344};
constexpr CodeWord kMayLie = SystemCode(43654), kHop = SystemCode(43655), kStretch = SystemCode(43656);
// Byte offset of the view's extra word. The constructor sets it; NewPlaced writes through it and
// the routine for kMayLie reads through it.
uint32_t gMayLieOffset = 0;

// Adds a card that can be locked and views that record what is done to them. The base constructor
// runs first, so the touch, classes and screen are ready when this one starts, and the recorder
// entered here replaces the base's honk routine. Events are therefore read from fakes::Record, not
// from gEvents.
class LockedCardDragTest : public DraggingTest {
 protected:
  LockedCardDragTest() {
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kMayLie, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), gMayLieOffset);
    });
    R::RegisterSystemRoutine(kHop, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // Notes the hop and moves nothing, so the view is still linked afterwards and the tests can
      // unlink it.
      fakes::Record().push_back("hopped to the tote bag");
      return 0;
    });
    R::RegisterSystemRoutine(kStretch, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // Replaces the tracking alone. operation_StretchPress is inherited, so the decision whether
      // to stretch is still the real one.
      fakes::Record().push_back("stretched");
      return 0;
    });
    world.classes.DefineClass(
        kPlacedViewClass,
        {.precedence = {uint16_t(kViewableClass.Value()), 1},
         .operations = SortedEntries({NativeEntry(operation_CanPlaceOnLockedCard.Value(), kMayLie),
                                      NativeEntry(operation_HopToToteBag.Value(), kHop),
                                      NativeEntry(operation_StretchTrack.Value(), kStretch)})});
    // One word more than a view. It comes after the inherited fields, at byte kViewWords * 4, so
    // writing it touches nothing that a view uses.
    world.SetFixedWords(kPlacedViewClass, kViewWords + 1);
    gMayLieOffset = kViewWords * 4;
    // The recorder takes the honks from here on.
    fakes::EnterFakeRecorder(world);
    fakes::EnterFakePlaces(world, kViewWords);
    iCardIsLocked = fakes::NewFakeAnnouncement("card is locked");
    iConfirmationWindowPassBoolean = fakes::NewFakeConfirmation();
    iEditReceivedMailPrompt = NewView();
    iYesNoNames = NewView();
    fakes::NamePlace(iEditReceivedMailPrompt, "the unlock prompt");
    fakes::NamePlace(iYesNoNames, "yes/no");
    card_ = PlaceView(screen, {100, 50, 400, 300}, fakes::kFakeCardClass);
    // What the card holds: a view a drop may land on.
    WriteWordField(card_, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(card_) | view_flags::kCanContain);
    fakes::NamePlace(card_, "the card");
  }
  ~LockedCardDragTest() override {
    // Runs before the base destructor, which clears the base's own indexicals.
    for (RAMReference* r : {&iCardIsLocked, &iConfirmationWindowPassBoolean, &iEditReceivedMailPrompt, &iYesNoNames})
      *r = nilObject;
  }

  static RAMReference NewPlaced(RAMReference superview, Box pixels, bool mayLie) {
    const RAMReference view = PlaceView(superview, pixels, kPlacedViewClass);
    // Set after the view was placed, so the answer is reliable from the time this returns, not
    // during the placing.
    WriteWordField(view, gMayLieOffset, mayLie ? 1 : 0);
    return view;
  }

  RAMReference card_;
};

TEST_F(LockedCardDragTest, AViewDroppedOutOfAWindowOntoALockedCardWhereItMayNotLieIsSentToTheToteBag) {
  struct Case {
    const char* what;
    bool onCard;
    bool locked;
    bool mayLie;
    std::vector<std::string> record;
  };
  const std::vector<std::string> refused = {"announced card is locked", "hopped to the tote bag"};
  const Case cases[] = {
      {"on a locked card, may not lie there", true, true, false, refused},
      {"on a locked card, may lie there", true, true, true, {}},
      {"on a card that is not locked", true, false, false, {}},
      {"on no card", false, true, false, {}},
  };
  for (const Case& c : cases) {
    // One card serves all the cases, so the lock is set each time, whatever the last case left.
    fakes::SetLocked(card_, c.locked);
    const RAMReference view = NewPlaced(c.onCard ? card_ : screen, {150, 100, 170, 120}, c.mayLie);
    fakes::ClearRecord();
    // The view already lies where it was dropped; the message tells it so after the fact. No pen
    // is involved, which leaves the card's lock and the view's own answer to decide.
    ObjectMethod(view.Value(), operation_DroppedFromWindow, Arguments(screen.Value()));
    EXPECT_EQ(fakes::Record(), c.record) << c.what;
    Viewable_Unlink(view);
  }
}

TEST_F(LockedCardDragTest, AViewOnALockedCardIsNotDraggedOffUnlessItMayLieThereOrTheCardIsUnlocked) {
  struct Case {
    const char* what;
    bool locked;
    bool mayLie;
    bool moved;
    std::vector<std::string> record;
  };
  const Case cases[] = {
      {"locked, may not lie there", true, false, false,
       {"honk", "asked the unlock prompt to SetLocked(0) on the card with yes/no"}},
      {"locked, may lie there", true, true, true, {}},
      {"not locked", false, false, true, {}},
  };
  for (const Case& c : cases) {
    fakes::SetLocked(card_, c.locked);
    const RAMReference view = NewPlaced(card_, {150, 100, 170, 120}, c.mayLie);
    fakes::ClearRecord();
    // The pen moves 40 pixels right and 40 down, all within the card. A move that is allowed turns
    // (150, 100) into (190, 140); a refused one leaves the box as it was.
    const RAMReference dragged = Drag(view, {{160, 110}, {200, 150}, {200, 150}});
    // The answer is the view in the refused case as well, so it can't be used to tell whether the
    // view moved.
    EXPECT_EQ(dragged, view) << c.what;
    EXPECT_EQ(fakes::Record(), c.record) << c.what;
    EXPECT_EQ(PixelBox(view), c.moved ? (Box{190, 140, 210, 160}) : (Box{150, 100, 170, 120})) << c.what;
    EXPECT_TRUE(fakes::Locked(card_) == c.locked) << c.what << ": the card is unlocked only when the user says so";
    EXPECT_TRUE(iCurrentDragObject.IsNil() && iOriginalDragContainer.IsNil()) << c.what;
    Viewable_Unlink(view);
  }
}

TEST_F(LockedCardDragTest, AViewDraggedOntoALockedCardWhereItMayNotLieIsAnnouncedAndSentToTheToteBag) {
  struct Case {
    const char* what;
    bool locked;
    bool mayLie;
    bool refused;
  };
  const Case cases[] = {
      {"locked, may not lie there", true, false, true},
      {"locked, may lie there", true, true, false},
      {"not locked", false, false, false},
  };
  for (const Case& c : cases) {
    fakes::SetLocked(card_, c.locked);
    const RAMReference view = NewPlaced(screen, {20, 20, 40, 40}, c.mayLie);
    fakes::ClearRecord();
    // From the open screen to (200, 150), which lies on the card. The view starts outside, so the
    // lock can't stop the drag from beginning and matters at the drop alone.
    Drag(view, {{30, 30}, {200, 150}, {200, 150}});
    const std::vector<std::string>& record = fakes::Record();
    // Counted and not compared as a whole, so other entries that a drag may leave in the record do
    // not matter.
    EXPECT_EQ(std::count(record.begin(), record.end(), "announced card is locked"), c.refused ? 1 : 0) << c.what;
    EXPECT_EQ(std::count(record.begin(), record.end(), "hopped to the tote bag"), c.refused ? 1 : 0) << c.what;
    // For a refused view the superview is not checked, since the hop is noted here and not carried
    // out.
    if (!c.refused) {
      EXPECT_EQ(Viewable_Superview(view), card_) << c.what << ": dropped on the card";
    }
    EXPECT_TRUE(iCurrentDragObject.IsNil() && iOriginalDragContainer.IsNil()) << c.what;
    Viewable_Unlink(view);
  }
}

TEST_F(LockedCardDragTest, NothingOnALockedCardIsStretchedButTheUserIsOfferedToUnlockIt) {
  const std::vector<std::string> offered = {"honk", "asked the unlock prompt to SetLocked(0) on the card with yes/no"};
  for (bool locked : {true, false}) {
    fakes::SetLocked(card_, locked);
    // The view may lie on a locked card and, by the next line, can stretch. The honk can therefore
    // come from neither of those: the lock alone holds back the stretching, and permission to lie
    // there does not lift it.
    const RAMReference view = NewPlaced(card_, {150, 100, 170, 120}, true);
    ObjectMethod(view.Value(), operation_SetCanStretch, Arguments(1));
    fakes::ClearRecord();
    ObjectMethod(view.Value(), operation_StretchPress, Arguments(input_.Value()));
    EXPECT_EQ(fakes::Record(), locked ? offered : std::vector<std::string>{"stretched"}) << locked;
    Viewable_Unlink(view);
  }
}

}  // namespace
