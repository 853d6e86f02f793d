// The screen on a cluster world: its content and opaque box, the scene
// bounds with bars along the edges, closing the windows, the snapshot of
// the current scene, the count of redraws, the view class's start-up, and
// the repair of the tree after packages changed. Windows, scenes and
// snapshots are small fixture classes under the numbers of their
// subsystem.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "ViewSystem/ViewFramework/Screen.h"
#include "ViewSystem/Fakes/FakeRecorder.h"
#include "ViewSystem/Fakes/FakeWindows.h"
#include "ViewWorld.h"

#define TAVEL_GENERATED_HEADER "Screen.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "SystemNumbers.h"

namespace {

// Boxes and dots are in 256ths of a pixel; the tables below that are written in pixels are
// multiplied by this before use.
constexpr int32_t P = 256;

// The windows are the fakes' (Disappear takes one off the screen); a
// stubborn window stays on the screen when it is closed.
constexpr CodeWord kCurrentCard = SystemCode(4152), kDisplayedContact = SystemCode(4153),
                   kSetDestination = SystemCode(4154), kDestinationScene = SystemCode(4155),
                   kRefreshImage = SystemCode(4156);
constexpr ClassNumber kStubbornWindowClass{1505}, kSnapshotClass{1506};
// The scenes' fixture classes keep a word for the card or contact and the
// byte of the snapshot flag.
constexpr uint32_t kSceneWords = 14;
// Byte 52 begins the last of the 14 words, 13 * 4, so the target fills bytes 52 to 55. A further
// field behind it would need a larger kSceneWords.
constexpr uint32_t kSceneTargetOffset = 52;

// The native routines below are plain functions without access to the fixture, so they leave their
// results in globals, which the constructor resets for each test.
uint32_t gStayed = 0, gRefreshed = 0;
RAMReference gDestination;

// Takes the place of Disappear on the stubborn window: it counts the call and leaves the window in
// the screen's subview list.
ArgumentWord Stays(ArgumentWord, const ArgumentWords&, uint32_t) {
  ++gStayed;
  return 0;
}
// Serves both CurrentCard and DisplayedContact, since the two scene classes keep their target at
// the same offset.
ArgumentWord SceneTarget(ArgumentWord s, const ArgumentWords&, uint32_t) {
  return ReadWordField(RAMReference(uint32_t(s)), kSceneTargetOffset);
}
ArgumentWord SetDestination(ArgumentWord, const ArgumentWords& a, uint32_t) {
  gDestination = RAMReference(uint32_t(a.words[0]));
  return 0;
}
// Answers nil, so a snapshot made in these tests already has no scene as its destination.
ArgumentWord DestinationScene(ArgumentWord, const ArgumentWords&, uint32_t) { return 0; }
ArgumentWord RefreshImage(ArgumentWord, const ArgumentWords&, uint32_t) {
  ++gRefreshed;
  return 0;
}

class ScreenTest : public ViewWorld, public ::testing::Test {
 protected:
  ScreenTest() {
    // The first pair spells out its type so that the bare braces after it can take the same one.
    // Each code registered here is what a NativeEntry below names for its operation.
    for (auto [code, routine] : {std::pair{kCurrentCard, &SceneTarget}, {kDisplayedContact, &SceneTarget},
                                 {kSetDestination, &SetDestination}, {kDestinationScene, &DestinationScene},
                                 {kRefreshImage, &RefreshImage}})
      NativeCodeTable::RegisterSystemRoutine(code, routine);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4158), &Stays);
    const uint16_t view = uint16_t(kViewableClass.Value());
    fakes::EnterFakeRecorder(world);
    fakes::EnterFakeWindows(world, kViewWords);
    // Derives from the window class, so CloseAllWindows takes it for a window, but its own
    // Disappear overrides the fake one and it is never unlinked.
    world.classes.DefineClass(kStubbornWindowClass,
                              {.precedence = {uint16_t(kWindowClass.Value()), view, 1},
                               .operations = {NativeEntry(operation_Disappear.Value(), SystemCode(4158))}});
    world.classes.DefineClass(kSceneViewClass, {.precedence = {view, 1},
                                                .operations = {NativeEntry(operation_RefreshImage.Value(), kRefreshImage)}});
    // A stack scene answers CurrentCard and a name-cards scene DisplayedContact. Neither fixture
    // class defines the other's operation, so the snapshot test also shows that each scene is
    // asked its own question.
    world.classes.DefineClass(kStackSceneClass,
                              {.precedence = {uint16_t(kSceneViewClass.Value()), view, 1},
                               .operations = {NativeEntry(operation_CurrentCard.Value(), kCurrentCard)}});
    world.classes.DefineClass(kNameCardsSceneClass,
                              {.precedence = {uint16_t(kSceneViewClass.Value()), view, 1},
                               .operations = {NativeEntry(operation_DisplayedContact.Value(), kDisplayedContact)}});
    world.classes.DefineClass(kSnapshotClass,
                              {.precedence = {view, 1},
                               .operations = {NativeEntry(operation_SetDestination.Value(), kSetDestination),
                                              NativeEntry(operation_DestinationScene.Value(), kDestinationScene)}});
    for (ClassNumber c : {kStubbornWindowClass, kSnapshotClass})
      world.SetFixedWords(c, kViewWords);
    // The scene classes need more room than a plain view, because the target word and the snapshot
    // flag are written straight into their fields.
    for (ClassNumber c : {kSceneViewClass, kStackSceneClass, kNameCardsSceneClass}) world.SetFixedWords(c, kSceneWords);
    // Centred on the display, as the system image's.
    screen = NewView(kScreenClass, nilObject, {240 * P, 160 * P});
    SetSize(screen, {480 * P, 320 * P});
    iScreen = screen;
    // Making and sizing the screen may leave dirty boxes, and several tests look at the first
    // entry or the number of entries.
    ClearDirtyBoxes();
    gStayed = gRefreshed = 0;
    gDestination = nilObject;
  }
  // The lists matter most here: while they are set, MakeValid behaves as it does during a repair,
  // and that must not carry over into the next test.
  ~ScreenTest() override {
    iMakeActiveList = gMightBeOffscreenList = nilObject;
    iSmallSnapshot = iCantMakeSnapshot = iCheckingSundryViewables = nilObject;
    iCurrentScene = nilObject;
  }

  // Makes a view under the screen, or under the given superview, and sets its content box from
  // pixels. The box is set after the view has its superview, so it is placed in relation to the
  // tree it is in.
  RAMReference At(Box pixels, ClassNumber viewClass = kViewableClass, RAMReference superview = nilObject) {
    RAMReference view = NewView(viewClass, superview.IsNil() ? screen : superview);
    Box box{pixels.left * P, pixels.top * P, pixels.right * P, pixels.bottom * P};
    ObjectMethod(view.Value(), operation_SetContentBox, Arguments(HostWord(&box)));
    return view;
  }
  static uint32_t Flags(RAMReference view) { return Viewable_ViewFlags(view); }
  // Writes the flag word directly, past the view's own operations, so that a test can set up flags
  // that disagree with the tree.
  static void SetFlags(RAMReference view, uint32_t flags) {
    WriteWordField(view, _Viewable_viewFlags_fixedOffset_, flags);
  }
  static Box SceneBoundsOf(RAMReference screen) { return BoxOf(screen, operation_SceneBounds); }
};

