// What lies on a locked card stays there and what may not lie there is not
// put there: a view on a locked card that may not lie on one is not dragged
// off, and nothing on it is stretched (a honk and the offer to unlock); one dropped onto such a card, by a
// drag or as a copy a window drops, is announced as refused and hopped into
// the tote bag; a view that may lie on a locked card, or a card that is not
// locked, changes nothing.
#include "ViewSystem/TextEditing/CardUnlockOffer.h"
#include "ViewSystem/ViewFramework/Dragging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "ViewSystem/Fakes/FakePlaces.h"
#include "ViewSystem/Fakes/FakeRecorder.h"
#include "ViewWorld.h"

#include "SystemNumbers.h"

namespace {

constexpr int32_t P = 256;
// Stands in for a pen: its operations play back the samples below instead of reading real input.
constexpr ClassNumber kScriptedTouchClass{2343};
// A view that tells whether it may lie on a locked card (its one word of
// its own) and records its hop into the tote bag.
constexpr ClassNumber kPlacedViewClass{2344};
constexpr CodeWord kDone = SystemCode(43650), kLatest = SystemCode(43651), kStart = SystemCode(43652),
                   kZero = SystemCode(43653), kMayLie = SystemCode(43654), kHop = SystemCode(43655),
                   kStretch = SystemCode(43656);

// One reading of the pen: where it is, in units, and whether it has been lifted by then.
struct Sample {
  Dot point;
  bool done;
};
std::vector<Sample> gSamples;
// The sample the pen is at. It moves on when the touch is asked whether it is done, not when its
// point is read.
size_t gAt = 0;
uint32_t gMayLieOffset = 0;

// The caller passes the address of a Dot as the first argument, and the point is written there;
// the returned word carries nothing.
ArgumentWord StoreDot(const ArgumentWords& a, const Dot& dot) {
  *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = dot;
  return 0;
}

// Returns the entries in ascending order of operation number, so the class definitions below may
// list them in any order.
std::vector<MethodEntry> SortedEntries(std::vector<MethodEntry> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const MethodEntry& x, const MethodEntry& y) { return x.Number() < y.Number(); });
  return entries;
}

