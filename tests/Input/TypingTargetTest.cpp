// Typing targets: switching the current target with its activation and
// deactivation, and the dispatch of a run of keys with the feedback for
// rejected keys.
#include "Input/AcceptsTyping.h"

#include <gtest/gtest.h>

#include <vector>

#include "InputWorld.h"
#include "Runtime/System/SystemServices.h"
#include "Typist.h"

namespace {

using namespace input_world;
using typist::BehaviourOf;
using typist::Event;
using Keys = std::vector<uint16_t>;

// The screen, windows and announcements typing reaches: a typist that also
// records the screen's choice of a target (it makes `choice` current), each
// Disappear and Announce, and answers OnScreen as told.
inline constexpr ClassNumber kViewClass{1387};
// A class that mixes in AcceptsTyping and overrides none of it.
inline constexpr ClassNumber kPlainTargetClass{1388};
// These codes continue after 5290 to 5294, which the typist class uses. They must stay distinct,
// because routines are registered by code and both sets are in use at once.
inline constexpr CodeWord kActivateForTypingCode = SystemCode(5295);
inline constexpr CodeWord kDisappearCode = SystemCode(5296);
inline constexpr CodeWord kAnnounceCode = SystemCode(5297);
inline constexpr CodeWord kHonkCode = SystemCode(5298);
inline constexpr CodeWord kRevealCode = SystemCode(5299);

// Lives outside the fixture because the routines registered below are lambdas without captures and
// can reach only globals. The fixture's constructor resets it for each test.
struct ViewRecords {
  RAMReference choice;
  uint32_t choices = 0, honks = 0, reveals = 0;
  std::vector<uint32_t> disappeared, announced;
};
ViewRecords views;

// Builds a world in which the screen, the two text windows and the no-target announcement are all
// recording views. Since the view class has the typist class first in its precedence, views also
// record keys and take their behaviour from typist::records.
class TypingTargetTest : public ::testing::Test, public InputWorld {
 protected:
  TypingTargetTest() {
    world.SetFixedWords(kClassWithInstancesClass, kClassObjectFixedSize / 4);
    world.SetFixedWords(typist::kTypistClass, 0);
    world.SetFixedWords(kViewClass, 0);
    world.SetFixedWords(kPlainTargetClass, 0);
    // Has to run before any behaviour is set, as it empties typist::records. The view class
    // defined next names the typist class, 1386, as a superclass.
    typist::InstallTypistClass();
    world.classes.DefineClass(kViewClass, {.precedence = {1386, 345, 1},
                                           .operations = {NativeEntry(0x38e, kActivateForTypingCode),
                                                          NativeEntry(0x3ed, kAnnounceCode),
                                                          NativeEntry(0x103a, kDisappearCode)}});
    world.classes.DefineClass(kPlainTargetClass, {.precedence = {345, 1}});
    // Stands in for the screen's choice. A nil `choice` is a valid answer and leaves no current
    // target.
    NativeCodeTable::RegisterSystemRoutine(kActivateForTypingCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++views.choices;
      SetCurrentTypingTarget(views.choice);
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kDisappearCode, [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      views.disappeared.push_back(uint32_t(self));
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kAnnounceCode, [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      views.announced.push_back(uint32_t(self));
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kHonkCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++views.honks;
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kRevealCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++views.reveals;
      return 0;
    });
    // Sends both intrinsics to the counting routines above, so feedback and revealing can be
    // checked as plain numbers.
    IntrinsicList().SetEntry(kTypingHonkIntrinsic.Value(), TransitionVector{kHonkCode, 0});
    IntrinsicList().SetEntry(kRevealActiveSelectionIntrinsic.Value(), TransitionVector{kRevealCode, 0});
    views = {};
    iScreen = NewView();
    BehaviourOf(iScreen).takes = 0;  // the screen itself takes no keys
    iTextSelectionWindow = NewView();
    iTextStyleWindow = NewView();
    iNoTypingTarget = NewView();
    // Exceptions are told apart by which object they are, so three objects of the same class are
    // enough for the two refusals and an unrelated failure.
    iCannotDeactivate = world.classes.World().NewObject(ClassNumber(600), 8);
    iCannotActivate = world.classes.World().NewObject(ClassNumber(600), 8);
    other = world.classes.World().NewObject(ClassNumber(600), 8);
  }
  // The records are global and hold references to objects of this world. This body runs before the
  // InputWorld base is destroyed, so they are dropped while the world still exists.
  ~TypingTargetTest() override { typist::records = {}; }

  static RAMReference NewView() { return Object_NewTransient(kViewClass, 0); }
  // Passes the address of the caller's keys with their count; the vector has to live until the
  // dispatch returns, which a temporary argument does.
  static void Type(const Keys& keys) {
    Intrinsic(kDispatchKeysIntrinsic, ArgumentWord(keys.data()), Arguments(uint32_t(keys.size())));
  }
  static void SetTarget(RAMReference target) { Intrinsic(kSetCurrentTypingTargetIntrinsic, target.Value()); }
  static RAMReference Current() { return RAMReference(uint32_t(Intrinsic(kCurrentTypingTargetIntrinsic))); }

  RAMReference other;  // an exception no switch catches
};

TEST_F(TypingTargetTest, SwitchingDeactivatesTheOldTargetAndActivatesTheNewOneUnlessItIsTheSame) {
  RAMReference a = typist::NewTypist(), b = typist::NewTypist();
  struct Case {
    const char* what;
    RAMReference from, to;
    std::vector<Event> events;
  };
  // Deactivate comes before Activate, and nil receives neither. Setting the same target again
  // sends nothing at all, so a target is not restarted by a repeated choice.
  const Case cases[] = {
      {"none to a", nilObject, a, {{'A', a.Value()}}},
      {"a to b", a, b, {{'D', a.Value()}, {'A', b.Value()}}},
      {"a to itself", a, a, {}},
      {"nil to nil", nilObject, nilObject, {}},
      {"a to none", a, nilObject, {{'D', a.Value()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written directly rather than through SetTarget, so that the starting target adds no events
    // of its own.
    iCurrentTypingTarget = c.from;
    typist::records.events.clear();
    SetTarget(c.to);
    EXPECT_EQ(typist::records.events, c.events);
    EXPECT_EQ(Current(), c.to);
  }
}

TEST_F(TypingTargetTest, OnlyTheTwoRefusalsAreCaughtWhileSwitching) {
  RAMReference old = typist::NewTypist(), next = typist::NewTypist();
  struct Case {
    const char* what;
    bool deactivateRaisesOther, activateRaisesOther;
    RAMReference deactivateRaises, activateRaises;
    std::vector<Event> events;
    RAMReference current;
    bool passesOn;
  };
  // The expected current target shows the order of the switch. It is already nil when Deactivate
  // runs and already the new target when Activate runs, which is what an unrelated exception
  // leaves behind. A caught refusal changes that: the old target is put back if it would not let
  // go, and nil is set if the new one would not take it.
  const Case cases[] = {
      {"the old target refuses to let go", false, false, iCannotDeactivate, nilObject, {{'D', old.Value()}}, old, false},
      {"the new target refuses to take it", false, false, nilObject, iCannotActivate,
       {{'D', old.Value()}, {'A', next.Value()}}, nilObject, false},
      {"another failure of Deactivate", true, false, nilObject, nilObject, {{'D', old.Value()}}, nilObject, true},
      {"another failure of Activate", false, true, nilObject, nilObject, {{'D', old.Value()}, {'A', next.Value()}},
       next, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both behaviours are assigned in each case, so nothing carries over from the one before; nil
    // means that the typist raises nothing.
    BehaviourOf(old).deactivateRaises = c.deactivateRaisesOther ? other : c.deactivateRaises;
    BehaviourOf(next).activateRaises = c.activateRaisesOther ? other : c.activateRaises;
    // The previous case may have left another target or none, so the old one is put back by hand.
    iCurrentTypingTarget = old;
    typist::records.events.clear();
    RAMReference raised = Try([&] { SetTarget(next); });
    EXPECT_EQ(raised, c.passesOn ? other : nilObject);
    EXPECT_EQ(typist::records.events, c.events);
    EXPECT_EQ(Current(), c.current);
  }
}

TEST_F(TypingTargetTest, ClearingTheTargetHidesTheSelectionAndStyleWindowsThatAreOnScreen) {
  for (bool onScreen : {true, false}) {
    SCOPED_TRACE(onScreen ? "on screen" : "off screen");
    views.disappeared.clear();
    // Only the selection window varies. The style window is on screen in both rounds, which shows
    // that the two are judged separately and hidden in this order.
    BehaviourOf(iTextSelectionWindow).onScreen = onScreen;
    BehaviourOf(iTextStyleWindow).onScreen = true;
    iCurrentTypingTarget = typist::NewTypist();
    SetTarget(nilObject);
    std::vector<uint32_t> expected;
    if (onScreen) expected.push_back(iTextSelectionWindow.Value());
    expected.push_back(iTextStyleWindow.Value());
    EXPECT_EQ(views.disappeared, expected);
  }
  views.disappeared.clear();
  iCurrentTypingTarget = typist::NewTypist();
  SetTarget(typist::NewTypist());
  EXPECT_TRUE(views.disappeared.empty()) << "a new target keeps them";
}

TEST_F(TypingTargetTest, RejectedKeysHonkThreeTimesThenAnnounceAndAnAcceptedKeyStartsAgain) {
  RAMReference refuser = typist::NewTypist();
  BehaviourOf(refuser).takes = 0;
  iCurrentTypingTarget = refuser;
  Type({'a', 'b', 'c', 'd', 'e'});
  // With takes at 0, every run is refused and loses its first key, so five keys make five runs.
  // Refusals one to three honk and refusals four and five announce, giving 3 honks, 2
  // announcements and a count of 5.
  EXPECT_EQ(typist::TypedRuns(), (std::vector<Keys>{{'a', 'b', 'c', 'd', 'e'}, {'b', 'c', 'd', 'e'}, {'c', 'd', 'e'},
                                                    {'d', 'e'}, {'e'}}))
      << "each rejected key is dropped and the rest goes on";
  EXPECT_EQ(views.honks, 3u);
  EXPECT_EQ(views.announced, (std::vector<uint32_t>{iNoTypingTarget.Value(), iNoTypingTarget.Value()}));
  EXPECT_EQ(gBadKeyCount, 5u);

  // An unset count means the typist takes the whole run, which brings the bad-key count back to 0.
  BehaviourOf(refuser).takes.reset();
  Type({'f'});
  EXPECT_EQ(gBadKeyCount, 0u);
  BehaviourOf(refuser).takes = 0;
  Type({'g'});
  EXPECT_EQ(views.honks, 4u) << "after an accepted key the next rejection honks again";
  EXPECT_EQ(views.announced.size(), 2u);
  // Three calls of Type make three reveals, although the first call alone handed out five runs.
  EXPECT_EQ(views.reveals, 3u) << "the selection is revealed after each run";
}

TEST_F(TypingTargetTest, ATargetThatIsGoneOrNotShownLetsTheScreenChooseBeforeTheKeysGo) {
  struct Case {
    const char* what;
    bool visible, onScreen, chooses;
    bool screenTakes;  // nothing chosen: the keys go to the screen
  };
  const Case cases[] = {
      {"shown", true, true, false, false},
      {"hidden", false, true, true, false},
      {"off screen", true, false, true, false},
      {"hidden, the screen chooses none", false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RAMReference shown = typist::NewTypist(), chosen = typist::NewTypist();
    // Either flag being false is enough to make the current target unfit, so the table turns them
    // off one at a time.
    BehaviourOf(shown).visible = c.visible;
    BehaviourOf(shown).onScreen = c.onScreen;
    views.choice = c.screenTakes ? nilObject : chosen;
    views.choices = 0;
    iCurrentTypingTarget = shown;
    typist::records.typed.clear();
    Type({'x'});
    EXPECT_EQ(views.choices, c.chooses ? 1u : 0u);
    ASSERT_EQ(typist::records.typed.size(), 1u);
    // The current target keeps the keys if it is shown; otherwise they go to the screen's choice,
    // or to the screen itself when it chose nothing.
    const RAMReference receiver = !c.chooses ? shown : c.screenTakes ? iScreen : chosen;
    EXPECT_EQ(typist::records.typed[0], (typist::Typed{receiver.Value(), {'x'}}));
  }
  views.choice = nilObject;
  views.choices = 0;
  iCurrentTypingTarget = nilObject;
  // The screen is set to take no keys, yet the run is recorded, because a typist notes the keys
  // before it answers how many it took.
  typist::records.typed.clear();
  Type({'y'});
  EXPECT_EQ(views.choices, 1u) << "with no target at all the screen chooses";
  EXPECT_EQ(typist::records.typed, (std::vector<typist::Typed>{{iScreen.Value(), {'y'}}}));
}

TEST_F(TypingTargetTest, KeysGoOnUntilAllAreTakenAndMoreThanGivenCountsAsAll) {
  struct Case {
    uint32_t takes;
    std::vector<Keys> runs;
  };
  // Taking 2 at a time leaves 5, 3 and then 1 key. In that last run the answer 2 exceeds the
  // single key given, as 9 does for the full run. Such an answer must end the dispatch: an
  // unsigned 5 - 9 would wrap to a huge remainder.
  const Case cases[] = {
      {2, {{'a', 'b', 'c', 'd', 'e'}, {'c', 'd', 'e'}, {'e'}}},
      {5, {{'a', 'b', 'c', 'd', 'e'}}},
      {9, {{'a', 'b', 'c', 'd', 'e'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.takes);
    RAMReference target = typist::NewTypist();
    BehaviourOf(target).takes = c.takes;
    iCurrentTypingTarget = target;
    typist::records.typed.clear();
    Type({'a', 'b', 'c', 'd', 'e'});
    EXPECT_EQ(typist::TypedRuns(), c.runs);
    EXPECT_EQ(views.honks, 0u);
  }
}

TEST_F(TypingTargetTest, RetypeSendsBackspaceAndTheKeyThenTheKeyAloneWhenNotBothWereTaken) {
  struct Case {
    uint32_t takes;
    std::vector<Keys> runs;
  };
  // An answer of 2 means both keys went in. With 1 or 0 the key is sent once more on its own and
  // the backspace is not repeated, whatever the second answer is.
  const Case cases[] = {
      {2, {{kBackspaceKey, 'q'}}},
      {1, {{kBackspaceKey, 'q'}, {'q'}}},
      {0, {{kBackspaceKey, 'q'}, {'q'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.takes);
    RAMReference target = typist::NewTypist();
    BehaviourOf(target).takes = c.takes;
    typist::records.typed.clear();
    // Goes straight to the object; the target is never made current here.
    Send(target, kRetypeOperation, Arguments(uint32_t('q')));
    EXPECT_EQ(typist::TypedRuns(), c.runs);
  }
}

TEST_F(TypingTargetTest, TheMixinsDefaults) {
  // A mixin has no instances of its own: a class that mixes it in answers
  // with its defaults.
  RAMReference mixin = Object_NewTransient(kPlainTargetClass, 0);
  ASSERT_FALSE(mixin.IsNil());
  const uint16_t key = 'k';
  EXPECT_EQ(Send(mixin, kTypeKeysOperation, Arguments(&key, 1)), 0u) << "accepts nothing";
  // The answer is a one-byte flag, so the upper bits are masked off.
  EXPECT_EQ(Send(mixin, kEditableOperation) & 0xFF, 1u);
  EXPECT_EQ(Send(mixin, kModeAlterationOperation), 0u);
  // Any object would do as the keyboard; the screen is simply one whose identity can be compared.
  iDefaultKeyboard = iScreen;
  EXPECT_EQ(Send(mixin, kDefaultKeyboardOperation), iScreen.Value());

  // Typists are used here because the typist class does not override these two operations, so the
  // mixin's own handling is what runs.
  RAMReference a = typist::NewTypist(), b = typist::NewTypist();
  Send(a, kAcceptTypingOperation);
  EXPECT_EQ(Current(), a);
  Send(b, kDoneTypingOperation);
  EXPECT_EQ(Current(), a) << "only the current target is done typing";
  Send(a, kDoneTypingOperation);
  EXPECT_EQ(Current(), nilObject);
}

}  // namespace

// The keyboard's typing path: the count a target takes is passed back (never
// more than was offered), a refusal or a missing target still consumes one
// key with its feedback, and no keys is no call at all.
TEST_F(TypingTargetTest, TypeKeysWithRejectionAnswersWhatWasConsumed) {
  // The variable hides the namespace of the same name, but `typist::` below still finds the
  // namespace, since lookup before `::` ignores variables.
  RAMReference typist = typist::NewTypist();
  const Keys keys{'a', 'b', 'c'};
  struct Case {
    const char* what;
    std::optional<uint32_t> takes;  // unset: all of them
    RAMReference target;
    uint32_t count, answer, honks, badKeys;
  };
  // A refusal answers 1, not 0, so a caller that advances by the answer moves past the rejected
  // key. An answer of 0 is left for an empty run, which must not count as a refusal even though
  // the typist takes nothing.
  const Case cases[] = {
      {"all taken", std::nullopt, typist, 3, 3, 0, 0},
      {"two taken", 2u, typist, 3, 2, 0, 0},
      {"more claimed than offered", 7u, typist, 3, 3, 0, 0},
      {"refused", 0u, typist, 3, 1, 1, 1},
      {"no target", std::nullopt, nilObject, 3, 1, 1, 1},
      {"no keys", 0u, typist, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    views.honks = 0;
    // Cleared for each case so that a refusal is the first in a row and honks; a count carried
    // over could turn the honk into an announcement.
    gBadKeyCount = 0;
    typist::records.events.clear();
    BehaviourOf(typist).takes = c.takes;
    EXPECT_EQ(TypeKeysWithRejection(c.target, keys.data(), c.count), c.answer);
    EXPECT_EQ(views.honks, c.honks);
    EXPECT_EQ(gBadKeyCount, c.badKeys);
    EXPECT_EQ(views.reveals, 0u) << "revealing the selection is the caller's";
  }
  // Stands for three refusals already made. The next one announces, and it is the sole entry
  // because the refusals in the loop honked instead.
  gBadKeyCount = 3;
  BehaviourOf(typist).takes = 0;
  EXPECT_EQ(TypeKeysWithRejection(typist, keys.data(), 3), 1u);
  EXPECT_EQ(views.announced, (std::vector<uint32_t>{iNoTypingTarget.Value()})) << "the fourth refusal in a row";
}