TEST_F(ScreenTest, TheContentBoxIsAtTheOriginWhereverTheScreenIsAndOpaqueAllOver) {
  EXPECT_EQ(ContentBox(screen), (Box{0, 0, 480 * P, 320 * P}));
  // This screen has no superview and its origin is far from its middle, yet its box must still
  // start at (0, 0).
  const RAMReference elsewhere = NewView(kScreenClass, nilObject, {1000 * P, 7 * P});
  SetSize(elsewhere, {100 * P, 50 * P});
  EXPECT_EQ(ContentBox(elsewhere), (Box{0, 0, 100 * P, 50 * P}));
  // Moving the screen moves its subviews, not its own boxes.
  const RAMReference inside = At({10, 10, 20, 20});
  ASSERT_EQ(ContentBox(inside), (Box{10 * P, 10 * P, 20 * P, 20 * P}));
  // From (240, 160) to (250, 165) is a move of 10 pixels right and 5 down, so the subview at 10,
  // 10, 20, 20 is found at 20, 15, 30, 25 while the screen's own box stays put.
  Dot moved{250 * P, 165 * P};
  ObjectMethod(screen.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&moved)));
  EXPECT_EQ(ContentBox(screen), (Box{0, 0, 480 * P, 320 * P}));
  EXPECT_EQ(OpaqueBox(screen), ContentBox(screen));
  EXPECT_EQ(ContentBox(inside), (Box{20 * P, 15 * P, 30 * P, 25 * P}));
  EXPECT_EQ(OpaqueBox(screen), ContentBox(screen));
  // The panel's answers.
  EXPECT_EQ(ObjectMethod(screen.Value(), operation_CanMove), 0u);
  EXPECT_EQ(ObjectMethod(screen.Value(), operation_CanBringToFront), 0u);
  EXPECT_EQ(ObjectMethod(screen.Value(), operation_CanShowLabel), 0u);
  EXPECT_EQ(ObjectMethod(screen.Value(), operation_CanAccept, Arguments(0u, 0u)), 1u);
  EXPECT_EQ(ObjectMethod(screen.Value(), operation_CanAcceptCoupon, Arguments(0u, 0u)), 0u);
}

