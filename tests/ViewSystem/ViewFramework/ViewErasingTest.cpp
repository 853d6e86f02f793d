// Erasing the subviews of a view (the frontmost erasable one, or all of
// them with one starburst), what is never erasable, the sounds, and the
// walk that hands the typing focus on.
#include "ViewSystem/ViewFramework/ViewErasing.h"

#include <gtest/gtest.h>

#include <set>

#include "BuildingBlocks/Graphics/Measurement.h"
#include "Input/AcceptsTyping.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Fakes/FakeRecorder.h"
#include "ViewSystem/Fakes/FakeStarburst.h"
#include "ViewSystem/ViewFramework/StarburstHighlight.h"
#include "Underpinnings/Packages/PackageRestart.h"
#include "ViewWorld.h"

namespace {

// The fixture puts its own routine in this intrinsic's entry, so a test holds the key down by
// setting gOptionKeyDown rather than by posting any input.
constexpr IntrinsicNumber kOptionKey{0x5b};
constexpr CodeWord kOptionKeyCode = SystemCode(16120), kAutoMoveCode = SystemCode(16121),
                   kEditableCode = SystemCode(16122);
constexpr ClassNumber kAutoMoveViewClass{1871}, kAcceptorViewClass{1872};
bool gOptionKeyDown = false;
// Holds the reference values of acceptors whose editable question is to be answered 0; a view not
// listed here is editable. The values mean nothing in another test's world, so the constructor
// empties the set.
std::set<uint32_t> gNotEditable;

// Gives each test a screen with real canvases and fake sounds and starburst that write lines to
// one shared record. Tests compare that record to learn what was played or flashed and in which
// order. The registered routines capture nothing, so what varies in their answers comes from the
// two globals above.
class ViewErasingTest : public ViewWorld, public ::testing::Test {
 protected:
  ViewErasingTest() {
    fakes::EnterFakeRecorder(world);
    fakes::EnterFakeStarburst(world);
    NativeCodeTable::RegisterSystemRoutine(
        kOptionKeyCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return gOptionKeyDown; });
    IntrinsicList().SetEntry(kOptionKey.Value(), TransitionVector{kOptionKeyCode, 0});
    NativeCodeTable::RegisterSystemRoutine(kAutoMoveCode,
                                           [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 1; });
    // The receiver's reference value is the key, so two views of the same class can answer
    // differently within one test.
    NativeCodeTable::RegisterSystemRoutine(kEditableCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gNotEditable.count(uint32_t(s)) ? 0 : 1;
    });
    const uint16_t view = uint16_t(kViewableClass.Value()), accepts = uint16_t(kAcceptsTypingClass.Value());
    world.classes.DefineClass(kAutoMoveViewClass, {.precedence = {view, 1},
                                                   .operations = {NativeEntry(operation_AutoMove.Value(), kAutoMoveCode)}});
    world.classes.DefineClass(kAcceptsTypingClass,
                              {.precedence = {1}, .operations = {NativeEntry(kEditableOperation.Value(), kEditableCode)}});
    // The precedence list names both the typing class and the view class, so an instance can be
    // placed like any view and also answers the editable question. The typing class adds no fixed
    // words, which is why the acceptor is declared with the same kViewWords as a plain view.
    world.classes.DefineClass(kAcceptorViewClass, {.precedence = {accepts, view, 1}});
    world.SetFixedWords(kAutoMoveViewClass, kViewWords);
    world.SetFixedWords(kAcceptsTypingClass, 0);
    world.SetFixedWords(kAcceptorViewClass, kViewWords);
    CentreScreen();
    UseScreenCanvases();
    iStarburst = fakes::NewFakeStarburst();
    iTrashSound = fakes::NewFakeSound("trash");
    iErrorSound = fakes::NewFakeSound("error");
    gOptionKeyDown = false;
    gNotEditable.clear();
    // Cleared last, so nothing recorded during the set-up can be taken for a result of the test.
    fakes::ClearRecord();
  }
  // The body runs before the ViewWorld base is destroyed, so the globals stop naming this world's
  // objects while that world still exists. Without this the next test would start with references
  // and redraw state from a world that is gone.
  ~ViewErasingTest() {
    iStarburst = iTrashSound = iErrorSound = nilObject;
    screenCanvas = bufferCanvas = dragBufferCanvas = nilObject;
    ResetRedrawEngine();
    SetCurrentTypingTarget(nilObject);
    gOptionKeyDown = false;
  }

  // The kinds of subview the tests put on the screen.
  enum class Kind { kPlain, kHidden, kAutoMove, kUndeletable, kUndeletableBelow };
  // Puts a view on the screen in front of those added earlier, with its box in pixels, and turns
  // off whatever the kind calls for. With kUndeletableBelow the view itself stays deletable and
  // only a small view inside it does not: for {60, 60, 90, 90} that inner view is at {61, 61, 63,
  // 63}.
  RAMReference Add(Kind kind, Box pixels) {
    const RAMReference v = PlaceView(screen, pixels, kind == Kind::kAutoMove ? kAutoMoveViewClass : kViewableClass);
    if (kind == Kind::kHidden) ObjectMethod(v.Value(), operation_SetVisible, Arguments(0));
    if (kind == Kind::kUndeletable) ObjectMethod(v.Value(), operation_SetCanDelete, Arguments(0));
    if (kind == Kind::kUndeletableBelow) {
      const RAMReference below = PlaceView(v, {pixels.left + 1, pixels.top + 1, pixels.left + 3, pixels.top + 3});
      ObjectMethod(below.Value(), operation_SetCanDelete, Arguments(0));
    }
    return v;
  }
  static bool Alive(RAMReference v) { return Object_HasObject(v.Value()); }
  void EraseRecent() { ObjectMethod(screen.Value(), operation_EraseRecent); }
  // Counts the lines that begin with the starburst text wherever the burst was, since rfind from
  // position 0 matches only at the start of a line. Each comparison adds 0 or 1.
  static size_t Bursts() {
    size_t n = 0;
    for (const std::string& line : fakes::Record()) n += line.rfind("starburst at ", 0) == 0;
    return n;
  }
};

