// The view tree on a cluster world: the subview list in the extra list, the
// subview-index cache, moves between containers with the about-to-show and
// about-to-hide walks, and a view's defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ExtraListFormat.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectFlags.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// The fixed words of a view: its fields end with the sound.
constexpr uint32_t kViewWords = _Viewable_sound_fixedOffset_ / 4 + 1;

// A view that notes what it is told, and one whose AboutToHide does what the
// test asks of it.
constexpr ClassNumber kNotingViewClass{1500};
constexpr CodeWord kNoteShow = SystemCode(4120), kNoteHide = SystemCode(4121), kNoteChangedContents = SystemCode(4122),
                   kNoteChangedContainers = SystemCode(4123);

struct Told {
  std::vector<std::string> calls;
  std::vector<RAMReference> shown, hidden;
  // Run inside the next AboutToHide, then cleared.
  void (*onHide)(RAMReference view) = nullptr;
  void (*onShow)(RAMReference view) = nullptr;
};
Told* gTold = nullptr;

ArgumentWord NoteShow(ArgumentWord s, const ArgumentWords&, uint32_t) {
  gTold->shown.push_back(RAMReference(uint32_t(s)));
  gTold->calls.push_back("AboutToShow");
  if (gTold->onShow) gTold->onShow(RAMReference(uint32_t(s)));
  return 0;
}
ArgumentWord NoteHide(ArgumentWord s, const ArgumentWords&, uint32_t) {
  gTold->hidden.push_back(RAMReference(uint32_t(s)));
  gTold->calls.push_back("AboutToHide");
  if (auto hide = gTold->onHide) {
    gTold->onHide = nullptr;
    hide(RAMReference(uint32_t(s)));
  }
  return 0;
}
ArgumentWord NoteChangedContents(ArgumentWord, const ArgumentWords& a, uint32_t) {
  gTold->calls.push_back(uint32_t(a.words[1]) ? "ChangedContents added" : "ChangedContents left");
  return 0;
}
ArgumentWord NoteChangedContainers(ArgumentWord, const ArgumentWords& a, uint32_t) {
  gTold->calls.push_back(uint32_t(a.words[1]) ? "ChangedContainers in" : "ChangedContainers out");
  return 0;
}