class LockedCardDragTest : public ViewWorld, public ::testing::Test {
 protected:
  LockedCardDragTest() {
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kDone, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // Steps before answering and stops at the last sample. With three samples the first call
      // answers for the second and the next for the third, which is done; further calls repeat
      // that one. Drag has to fill the list first.
      if (gAt + 1 < gSamples.size()) ++gAt;
      return gSamples[gAt].done ? 1 : 0;
    });
    R::RegisterSystemRoutine(kLatest, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return StoreDot(a, gSamples[gAt].point);
    });
    R::RegisterSystemRoutine(kStart, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return StoreDot(a, gSamples.front().point);
    });
    // Serves both the start time and the input time, so the scripted touch never seems to take any
    // time.
    R::RegisterSystemRoutine(kZero, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; });
    R::RegisterSystemRoutine(kMayLie, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return ReadWordField(RAMReference(uint32_t(s)), gMayLieOffset);
    });
    R::RegisterSystemRoutine(kHop, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // Records the hop without moving the view, so these tests need neither a tote bag nor the
      // steps of a real hop.
      fakes::Record().push_back("hopped to the tote bag");
      return 0;
    });
    R::RegisterSystemRoutine(kStretch, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      fakes::Record().push_back("stretched");
      return 0;
    });
    world.classes.DefineClass(
        kScriptedTouchClass,
        {.precedence = {1},
         .operations = SortedEntries({NativeEntry(kDoneOperation.Value(), kDone),
                                      NativeEntry(kInputTimeOperation.Value(), kZero),
                                      NativeEntry(kStartTimeOperation.Value(), kZero),
                                      NativeEntry(kLatestPointOperation.Value(), kLatest),
                                      NativeEntry(kStartPointOperation.Value(), kStart)})});
    // The touch has no words of its own, because its state is kept in gSamples and gAt.
    world.SetFixedWords(kScriptedTouchClass, 0);
    world.classes.DefineClass(
        kPlacedViewClass,
        {.precedence = {uint16_t(kViewableClass.Value()), 1},
         .operations = SortedEntries({NativeEntry(operation_CanPlaceOnLockedCard.Value(), kMayLie),
                                      NativeEntry(operation_HopToToteBag.Value(), kHop),
                                      NativeEntry(operation_StretchTrack.Value(), kStretch)})});
    world.SetFixedWords(kPlacedViewClass, kViewWords + 1);
    // The byte offset of the extra word given to the class above: four bytes for each word of the
    // view before it.
    gMayLieOffset = kViewWords * 4;
    fakes::EnterFakeRecorder(world);
    fakes::EnterFakePlaces(world, kViewWords);
    UseScreenCanvases();
    CentreScreen();
    input_ = Object_NewNear(kScriptedTouchClass, transientCluster, 0);
    // The names given to the fakes here and below return in the recorded sentences, such as
    // "announced card is locked", so a changed name has to change in the expected records too.
    iCardIsLocked = fakes::NewFakeAnnouncement("card is locked");
    iConfirmationWindowPassBoolean = fakes::NewFakeConfirmation();
    iEditReceivedMailPrompt = NewView();
    iYesNoNames = NewView();
    fakes::NamePlace(iEditReceivedMailPrompt, "the unlock prompt");
    fakes::NamePlace(iYesNoNames, "yes/no");
    card_ = PlaceView(screen, {100, 50, 400, 300}, fakes::kFakeCardClass);
    // What the card holds: a view a drop may land on.
    ViewFlags(card_, Viewable_ViewFlags(card_) | view_flags::kCanContain);
    fakes::NamePlace(card_, "the card");
  }
  ~LockedCardDragTest() override {
    // Sets back what the constructor pointed at its fakes, so that none of them is left in place
    // after the test.
    for (RAMReference* r : {&iCardIsLocked, &iConfirmationWindowPassBoolean, &iEditReceivedMailPrompt, &iYesNoNames})
      *r = nilObject;
  }

  // Replaces the whole flags word; a caller that wants to add a flag has to combine it with the
  // present ones, as the constructor does.
  static void ViewFlags(RAMReference view, uint32_t flags) {
    WriteWordField(view, _Viewable_viewFlags_fixedOffset_, flags);
  }
  static RAMReference NewPlaced(RAMReference superview, Box pixels, bool mayLie) {
    const RAMReference view = PlaceView(superview, pixels, kPlacedViewClass);
    WriteWordField(view, gMayLieOffset, mayLie ? 1 : 0);
    return view;
  }
  // A move of the view through the points (pixels), the pen up at the last.
  RAMReference Drag(RAMReference view, std::vector<Dot> pixels) {
    gSamples.clear();
    gAt = 0;
    // Converts pixels to units and marks just the last point as done, so the pen stays down until
    // then.
    for (size_t i = 0; i < pixels.size(); ++i)
      gSamples.push_back({{pixels[i].h * P, pixels[i].v * P}, i + 1 == pixels.size()});
    return RAMReference(uint32_t(ObjectMethod(view.Value(), operation_DragTrack, Arguments(input_.Value(), 1, 0))));
  }
  static Box PixelBox(RAMReference view) {
    const Box b = ContentBox(view);
    // Back from units to pixels by whole division: 38400 / 256 gives 150, and a fraction of a
    // pixel is dropped.
    return {b.left / P, b.top / P, b.right / P, b.bottom / P};
  }

  RAMReference input_;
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
  // A refusal takes all three: a card under the view, the card locked, and a view that may not lie
  // there. Each later row changes one of them.
  const Case cases[] = {
      {"on a locked card, may not lie there", true, true, false, refused},
      {"on a locked card, may lie there", true, true, true, {}},
      {"on a card that is not locked", true, false, false, {}},
      {"on no card", false, true, false, {}},
  };
  for (const Case& c : cases) {
    fakes::SetLocked(card_, c.locked);
    // The box lies over the card in every row. In the last one the superview is the screen, so it
    // is the container that counts and not the position.
    const RAMReference view = NewPlaced(c.onCard ? card_ : screen, {150, 100, 170, 120}, c.mayLie);
    fakes::ClearRecord();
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
    // The pen takes the view at (160, 110), ten pixels in from its corner, and lifts at (200,
    // 150). That is 40 pixels each way, so a moved box goes from (150, 100) to (190, 140), still
    // on the card.
    const RAMReference dragged = Drag(view, {{160, 110}, {200, 150}, {200, 150}});
    EXPECT_EQ(dragged, view) << c.what;
    EXPECT_EQ(fakes::Record(), c.record) << c.what;
    EXPECT_EQ(PixelBox(view), c.moved ? (Box{190, 140, 210, 160}) : (Box{150, 100, 170, 120})) << c.what;
    EXPECT_TRUE(fakes::Locked(card_) == c.locked) << c.what << ": the card is unlocked only when the user says so";
    // Both must be nil again whether the drag was refused at the start or carried through.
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
    // Starts on the bare screen, left of the card's edge at 100, so the card is met first as the
    // place of the drop.
    const RAMReference view = NewPlaced(screen, {20, 20, 40, 40}, c.mayLie);
    fakes::ClearRecord();
    // Moves the view by (170, 120) to the box from (190, 140) to (210, 160), wholly inside the
    // card.
    Drag(view, {{30, 30}, {200, 150}, {200, 150}});
    const std::vector<std::string>& record = fakes::Record();
    // Counts the two entries instead of comparing the whole record, so anything else recorded
    // during the drag does not matter here.
    EXPECT_EQ(std::count(record.begin(), record.end(), "announced card is locked"), c.refused ? 1 : 0) << c.what;
    EXPECT_EQ(std::count(record.begin(), record.end(), "hopped to the tote bag"), c.refused ? 1 : 0) << c.what;
    if (!c.refused) {
      // Checked for accepted drops alone, since the recorded hop does not take a refused view
      // anywhere.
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
    // The view may lie on a locked card, which would let it be dragged; stretching must be refused
    // all the same.
    const RAMReference view = NewPlaced(card_, {150, 100, 170, 120}, true);
    ObjectMethod(view.Value(), operation_SetCanStretch, Arguments(1));
    fakes::ClearRecord();
    ObjectMethod(view.Value(), operation_StretchPress, Arguments(input_.Value()));
    // On the unlocked card the press reaches operation_StretchTrack, which records "stretched"; on
    // the locked one it ends with the honk and the offer.
    EXPECT_EQ(fakes::Record(), locked ? offered : std::vector<std::string>{"stretched"}) << locked;
    Viewable_Unlink(view);
  }
}

}  // namespace