TEST_F(ScreenTest, SceneBoundsAreTheContentBoxLessTheBarsAlongItsEdges) {
  // A view counts as a bar when it lies along an edge. The one from row 290 to 320 brings the
  // bottom up to 290 and the one from 0 to 20 brings the top down to 20, while the window from 100
  // to 200 touches no edge and takes nothing away.
  const struct {
    const char* what;
    std::vector<Box> subviews;  // in pixels
    Box expected;
  } cases[] = {
      {"no subviews", {}, {0, 0, 480, 320}},
      {"bars along the bottom and the top", {{0, 290, 480, 320}, {0, 0, 480, 20}}, {0, 20, 480, 290}},
      {"and a window floating in the middle", {{0, 290, 480, 320}, {0, 0, 480, 20}, {100, 100, 200, 200}},
       {0, 20, 480, 290}},
      {"a bar along the left", {{0, 0, 30, 320}}, {30, 0, 480, 320}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    while (Viewable_Count(screen) != 0) Viewable_Unlink(Viewable_At(screen, 1));
    for (const Box& b : c.subviews) At(b);
    // A scene covering the screen is not a bar.
    At({0, 0, 480, 320}, kSceneViewClass);
    // Linking the subviews may dirty parts of the screen. Emptied here, the table's first entry
    // must come from the recomputing.
    ClearDirtyBoxes();
    Send(screen, operation_RecomputeSceneBounds);
    EXPECT_EQ(SceneBoundsOf(screen), (Box{c.expected.left * P, c.expected.top * P, c.expected.right * P,
                                          c.expected.bottom * P}));
    EXPECT_EQ(DirtyBoxAt(0), (DirtyEntry{0, 0, 0, {0, 0, 480 * P, 320 * P}})) << "the whole screen is dirty";
  }
}

// The list is laid out as plain view, window, persistent window, window, so a walk that loses its
// place when a window unlinks itself would miss the second one or close the wrong view.
TEST_F(ScreenTest, CloseAllWindowsClosesEveryWindowButThePersistentOnesAndSaysWhetherItClosedOne) {
  const RAMReference plain = At({0, 0, 10, 10});
  const RAMReference first = At({10, 10, 50, 50}, kWindowClass);
  const RAMReference kept = At({20, 20, 60, 60}, kWindowClass);
  fakes::SetPersistentWindow(kept, true);
  const RAMReference second = At({30, 30, 70, 70}, kWindowClass);
  EXPECT_EQ(ObjectMethod(screen.Value(), operation_CloseAllWindows) & 0xFF, 1u);
  EXPECT_EQ(fakes::RecordCount("disappeared"), 2u);
  EXPECT_TRUE(Viewable_Superview(first).IsNil());
  EXPECT_TRUE(Viewable_Superview(second).IsNil());
  // What remains keeps its order, and positions count from 1: the plain view, then the persistent
  // window.
  EXPECT_EQ(Viewable_Count(screen), 2u);
  EXPECT_EQ(Viewable_At(screen, 1), plain);
  EXPECT_EQ(Viewable_At(screen, 2), kept);
  EXPECT_EQ(ObjectMethod(screen.Value(), operation_CloseAllWindows) & 0xFF, 0u) << "none left to close";

  // A window that stays on the screen when it is closed is passed over, not
  // closed again and again.
  At({0, 0, 5, 5}, kStubbornWindowClass);
  // The record is cleared so that the count below covers the stubborn window's round alone.
  fakes::ClearRecord();
  // The answer is still true: a window was asked to close, although it is still on the screen. The
  // count of one shows that the search moved past it and did not start over on the same window.
  EXPECT_EQ(ObjectMethod(screen.Value(), operation_CloseAllWindows) & 0xFF, 1u);
  EXPECT_EQ(gStayed, 1u);
  EXPECT_EQ(fakes::RecordCount("disappeared"), 0u);
}

TEST_F(ScreenTest, MakeSnapshotRefusesWithoutTheScenesFlagAndOtherwisePutsACopyInThePlace) {
  iCantMakeSnapshot = fakes::NewFakeAnnouncement("can't make snapshot");
  // The small snapshot is the pattern to copy from. It is made outside the scene, and the test
  // checks below that the pattern itself is not the one handed out.
  iSmallSnapshot = NewView(kSnapshotClass);
  SetSize(iSmallSnapshot, {20 * P, 20 * P});
  // A stack scene showing a card: the snapshot goes on the card and
  // leads to it.
  const RAMReference scene = At({0, 0, 480, 320}, kStackSceneClass);
  const RAMReference card = At({0, 20, 480, 300}, kViewableClass, scene);
  // The card is both a subview of the scene and the target that CurrentCard answers, so one object
  // is checked as the place and as the destination.
  WriteWordField(scene, kSceneTargetOffset, card.Value());
  iCurrentScene = scene;
  // The refusal is audible and visible, a honk and then the announcement, and the answer is nil.
  EXPECT_TRUE(RAMReference(uint32_t(ObjectMethod(screen.Value(), operation_MakeSnapshot))).IsNil());
  EXPECT_EQ(fakes::Record(), (std::vector<std::string>{"honk", "announced can't make snapshot"}))
      << "refused: the scene's flag is clear";

  WriteByteField(scene, kSceneSnapshotFlagOffset, kSceneSnapshotFlag);
  // Cleared once the scene and card are in place, so that the one entry counted below is from the
  // new snapshot's showing.
  ClearDirtyBoxes();
  const RAMReference snap(uint32_t(ObjectMethod(screen.Value(), operation_MakeSnapshot)));
  ASSERT_FALSE(snap.IsNil());
  EXPECT_NE(snap, iSmallSnapshot) << "a copy";
  EXPECT_EQ(Viewable_Superview(snap), card);
  EXPECT_EQ(gDestination, card);
  // In this fixture the routine is bound to the scene classes, so the count says that a scene was
  // told to refresh its image once.
  EXPECT_EQ(gRefreshed, 1u);
  EXPECT_EQ(Origin(snap), (Dot{240 * P, 160 * P})) << "in the middle of the screen";
  EXPECT_EQ(NumDirtyBoxes(), 1u) << "only its own show";
  EXPECT_EQ(DirtyBoxAt(0).show, 1u);

  // A name-cards scene: the contact is the destination, the scene the place.
  const RAMReference names = At({0, 0, 480, 320}, kNameCardsSceneClass);
  // The contact is made without being put on the screen. The snapshot therefore cannot sit on its
  // destination, as it does with a card, and goes on the scene.
  const RAMReference contact = NewView(kViewableClass);
  WriteWordField(names, kSceneTargetOffset, contact.Value());
  WriteByteField(names, kSceneSnapshotFlagOffset, kSceneSnapshotFlag);
  iCurrentScene = names;
  const RAMReference other(uint32_t(ObjectMethod(screen.Value(), operation_MakeSnapshot)));
  ASSERT_FALSE(other.IsNil());
  EXPECT_EQ(Viewable_Superview(other), names);
  EXPECT_EQ(gDestination, contact);
}

TEST_F(ScreenTest, RedrawCountGrowsByOneARedrawNow) {
  // A redraw works from the buffer to the screen and takes the semaphore, so these must exist
  // before the first RedrawNow.
  screenCanvas = NewMapOf(480, 320, 2);
  bufferCanvas = NewMapOf(480, 320, 2);
  SetRedrawNowSemaphore(NewSemaphore(1));
  EXPECT_EQ(Screen_RedrawCount(screen), 0u);
  for (uint32_t n = 1; n <= 3; ++n) {
    // Rounds 1 and 3 add no view and round 2 does, so the count is shown to follow the calls and
    // not the drawing.
    if (n == 2) At({0, 0, 10, 10});  // with something to draw or without
    Intrinsic(intrinsic_RedrawNow);
    EXPECT_EQ(Screen_RedrawCount(screen), n);
  }
  // The fixture's destructor does not drop the two maps, so the test does it itself.
  screenCanvas = bufferCanvas = nilObject;
}

TEST_F(ScreenTest, ReinitializeClassEmptiesTheCachesMakesTheSemaphoreOnceAndDirtiesTheWholeScreen) {
  const RAMReference view = At({0, 0, 10, 10});
  // Asking for the border box fills its cache entry. The check after it makes sure there is
  // something to empty, or the later check would pass without proving anything.
  BorderBox(view);
  ASSERT_TRUE(BorderBoxIsCached(view));
  // Starts from an empty box, so the full-screen box found afterwards must have come from the
  // start-up.
  SetScreenDirtyBox(Box{});
  Viewable_ReinitializeClass();
  EXPECT_FALSE(BorderBoxIsCached(view));
  const RAMReference semaphore = RedrawNowSemaphore();
  ASSERT_FALSE(semaphore.IsNil());
  EXPECT_TRUE(Object_Implements(semaphore, ClassNumber(6)));
  EXPECT_EQ(ScreenDirtyBox(), (Box{0, 0, 480 * P, 320 * P}));
  Viewable_ReinitializeClass();
  EXPECT_EQ(RedrawNowSemaphore(), semaphore) << "made once";
}

TEST_F(ScreenTest, TheRepairLeavesTheOnScreenFlagExactlyOnTheViewsInTheScreensTree) {
  // With both lists in place MakeValid works as part of a repair: it puts off decisions about the
  // on-screen flag and leaves them to MakeActive, which is sent once the whole tree has been made
  // valid.
  iMakeActiveList = ObjectList_NewNonOwningList();
  gMightBeOffscreenList = ObjectList_NewNonOwningList();
  const RAMReference shown = At({0, 0, 10, 10});
  const RAMReference inner = At({0, 0, 5, 5}, kViewableClass, shown);
  const RAMReference left = NewView(kViewableClass);
  const RAMReference highlighted = At({20, 20, 30, 30});
  // Sets the on-screen flag on two views in the tree and one outside it, plus the bits 0x08 and
  // 0x10, which MakeValid is expected to clear.
  for (RAMReference v : {shown, inner, left}) SetFlags(v, Flags(v) | view_flags::kOnScreen | 0x18);
  // This view is in the tree without the flag, so the repair has to add the flag as well as remove
  // it.
  SetFlags(inner, Flags(inner) & ~view_flags::kOnScreen);  // in doubt the other way
  SetFlags(highlighted, Flags(highlighted) | view_flags::kHighlighted);
  ClearDebugLog();
  // The screen is sent MakeValid last on purpose: it must still come first in the active list,
  // ahead of the highlighted view that was entered before it.
  for (RAMReference v : {left, shown, inner, highlighted, screen}) Send(v, operation_MakeValid);
  // The message is expected in simulator builds and must be absent from others, hence the
  // comparison with the build constant.
  EXPECT_EQ(DebugLogContains(std::string(DebugObjectName(highlighted).text) +
                             " was still highlighted at MakeValid time, will unhighlight"),
            kSimulatorBuild);
  for (RAMReference v : {shown, left}) {
    EXPECT_EQ(Flags(v) & 0x18, 0u);
    EXPECT_NE(Flags(v) & view_flags::kOnScreen, 0u) << "kept while the repair runs";
  }
  ASSERT_EQ(ObjectList_At(iMakeActiveList, 1), screen) << "the screen first";
  EXPECT_EQ(ObjectList_At(iMakeActiveList, 2), highlighted);
  // The count is asked for again on each turn, so entries added while the list is worked through
  // would be reached too.
  for (uint32_t i = 1; i <= uint32_t(ObjectMethod(iMakeActiveList.Value(), kCountOperation)); ++i)
    Send(ObjectList_At(iMakeActiveList, i), operation_MakeActive);
  for (RAMReference v : {screen, shown, inner, highlighted})
    EXPECT_NE(Flags(v) & view_flags::kOnScreen, 0u) << "in the tree";
  EXPECT_EQ(Flags(left) & view_flags::kOnScreen, 0u) << "left the tree";
  EXPECT_EQ(Flags(highlighted) & view_flags::kHighlighted, 0u);
  // The list of doubtful views is gone once they are settled, and from then on MakeValid no longer
  // puts the decision off.
  EXPECT_TRUE(gMightBeOffscreenList.IsNil());

  // Outside a repair a view off the screen loses the flag at once, and its
  // list keeps only views that name it as their superview.
  SetFlags(left, Flags(left) | view_flags::kOnScreen);
  const RAMReference child = NewView(kViewableClass, left);
  // Written straight into the field, so that the child names one superview while the list of
  // another still holds it. After MakeValid on the list's owner, the child must name that owner
  // again.
  WriteReferenceField(child, _Viewable_superview_fixedOffset_, shown);
  Send(left, operation_MakeValid);
  EXPECT_EQ(Flags(left) & view_flags::kOnScreen, 0u);
  EXPECT_EQ(Viewable_Superview(child), left);
}

TEST_F(ScreenTest, MakeValidDropsSubviewListElementsThatAreNoViews) {
  const RAMReference container = At({0, 0, 100, 100});
  const RAMReference a = At({0, 0, 10, 10}, kViewableClass, container);
  const RAMReference b = At({0, 0, 10, 10}, kViewableClass, container);
  // The middle element is replaced by an object that is no view.
  const RAMReference stranger = ObjectList_NewNonOwningList();
  // References are 4 bytes each, so offset 4 is the second element, where b stood. Storing there
  // directly goes round the checks a normal insertion could make.
  Board::Store32(Object_PeekExtraList(container) + 4, stranger.Value());
  // The subview cache could still hold the list from before the store, so it is emptied and
  // MakeValid has to read the changed element.
  ClearSubviewCache();
  Send(container, operation_MakeValid);
  EXPECT_EQ(Viewable_Count(container), 1u);
  EXPECT_EQ(Viewable_At(container, 1), a);
  (void)b;
}

// The storeroom's suggestion maker stands in as a recorder of what it is
// offered: the object, the purge handler and the device.
std::vector<std::array<uint32_t, 3>> gOffers;
// Keeps the three argument words of each call in order, so the test can compare both what was
// offered and in which sequence.
ArgumentWord RecordOffer(ArgumentWord, const ArgumentWords& a, uint32_t) {
  gOffers.push_back({uint32_t(a.words[0]), uint32_t(a.words[1]), uint32_t(a.words[2])});
  return 0;
}

// A callback for the cluster walk: it appends the object's number to the vector passed as the
// untyped pointer and answers 0, with which the walk goes on to the next object.
uint32_t CollectObject(RAMReference object, void* objects) {
  static_cast<std::vector<uint32_t>*>(objects)->push_back(object.Value());
  return 0;
}

TEST_F(ScreenTest, TheSearchForSuggestionsOffersEveryObjectOfTheActivePackagesOfTheInternalMemoryOnly) {
  NativeCodeTable::RegisterSystemRoutine(SystemCode(4159), &RecordOffer);
  world.classes.DefineClass(
      kPurgeableSubviewsClass,
      {.precedence = {1}, .classOperations = {NativeEntry(operation_AddPurgeableContents.Value(), SystemCode(4159))}});
  // The system's package: a block cluster whose class is a package cluster.
  constexpr ClassNumber kSystemPackageClass{1508};
  world.classes.DefineClass(kSystemPackageClass, {.precedence = {kPackageClusterClass.Value(), kBlockClusterClass.Value(), 1}});
  world.SetFixedWords(kSystemPackageClass, BlockClusterFields::size / 4);
  const RAMReference package = world.NewCluster();
  std::vector<uint32_t> made;
  for (int i = 0; i < 3; ++i) {
    const RAMReference object = world.AddObject(package, 0, kViewableClass);
    // The mark is taken off by hand for an object added straight to the cluster. The check after
    // the walk confirms that each of the three is listed.
    CommonHeader::OfData(Locator::Of(object).BlockPointer()).SetIncomplete(false);
    made.push_back(object.Value());
  }
  std::vector<uint32_t> everything;
  // The expected list comes from the walk itself and not from the three objects made, since the
  // cluster may hold others, and those must be offered as well.
  BlockCluster_Each(package, &CollectObject, &everything);
  Object_SetClassNumber(package, kSystemPackageClass);
  for (uint32_t object : made) ASSERT_NE(std::count(everything.begin(), everything.end(), object), 0);

  // Saves the two globals when it is constructed and puts them back in its destructor. An ASSERT
  // that fails returns from the test at once, and the destructor still runs then.
  struct Restore {
    RAMReference system = systemCluster, memory = iInternalMemory;
    ~Restore() { systemCluster = system, iInternalMemory = memory; }
  } restore;
  systemCluster = package;
  iInternalMemory = NewView(kViewableClass);
  const RAMReference card = NewView(kViewableClass), handler = NewView(kViewableClass);
  // Offers are made when the device is nil or the internal memory and the flag is clear. Another
  // object as the device, or a set flag, must produce none at all.
  const struct {
    RAMReference device;
    bool flag;
    bool offered;
  } cases[] = {{nilObject, false, true}, {iInternalMemory, false, true}, {card, false, false}, {nilObject, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "device " << c.device.Value() << ", flag " << c.flag);
    gOffers.clear();
    ObjectMethod(screen.Value(), operation_SearchForSuggestions,
                 Arguments(handler.Value(), c.device.Value(), uint32_t(c.flag)));
    if (!c.offered) {
      EXPECT_TRUE(gOffers.empty());
      continue;
    }
    // One offer for each object, in the order of the walk, with the handler and the device passed
    // through unchanged, nil included.
    ASSERT_EQ(gOffers.size(), everything.size());
    for (size_t i = 0; i < everything.size(); ++i)
      EXPECT_EQ(gOffers[i], (std::array<uint32_t, 3>{everything[i], handler.Value(), c.device.Value()}));
  }
}

// The checking text is a fixture class whose CopyText answers the copy the
// test names.
RAMReference gTextCopy;
ArgumentWord CopyOfText(ArgumentWord, const ArgumentWords&, uint32_t) { return gTextCopy.Value(); }

TEST_F(ScreenTest, TheSearchStatusIsACopyOfTheCheckingTextOrNil) {
  // Asked before the checking text is set, so the operation must answer nil without sending
  // CopyText.
  EXPECT_EQ(ObjectMethod(screen.Value(), operation_SuggestionSearchStatus, Arguments(0u)), 0) << "no text bound";
  NativeCodeTable::RegisterSystemRoutine(SystemCode(4160), &CopyOfText);
  constexpr ClassNumber kCheckingTextClass{1509};
  world.classes.DefineClass(kCheckingTextClass,
                            {.precedence = {1}, .operations = {NativeEntry(operation_CopyText.Value(), SystemCode(4160))}});
  world.SetFixedWords(kCheckingTextClass, 1);
  // The 4 bytes match the single fixed word given to the class just above.
  iCheckingSundryViewables = world.classes.World().NewObject(kCheckingTextClass, 4);
  gTextCopy = NewView(kViewableClass);
  // The view bound as the copy is a different object from the text, so this equality shows that
  // the answer is what CopyText returned and not the text itself.
  EXPECT_EQ(ObjectMethod(screen.Value(), operation_SuggestionSearchStatus, Arguments(1u)), ArgumentWord(gTextCopy.Value()));
}

}  // namespace