class ViewTreeTest : public ::testing::Test {
 protected:
  ViewTreeTest() {
    gTold = &told;
    EnterViewableRoutines();
    NativeCodeTable::RegisterSystemRoutine(kNoteShow, NoteShow);
    NativeCodeTable::RegisterSystemRoutine(kNoteHide, NoteHide);
    NativeCodeTable::RegisterSystemRoutine(kNoteChangedContents, NoteChangedContents);
    NativeCodeTable::RegisterSystemRoutine(kNoteChangedContainers, NoteChangedContainers);
    std::vector<MethodEntry> view;
    for (const SystemMethod& m : ViewableOperations()) view.push_back(m.Entry());
    std::sort(view.begin(), view.end(), [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    world.classes.DefineClass(kViewableClass, {.precedence = {1}, .operations = view});
    world.classes.DefineClass(kNotingViewClass,
                              {.precedence = {kViewableClass.Value(), 1},
                               .operations = {NativeEntry(operation_ChangedContainers.Value(), kNoteChangedContainers),
                                              NativeEntry(operation_AboutToHide.Value(), kNoteHide),
                                              NativeEntry(operation_ChangedContents.Value(), kNoteChangedContents),
                                              NativeEntry(operation_AboutToShow.Value(), kNoteShow)}});
    world.SetFixedWords(kViewableClass, kViewWords);
    world.SetFixedWords(kNotingViewClass, kViewWords);
    world.SetFixedWords(kObjectListClass, 0);
    gCurrentCluster = transientCluster = world.NewCluster();
    ClearSubviewCache();
    ResetRedrawEngine();
    ClearDebugLog();
    dontDrawLevel = 0;
    screen = NewView();
    iScreen = screen;
  }
  ~ViewTreeTest() override {
    iScreen = nilObject;
    ClearSubviewCache();
    ResetRedrawEngine();
    gTold = nullptr;
  }

  static RAMReference NewView(ClassNumber viewClass = kViewableClass, RAMReference superview = nilObject,
                              Dot origin = {0, 0}, RAMReference near = transientCluster) {
    NewViewableParameters parameters{superview.Value(), origin};
    return Object_NewNear(viewClass, near, HostWord(&parameters));
  }
  static RAMReference Noting(RAMReference superview = nilObject) { return NewView(kNotingViewClass, superview); }
  static uint32_t Count(RAMReference view) { return uint32_t(ObjectMethod(view.Value(), operation_Count)); }
  static RAMReference At(RAMReference view, uint32_t index) {
    return RAMReference(uint32_t(ObjectMethod(view.Value(), operation_At, Arguments(index))));
  }
  static uint32_t Search(RAMReference view, RAMReference subview) {
    return uint32_t(ObjectMethod(view.Value(), operation_Search, Arguments(subview.Value())));
  }
  static void SwitchAt(RAMReference view, RAMReference into, uint32_t position) {
    ObjectMethod(view.Value(), operation_SwitchContainerAt, Arguments(into.Value(), position, 0u));
  }
  static void Switch(RAMReference view, RAMReference into) {
    ObjectMethod(view.Value(), operation_SwitchContainer, Arguments(into.Value()));
  }
  static bool OnScreenFlag(RAMReference view) { return (Viewable_ViewFlags(view) & view_flags::kOnScreen) != 0; }
  // A view with `count` subviews, backmost first.
  static std::vector<RAMReference> Fill(RAMReference view, uint32_t count) {
    std::vector<RAMReference> subviews;
    for (uint32_t i = 0; i < count; ++i) subviews.push_back(NewView(kViewableClass, view));
    return subviews;
  }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  Told told;
  RAMReference screen;
};

TEST_F(ViewTreeTest, InitGivesTheDefaultFlagsAndColoursAndPlacesTheView) {
  const RAMReference container = NewView();
  const RAMReference view = NewView(kViewableClass, container, Dot{256, -512});
  EXPECT_EQ(Viewable_ViewFlags(view), 0x50001200u);
  EXPECT_EQ(ReadWordField(view, _Viewable_color_fixedOffset_), 0xFFFFFFFFu);
  EXPECT_EQ(ReadWordField(view, _Viewable_altColor_fixedOffset_), 0xFF000000u);
  EXPECT_EQ(int32_t(ReadWordField(view, _Viewable_relativeOrigin_h_fixedOffset_)), 256);
  EXPECT_EQ(int32_t(ReadWordField(view, _Viewable_relativeOrigin_v_fixedOffset_)), -512);
  EXPECT_EQ(Viewable_Superview(view), container);
  EXPECT_EQ(At(container, 1), view);
  // The getters of the defaults.
  struct Flag {
    OperationNumber getter;
    bool set;
  };
  for (const Flag& f : {Flag{operation_CanMove, true}, Flag{operation_Visible, true}, Flag{operation_CanCopy, true},
                        Flag{operation_CanDelete, true}, Flag{operation_CanStretch, false},
                        Flag{operation_Disabled, false}, Flag{operation_ShowLabel, false}}) {
    SCOPED_TRACE(f.getter.Value());
    EXPECT_EQ(ObjectMethod(view.Value(), f.getter) != 0, f.set);
  }
}

// A superview field that holds a well-formed reference to memory that is
// not there (a damaged image) is no superview: highlighting the view and
// asking for its superview read nothing through it.
TEST_F(ViewTreeTest, ASuperviewFieldReferringToNoMemoryIsNoSuperview) {
  const RAMReference view = NewView();
  const uint32_t nowhere = 0x7FF00004;  // usable in form, its locator in no window
  ASSERT_TRUE(IsUsableReference(nowhere));
  ASSERT_FALSE(IsReadableReference(nowhere));
  WriteWordField(view, _Viewable_superview_fixedOffset_, nowhere);
  EXPECT_TRUE(Viewable_Superview(view).IsNil());
  Viewable_SetHighlighted(view, true);
  EXPECT_TRUE(Viewable_Highlighted(view));
}

// At and the positions a subview can be added at, on views of 0 to 3
// subviews; the extra list is a list of strong object words while it has
// subviews, and ExtraSizeUsedBySuperclasses is 4 × Count.
TEST_F(ViewTreeTest, AtAndAddingAtAPositionFollowTheTable) {
  struct Case {
    uint32_t count;
    uint32_t position;  // of the added view; kFrontmostPosition appends
    uint32_t expectedIndex;  // 0: not added
  };
  const Case cases[] = {
      {0, kFrontmostPosition, 1}, {0, 1, 1}, {0, 2, 0}, {0, 0, 0},     {3, kFrontmostPosition, 4},
      {3, 4, 4},                  {3, 5, 0}, {3, 1, 1}, {3, 2, 2},     {3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " subviews, position " + std::to_string(c.position));
    const RAMReference container = NewView();
    const std::vector<RAMReference> old = Fill(container, c.count);
    EXPECT_EQ(At(container, 0), nilObject);
    EXPECT_EQ(At(container, c.count + 1), nilObject);
    const RAMReference added = NewView();
    SwitchAt(added, container, c.position);
    const uint32_t count = c.count + (c.expectedIndex != 0 ? 1 : 0);
    ASSERT_EQ(Count(container), count);
    EXPECT_EQ(Viewable_Superview(added), c.expectedIndex != 0 ? container : nilObject)
        << "a view its superview does not list never names it";
    if (c.expectedIndex != 0) {
      EXPECT_EQ(At(container, c.expectedIndex), added);
    }
    // The others keep their order around it.
    std::vector<RAMReference> expected = old;
    if (c.expectedIndex != 0) expected.insert(expected.begin() + (c.expectedIndex - 1), added);
    for (uint32_t i = 1; i <= count; ++i) EXPECT_EQ(At(container, i), expected[i - 1]) << "index " << i;
    EXPECT_EQ(ObjectMethod(container.Value(), operation_ExtraSizeUsedBySuperclasses), 4 * count);
    EXPECT_EQ(Object_InternalExtraIsList(container), count != 0);
    if (count != 0) {
      ObjectExtraListFormat format;
      Object_ExtraListFormat(container, format);
      EXPECT_EQ(format.numElements, count);
      EXPECT_EQ(format.wordsFormat, 13u);
    }
  }
}

TEST_F(ViewTreeTest, RemovingTheLastSubviewClearsTheListMark) {
  const RAMReference container = NewView();
  const std::vector<RAMReference> subviews = Fill(container, 2);
  ASSERT_TRUE(Object_InternalExtraIsList(container));
  ObjectMethod(subviews[0].Value(), operation_Unlink);
  EXPECT_TRUE(Object_InternalExtraIsList(container));
  EXPECT_EQ(At(container, 1), subviews[1]);
  ObjectMethod(subviews[1].Value(), operation_Unlink);
  EXPECT_FALSE(Object_InternalExtraIsList(container));
  EXPECT_EQ(Count(container), 0u);
  EXPECT_EQ(At(container, 1), nilObject);
  EXPECT_EQ(Object_ExtraSize(container), 0u);
}

// A bad position is reported in the debug build with the view's numbers.
TEST_F(ViewTreeTest, AddingBeyondTheListIsReported) {
  const RAMReference container = NewView();
  Fill(container, 2);
  const RAMReference view = NewView();
  SwitchAt(view, container, 4);
  const std::string name = DebugObjectName(container).text;
  EXPECT_EQ(DebugLogContains("tried to add subview 4 of " + name + ", but it only has 2 subviews"), kSimulatorBuild);
  SwitchAt(view, container, 0);
  EXPECT_EQ(DebugLogContains("tried to add subview 0 of " + name), kSimulatorBuild);
  EXPECT_EQ(Count(container), 2u);
  EXPECT_TRUE(Viewable_Superview(view).IsNil());
}

// A list whose format claims more elements than its bytes hold (a damaged
// image's view) takes no subview: moving the claimed elements up would
// copy far past the list.
TEST_F(ViewTreeTest, AListClaimingMoreElementsThanItHoldsTakesNoSubview) {
  const RAMReference container = NewView();
  const std::vector<RAMReference> subviews = Fill(container, 2);
  ObjectExtraListFormat format;
  Object_ExtraListFormat(container, format);
  format.numElements = ObjectExtraListFormat::numElementsMask;
  Object_SetExtraListFormat(container, format);
  ClearDebugLog();
  const RAMReference view = NewView();
  SwitchAt(view, container, kFrontmostPosition);
  EXPECT_EQ(Object_ExtraSize(container), 8u);
  EXPECT_TRUE(Viewable_Superview(view).IsNil());
  EXPECT_EQ(DebugLogContains("whose list claims 16777215 elements in 8 bytes"), kSimulatorBuild);
}

// Nor does such a list give up an element it does not hold: the repair
// after packages changed drops the elements that are no views, and the
// third one claimed here lies past the list's bytes.
TEST_F(ViewTreeTest, AListClaimingMoreElementsThanItHoldsRemovesNoneBeyondItsBytes) {
  const RAMReference container = NewView();
  const std::vector<RAMReference> subviews = Fill(container, 2);
  ObjectExtraListFormat format;
  Object_ExtraListFormat(container, format);
  format.numElements = 3;
  Object_SetExtraListFormat(container, format);
  ClearDebugLog();
  Viewable_MakeValid(container);
  EXPECT_EQ(Object_ExtraSize(container), 8u);
  EXPECT_EQ(DebugLogContains("tried to remove subview 3 of " + std::string(DebugObjectName(container).text) +
                             ", whose list holds only 8 bytes"),
            kSimulatorBuild);
}

// A count damaged far beyond the bytes is not walked element by element:
// only the first element past the list's data is tried.
TEST_F(ViewTreeTest, AFarDamagedCountTriesOnlyTheFirstElementPastTheBytes) {
  const RAMReference container = NewView();
  const std::vector<RAMReference> subviews = Fill(container, 2);
  ObjectExtraListFormat format;
  Object_ExtraListFormat(container, format);
  format.numElements = 1000000;
  Object_SetExtraListFormat(container, format);
  ClearDebugLog();
  Viewable_MakeValid(container);
  const std::string name = DebugObjectName(container).text;
  EXPECT_EQ(DebugLogContains("tried to remove subview 3 of " + name + ", whose list holds only 8 bytes"), kSimulatorBuild);
  EXPECT_FALSE(DebugLogContains("tried to remove subview 4 of " + name));
  EXPECT_FALSE(DebugLogContains("tried to remove subview 1000000 of " + name));
}

// After an insertion at 1 the cached entry of the old third subview says 4:
// Search finds it there from the cache, and At(4) answers it.
TEST_F(ViewTreeTest, TheIndexCacheFollowsAnInsertion) {
  const RAMReference container = NewView();
  const std::vector<RAMReference> subviews = Fill(container, 3);
  ASSERT_EQ(At(container, 3), subviews[2]);
  SwitchAt(NewView(), container, 1);
  bool found = false;
  for (uint32_t slot = 0; slot < kSubviewCacheSlots; ++slot) {
    const SubviewCacheEntry entry = SubviewCacheSlot(slot);
    if (entry.superview == container && entry.subview == subviews[2]) {
      EXPECT_EQ(entry.index, 4u);
      found = true;
    }
  }
  EXPECT_TRUE(found) << "the entry is kept, shifted";
  EXPECT_EQ(Search(container, subviews[2]), 4u);
  EXPECT_EQ(At(container, 4), subviews[2]);
  EXPECT_EQ(At(container, 2), subviews[0]);
  // The walk by index meets them in order.
  EXPECT_EQ(Viewable_Next(subviews[1]), subviews[2]);
  EXPECT_EQ(Viewable_Previous(subviews[0]), At(container, 1));
  EXPECT_EQ(Viewable_Next(subviews[2]), nilObject);
}

// A view destroyed with its container leaves no cache entry a reference
// used again could find, in the transient cluster or in another one.
TEST_F(ViewTreeTest, DestroyingAViewClearsItsCacheEntries) {
  for (RAMReference cluster : {transientCluster, world.NewCluster()}) {
    SCOPED_TRACE(cluster == transientCluster ? "transient" : "another cluster");
    const RAMReference container = NewView(kViewableClass, nilObject, {0, 0}, cluster);
    std::vector<RAMReference> subviews;
    for (int i = 0; i < 3; ++i) subviews.push_back(NewView(kViewableClass, container, {0, 0}, cluster));
    ASSERT_EQ(At(container, 1), subviews[0]);  // fills the cache for all three
    Object_Destroy(container);
    for (uint32_t slot = 0; slot < kSubviewCacheSlots; ++slot) {
      const SubviewCacheEntry entry = SubviewCacheSlot(slot);
      EXPECT_NE(entry.superview, container) << "slot " << slot;
      for (RAMReference subview : subviews) EXPECT_NE(entry.subview, subview) << "slot " << slot;
    }
  }
}

TEST_F(ViewTreeTest, SwitchingIntoTheCurrentSuperviewDoesNothing) {
  const RAMReference view = Noting(screen);
  for (RAMReference v : {screen, view}) {
    Dot size{2560, 2560};
    ObjectMethod(v.Value(), operation_SetContentSize, Arguments(HostWord(&size)));
  }
  told.calls.clear();
  ClearDirtyBoxes();
  Switch(view, screen);
  EXPECT_TRUE(told.calls.empty());
  EXPECT_EQ(NumDirtyBoxes(), 0u);
  EXPECT_EQ(Count(screen), 1u);
}

// Between two containers on the screen nothing arrives on or leaves it; the
// containers and the view are told of the move, in that order.
TEST_F(ViewTreeTest, AMoveBetweenContainersOnTheScreenSendsNoShowOrHide) {
  const RAMReference left = NewView(kViewableClass, screen), right = NewView(kViewableClass, screen);
  const RAMReference view = Noting(left);
  ASSERT_TRUE(OnScreenFlag(view));
  told.calls.clear();
  Switch(view, right);
  EXPECT_EQ(told.calls, (std::vector<std::string>{"ChangedContainers in"}));
  EXPECT_EQ(Viewable_Superview(view), right);
  EXPECT_EQ(Search(left, view), 0u);
  EXPECT_TRUE(OnScreenFlag(view));
}

// Arriving on the screen, the view and every descendant whose flag was clear
// are told, and the flag is set; leaving it, they are told they hide.
TEST_F(ViewTreeTest, ArrivingOnTheScreenTellsEveryDescendantWhoseFlagWasClear) {
  const RAMReference offScreen = NewView();
  const RAMReference view = Noting(offScreen);
  const RAMReference child = Noting(view), grandchild = Noting(child);
  // The grandchild's flag set already: it is not told again.
  WriteWordField(grandchild, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(grandchild) | view_flags::kOnScreen);
  told.shown.clear();
  Switch(view, screen);
  EXPECT_EQ(told.shown, (std::vector<RAMReference>{view, child}));
  for (RAMReference v : {view, child, grandchild}) EXPECT_TRUE(OnScreenFlag(v));
  EXPECT_TRUE(Viewable_OnScreen(grandchild));
  ObjectMethod(view.Value(), operation_Unlink);
  EXPECT_EQ(told.hidden, (std::vector<RAMReference>{view, child, grandchild}));
  for (RAMReference v : {view, child, grandchild}) EXPECT_FALSE(OnScreenFlag(v));
  EXPECT_FALSE(Viewable_OnScreen(child));
}

// A view hidden while another is being hidden turns the record into a list
// of both; it is one view again after, and nil at the end.
TEST_F(ViewTreeTest, TwoViewsHiddenAtOnceMakeTheRecordAList) {
  static RAMReference first, second;
  static bool listDuringSecond, bothNamed;
  first = Noting(screen);
  second = Noting(screen);
  listDuringSecond = bothNamed = false;
  told.onHide = [](RAMReference hiding) {
    // Inside first's AboutToHide: hide second too.
    EXPECT_EQ(hiding, first);
    EXPECT_FALSE(AboutToHideRecordIsList());
    gTold->onHide = [](RAMReference) {
      listDuringSecond = AboutToHideRecordIsList();
      bothNamed = IsAboutToHideObject(first) && IsAboutToHideObject(second);
    };
    ObjectMethod(second.Value(), operation_Unlink);
    EXPECT_FALSE(AboutToHideRecordIsList());
    EXPECT_EQ(AboutToHideRecord(), first);
  };
  ObjectMethod(first.Value(), operation_Unlink);
  EXPECT_TRUE(listDuringSecond);
  EXPECT_TRUE(bothNamed);
  EXPECT_TRUE(AboutToHideRecord().IsNil());
  EXPECT_FALSE(AboutToHideRecordIsList());
  EXPECT_EQ(Count(screen), 0u);
}

TEST_F(ViewTreeTest, AViewDestroyingItselfWhileHidingEndsTheMove) {
  const RAMReference other = NewView();
  const RAMReference view = Noting(screen);
  told.onHide = [](RAMReference hiding) { Object_Destroy(hiding); };
  told.calls.clear();
  Switch(view, other);
  EXPECT_FALSE(Object_HasObject(view.Value()));
  EXPECT_EQ(Count(other), 0u);
  EXPECT_EQ(Count(screen), 0u);
  // Its Finalize took it out of the tree; the move itself sends nothing more.
  EXPECT_EQ(told.calls, (std::vector<std::string>{"AboutToHide", "ChangedContainers out"}));
  EXPECT_TRUE(AboutToHideRecord().IsNil());
}

// An AboutToShow that changes the on-screen flag is reported by name.
TEST_F(ViewTreeTest, ChangingTheOnScreenFlagWhileTold) {
  const RAMReference view = Noting();
  told.onShow = [](RAMReference v) {
    WriteWordField(v, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(v) & ~view_flags::kOnScreen);
  };
  Switch(view, screen);
  EXPECT_EQ(DebugLogContains(std::string("onScreen bit changed by AboutToShow/Hide for ") + DebugObjectName(view).text),
            kSimulatorBuild);
}

// The walks visit every descendant depth first, a view before its own
// subviews, and stop at the first non-zero answer.
TEST_F(ViewTreeTest, EachSubviewWalksDepthFirst) {
  const RAMReference root = NewView();
  const std::vector<RAMReference> top = Fill(root, 2);
  const std::vector<RAMReference> under = Fill(top[0], 2);
  static std::vector<RAMReference> seen;
  seen.clear();
  auto note = [](RAMReference v, void*) -> uint32_t {
    seen.push_back(v);
    return 0;
  };
  EXPECT_EQ(Viewable_EachSubview(root, note, nullptr), 0u);
  EXPECT_EQ(seen, (std::vector<RAMReference>{top[0], under[0], under[1], top[1]}));
  seen.clear();
  auto stopAtSecond = [](RAMReference v, void*) -> uint32_t {
    seen.push_back(v);
    return seen.size() == 2 ? 7 : 0;
  };
  EXPECT_EQ(Viewable_EachSubview(root, stopAtSecond, nullptr), 7u);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_TRUE(Viewable_IsSubviewOf(under[1], root));
  EXPECT_FALSE(Viewable_IsSubviewOf(root, root));
  EXPECT_FALSE(Viewable_IsSubviewOf(top[1], top[0]));
}

}  // namespace

namespace {

// Each of width and height is taken into 12 to 1024 pixels, through the
// view's operation.
TEST_F(ViewTreeTest, ConstrainSizeKeepsEachSideBetweenTwelveAndTenTwentyFourPixels) {
  struct Case {
    Dot size;
    Dot constrained;
  };
  const Case cases[] = {
      {{1, 999999}, {3072, 262144}},
      {{3072, 262144}, {3072, 262144}},
      {{3071, 262145}, {3072, 262144}},
      {{-5000, 10000}, {3072, 10000}},
      {{200000, 0}, {200000, 3072}},
  };
  const RAMReference view = NewView();
  for (const Case& c : cases) {
    Dot size = c.size;
    ObjectMethod(view.Value(), operation_ConstrainSize, Arguments(&size));
    EXPECT_EQ(size.h, c.constrained.h) << c.size.h << ", " << c.size.v;
    EXPECT_EQ(size.v, c.constrained.v) << c.size.h << ", " << c.size.v;
  }
}

// The two mirrorings toggle one bit each; the quarter turns follow their
// table, and four turns the same way come back to the start.
TEST_F(ViewTreeTest, ChangeOrientationMirrorsAndTurns) {
  EnterViewableIntrinsics(IntrinsicList());
  auto change = [](uint32_t how, uint32_t orientation) {
    return uint32_t(Intrinsic(intrinsic_ChangeOrientation, how, Arguments(orientation)));
  };
  const uint32_t turn3[] = {4, 6, 5, 7, 3, 1, 2, 0};
  const uint32_t turn4[] = {7, 5, 6, 4, 0, 2, 1, 3};
  for (uint32_t o = 0; o < 8; ++o) {
    SCOPED_TRACE(o);
    EXPECT_EQ(change(1, o), o ^ 2);
    EXPECT_EQ(change(2, o), o ^ 1);
    EXPECT_EQ(change(3, o), turn3[o]);
    EXPECT_EQ(change(4, o), turn4[o]);
    EXPECT_EQ(change(4, change(3, o)), o) << "the two senses undo each other";
    EXPECT_EQ(change(3, change(3, change(3, change(3, o)))), o);
    EXPECT_EQ(change(0, o), o);
    EXPECT_EQ(change(5, o), o);
  }
}

}  // namespace