// A view that is hidden, placed automatically, undeletable or holding an
// undeletable view is passed over: the plain view behind it is erased.
TEST_F(ViewErasingTest, EraseRecentRemovesTheFrontmostErasableSubviewOnly) {
  struct Case {
    const char* name;
    Kind front;
  };
  // In each round only the front view differs. The middle view is always plain and overlaps it, so
  // the middle one going and the front one staying shows that the front was skipped, not that the
  // search gave up.
  for (Case c : {Case{"hidden", Kind::kHidden}, Case{"placed automatically", Kind::kAutoMove},
                 Case{"undeletable", Kind::kUndeletable}, Case{"holding an undeletable view", Kind::kUndeletableBelow}}) {
    SCOPED_TRACE(c.name);
    const RAMReference back = Add(Kind::kPlain, {10, 10, 40, 40});
    const RAMReference middle = Add(Kind::kPlain, {50, 50, 80, 80});
    const RAMReference front = Add(c.front, {60, 60, 90, 90});
    fakes::ClearRecord();
    EraseRecent();
    EXPECT_TRUE(Alive(back));
    EXPECT_FALSE(Alive(middle));
    EXPECT_TRUE(Alive(front));
    // The middle view covers 50 to 80 on both axes, so its origin, the centre of its box, is at
    // 65, 65. Comparing the whole record also fixes the order, burst before sound, and rules out a
    // second burst or an error sound.
    EXPECT_EQ(fakes::Record(), (std::vector<std::string>{"starburst at 65, 65", "played trash"}))
        << "the erased view is flashed at its origin";
    EXPECT_TRUE(Viewable_Highlighted(middle) || !Alive(middle));
    while (Viewable_Count(screen) != 0) Object_Destroy(Viewable_At(screen, 1));
  }
}

// Erase takes every subview that may be deleted with all it holds, whatever
// else it is; destroying the subviews without that condition takes them all.
TEST_F(ViewErasingTest, EraseDestroysTheDeletableSubviewsAndDestroyingAllTakesEveryOne) {
  // The same six views are built for both operations, so the differing results come from the
  // delete condition alone and not from the arrangement.
  for (bool erase : {true, false}) {
    SCOPED_TRACE(erase ? "Erase" : "DestroySubviews(false)");
    const RAMReference plain = Add(Kind::kPlain, {10, 10, 40, 40});
    const RAMReference hidden = Add(Kind::kHidden, {20, 20, 50, 50});
    const RAMReference automatic = Add(Kind::kAutoMove, {30, 30, 60, 60});
    const RAMReference undeletable = Add(Kind::kUndeletable, {40, 40, 70, 70});
    const RAMReference holding = Add(Kind::kUndeletableBelow, {50, 50, 80, 80});
    const RAMReference front = Add(Kind::kPlain, {60, 60, 90, 90});
    fakes::ClearRecord();
    if (erase)
      ObjectMethod(screen.Value(), operation_Erase);
    else
      ObjectMethod(screen.Value(), operation_DestroySubviews, Arguments(0u));
    for (RAMReference gone : {plain, hidden, automatic, front}) EXPECT_FALSE(Alive(gone));
    // Erase keeps the undeletable view and also the one that merely holds an undeletable view,
    // since destroying the holder would take its contents along. Destroying without the condition
    // spares neither, so the count on the next line is 2 in one round and 0 in the other.
    for (RAMReference kept : {undeletable, holding}) EXPECT_EQ(Alive(kept), erase);
    EXPECT_EQ(Viewable_Count(screen), erase ? 2u : 0u);
    EXPECT_TRUE(fakes::Record().empty()) << "no sound and no starburst";
    while (Viewable_Count(screen) != 0) Object_Destroy(Viewable_At(screen, 1));
  }
  // Nothing to destroy is no error.
  ObjectMethod(screen.Value(), operation_Erase);
  EXPECT_EQ(Viewable_Count(screen), 0u);
}

// The two plain views span {10, 10, 130, 90}, whose centre is 70, 50. The automatic and
// undeletable views lie within that span and could not shift the centre, but the hidden one at
// {200, 200, 210, 210} would if it were counted.
TEST_F(ViewErasingTest, WithTheOptionKeyAllErasableSubviewsGoWithOneStarburstAtTheCentreOfTheirUnion) {
  const RAMReference a = Add(Kind::kPlain, {10, 10, 40, 40});
  const RAMReference hidden = Add(Kind::kHidden, {200, 200, 210, 210});
  const RAMReference b = Add(Kind::kPlain, {100, 50, 130, 90});
  const RAMReference automatic = Add(Kind::kAutoMove, {20, 20, 30, 30});
  const RAMReference undeletable = Add(Kind::kUndeletable, {40, 40, 50, 50});
  Box united{};
  // Asked before erasing, because the views that make up the union are gone afterwards.
  ObjectMethod(screen.Value(), operation_SubviewUnionBounds, Arguments(HostWord(&united)));
  const Dot centre{(united.left + united.right) >> 1, (united.top + united.bottom) >> 1};
  gOptionKeyDown = true;
  // Empties the list so that the boxes examined at the end come from the erasing and not from
  // placing the views.
  ClearDirtyBoxes();
  EraseRecent();
  EXPECT_FALSE(Alive(a));
  EXPECT_FALSE(Alive(b));
  for (RAMReference kept : {hidden, automatic, undeletable}) EXPECT_TRUE(Alive(kept));
  EXPECT_EQ(Bursts(), 1u);
  // The centre is in units of 256 to the pixel and the record is in whole pixels, hence the
  // division. The burst must also be the first line, ahead of the trash sound.
  EXPECT_EQ(fakes::Record().front(),
            "starburst at " + std::to_string(centre.h / 256) + ", " + std::to_string(centre.v / 256));
  EXPECT_EQ(fakes::RecordCount("played trash"), 1u);
  EXPECT_EQ(fakes::RecordCount("played error"), 0u);
  // The burst is taken away by the next redraw.
  const Box burst = StarburstBoxAt(centre);
  // One dirty box has to bound the whole burst; other boxes dirtied by the erased views themselves
  // may be in the list too and are ignored.
  bool dirtied = false;
  for (uint32_t i = 0; i < NumDirtyBoxes(); ++i) dirtied |= BoxBoundsBox(DirtyBoxAt(i).box, burst);
  EXPECT_TRUE(dirtied);
}

// Runs once with the option key up and once with it down, because the two ways of erasing must
// both end in the error sound when every subview is passed over.
TEST_F(ViewErasingTest, NothingErasablePlaysTheErrorSoundAndChangesNothing) {
  for (bool option : {false, true}) {
    SCOPED_TRACE(option ? "all" : "one");
    gOptionKeyDown = option;
    const std::vector<RAMReference> kept = {Add(Kind::kHidden, {10, 10, 20, 20}), Add(Kind::kAutoMove, {30, 30, 40, 40}),
                                            Add(Kind::kUndeletable, {50, 50, 60, 60})};
    fakes::ClearRecord();
    ClearDirtyBoxes();
    EraseRecent();
    for (RAMReference v : kept) {
      EXPECT_TRUE(Alive(v));
      // A view that was considered and then kept must not be left in its flashed state.
      EXPECT_FALSE(Viewable_Highlighted(v));
    }
    EXPECT_EQ(fakes::Record(), std::vector<std::string>{"played error"});
    EXPECT_EQ(NumDirtyBoxes(), 0u);
    while (Viewable_Count(screen) != 0) Object_Destroy(Viewable_At(screen, 1));
  }
}

// Subviews 1 to 4 of the screen, acceptors where the case says; the answer
// is the index of the subview found (0: nil).
TEST_F(ViewErasingTest, TheNextAcceptorIsBehindTheCurrentOneThenRoundFromTheFront) {
  struct Case {
    const char* name;
    std::vector<bool> acceptors;
    uint32_t current;
    uint32_t next;
  };
  // Subview 4 is the frontmost, and the search goes to lower numbers before wrapping. With 1 and 3
  // accepting and 3 current, it passes 2 and finds 1; with 1 current nothing is behind, so it
  // starts again at 4 and finds 3. A lone acceptor finds itself, and with no acceptor the current
  // view comes back although it does not accept typing.
  for (const Case& c : {Case{"the only acceptor current", {false, true, false, false}, 2, 2},
                        Case{"none current: the frontmost", {true, false, true, false}, 0, 3},
                        Case{"behind the current one", {true, false, true, false}, 3, 1},
                        Case{"round from the front", {true, false, true, false}, 1, 3},
                        Case{"no acceptor at all", {false, false, false, false}, 4, 4}}) {
    SCOPED_TRACE(c.name);
    std::vector<RAMReference> views;
    for (bool accepts : c.acceptors)
      views.push_back(PlaceView(screen, {10, 10, 20, 20}, accepts ? kAcceptorViewClass : kViewableClass));
    // The table counts subviews from 1 and the vector from 0, with 0 in the table standing for no
    // current view.
    const RAMReference current = c.current == 0 ? nilObject : views[c.current - 1];
    const RAMReference found = Viewable_FindNextSubviewAcceptingTyping(screen, current);
    EXPECT_EQ(found, c.next == 0 ? nilObject : views[c.next - 1]);
    for (RAMReference v : views) Object_Destroy(v);
  }
}

TEST_F(ViewErasingTest, ACurrentViewThatIsNoSubviewAnswersNilAndIsReported) {
  const RAMReference acceptor = PlaceView(screen, {10, 10, 20, 20}, kAcceptorViewClass);
  // This view is a subview of a subview of the screen, and accepts typing itself. The nil answer
  // therefore comes from its not being directly in the screen, not from a lack of acceptors.
  const RAMReference elsewhere = PlaceView(acceptor, {12, 12, 14, 14}, kAcceptorViewClass);
  ClearDebugLog();
  EXPECT_TRUE(Viewable_FindNextSubviewAcceptingTyping(screen, elsewhere).IsNil());
  EXPECT_EQ(DebugLogContains(std::string("can't find alleged subview ") + DebugObjectName(elsewhere).text +
                             " in view " + DebugObjectName(screen).text),
            kSimulatorBuild);
}

// The frontmost visible editable acceptor, searched depth first, takes the
// typing focus; a view that is none takes nothing.
TEST_F(ViewErasingTest, ActivatingForTypingPicksTheFrontmostVisibleEditableAcceptor) {
  // From the front the screen holds readOnly, hidden, holder and back. The first is not editable
  // and the second not visible; the holder accepts nothing itself but contains an acceptor, which
  // is reached before the search goes on to back.
  const RAMReference back = PlaceView(screen, {10, 10, 40, 40}, kAcceptorViewClass);
  const RAMReference holder = PlaceView(screen, {50, 50, 90, 90});
  const RAMReference inside = PlaceView(holder, {55, 55, 60, 60}, kAcceptorViewClass);
  const RAMReference hidden = PlaceView(screen, {100, 100, 110, 110}, kAcceptorViewClass);
  ObjectMethod(hidden.Value(), operation_SetVisible, Arguments(0));
  const RAMReference readOnly = PlaceView(screen, {120, 120, 130, 130}, kAcceptorViewClass);
  gNotEditable.insert(uint32_t(readOnly.Value()));
  SetCurrentTypingTarget(nilObject);
  EXPECT_TRUE(Viewable_ActivateForTyping(screen));
  // The typing target is compared as a direct ID, so the view's reference is converted first.
  EXPECT_EQ(CurrentTypingTarget(), Object_DirectID(inside));
  // Takes the inner acceptor along with its holder, which leaves back as the only candidate. The
  // target is then set to nil, so the next check cannot pass on the earlier answer.
  Object_Destroy(holder);
  SetCurrentTypingTarget(nilObject);
  EXPECT_TRUE(Viewable_ActivateForTyping(screen));
  EXPECT_EQ(CurrentTypingTarget(), Object_DirectID(back));
  SetCurrentTypingTarget(nilObject);
  // Here the search starts at the read-only view itself, which has no subviews to fall back on;
  // the target must stay nil as well as the answer being false.
  EXPECT_FALSE(Viewable_ActivateForTyping(readOnly));
  EXPECT_TRUE(CurrentTypingTarget().IsNil());
}

}  // namespace
