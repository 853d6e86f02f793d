// Cards leaving their stack: sending the shown card to the out box (by
// itself or through the mini card it came from), a mini card hopping to the
// out box, deleting the shown card as a mini card that hops to the trash
// and whether the scene steps back, and a stack emptying its built-in
// storage or filing all of its cards.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "StackWorld.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Communications/MailFramework/PostOffice.h"
#include "ViewSystem/Cards/CardOutBox.h"
#include "ViewSystem/Cards/CardPlaces.h"
#include "ViewSystem/Cards/MiniCard.h"

// Builds a small world of stacks, scenes and cards and sends card operations to it through
// dispatch. What those operations ask of the post office, the trigger, the icon, the trash and the
// filed card lands in short routines that append a line to gEvents. A test sets the switches,
// clears gEvents, sends an operation and compares the recorded lines with the stacks and the
// current scene. The switches are globals which the fixture's constructor resets, so one test does
// not colour the next. Several tests run a table of cases in one world, so a pass may first have
// to put back what the pass before it moved.
#define TAVEL_GENERATED_HEADER "MiniCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace stack_tests {
namespace {

// A card that says whether it is ready to send and may be deleted, and
// records where it is filed; a trigger and an out-box icon that record what
// they are told; a stand-in for the mixin of places with a content list.
constexpr ClassNumber kMessageCardClass{2166};
constexpr ClassNumber kTriggerClass{2167};
constexpr ClassNumber kIconClass{2168};
constexpr ClassNumber kListPlaceClass{358};
constexpr CodeWord kReadyCode = SystemCode(29100), kDeletableCode = SystemCode(29101), kFileToCode = SystemCode(29102),
                   kPostCode = SystemCode(29103), kTrayCode = SystemCode(29104), kTrashCode = SystemCode(29105),
                   kOptionCode = SystemCode(29106), kBusyCode = SystemCode(29107), kAdjustCode = SystemCode(29108),
                   kCanRemoveCode = SystemCode(29111), kRemoveCode = SystemCode(29112), kInitiateCode = SystemCode(29113);

// The routines below are lambdas without captures, so they can reach a test's settings only
// through globals like these. Starting values let everything through: cards are ready, the option
// key is up and the post office releases its cards.
bool gReady = true, gOptionKey = false, gPostOfficeReleases = true;
// A card is deletable unless its direct ID is in here. Insert Object_DirectID of the card, since
// the lookup goes through Id(), and a reference of another form would not match.
std::set<uint32_t> gUndeletable;  // direct IDs
uint32_t gBusy = 0;
// Brings the receiver's reference to its direct ID, so that the same object gives the same key
// however it was referred to.
uint32_t Id(ArgumentWord object) { return Object_DirectID(RAMReference(uint32_t(object))).Value(); }

// Two intrinsics answer from the test's globals: the option key reads gOptionKey at the moment of
// the call, so a test can change it between two operations, and the busy cursor counts its calls
// in gBusy.
const GraphicsRoutine kIntrinsics[] = {
    {intrinsic_OptionKey.Value(), kOptionCode,
     [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return gOptionKey ? 1 : 0; }},
    {intrinsic_DriveBusyCursor.Value(), kBusyCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
       ++gBusy;
       return 0;
     }},
};

// Every test starts with cards A, B and C in `stack`, `scene` showing that stack as the current
// scene, `back` visited just before it, an empty out box and the out-box icon lying in `back`. The
// icon's place matters: it is in sight only while `back` is the current scene.
class CardSendingTest : public StackWorld, public ::testing::Test {
 protected:
  // Order matters here: the routines and classes are entered before the first object of those
  // classes is made, and the scenes come after the cards they show. The events are cleared last,
  // so that nothing the setup caused is mistaken for a result.
  CardSendingTest() {
    gReady = true;
    gOptionKey = false;
    gPostOfficeReleases = true;
    gUndeletable.clear();
    gBusy = 0;
    EnterMiniCardRoutines();
    EnterCardOutBoxRoutines();
    RegisterGraphicsRoutines(kIntrinsics);
    EnterGraphicsIntrinsics(IntrinsicList(), kIntrinsics);
    using R = NativeCodeTable;
    using A = const ArgumentWords&;
    R::RegisterSystemRoutine(kReadyCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gReady ? 1 : 0; });
    R::RegisterSystemRoutine(kDeletableCode,
                             [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gUndeletable.contains(Id(s)) ? 0 : 1; });
    // The arguments are the destination, the place in it and whether to move. A moving card really
    // leaves its stack here, because the stack's own FileTo has to cope with a list that shrinks
    // while it is being walked; a copying card stays where it is.
    R::RegisterSystemRoutine(kFileToCode, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("file " + NameOf(Ref(s)) + " into " + NameOf(Ref(a.words[0])) + " at " + NameOf(Ref(a.words[1])) +
                        (a.words[2] != 0 ? " moving" : " copying"));
      // A moved card leaves its stack.
      if (a.words[2] != 0) ObjectMethod(s, operation_MoveToStack, Arguments(nilObject.Value()));
      return 0;
    });
    R::RegisterSystemRoutine(kPostCode, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("trigger " + NameOf(Ref(a.words[0])));
      return 0;
    });
    R::RegisterSystemRoutine(kTrayCode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("tray " + NameOf(Ref(s)));
      return 0;
    });
    // Records the name of the target card, not of the mini card, and does nothing else. The mini
    // card therefore survives its hop and stays in its scene, which lets the delete test look at
    // it afterwards.
    R::RegisterSystemRoutine(kTrashCode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("trash " + NameOf(MiniCard_Target(Ref(s))));
      return 0;
    });
    // The post office: whether it lets a card out of its send queue, and
    // what it is asked.
    R::RegisterSystemRoutine(kCanRemoveCode,
                             [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gPostOfficeReleases ? 1 : 0; });
    // Only notes the request. That the card also leaves the out box is the work of the unlocking
    // code, so the test can check the two separately.
    R::RegisterSystemRoutine(kRemoveCode, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("unqueue " + NameOf(Ref(a.words[0])));
      return 0;
    });
    R::RegisterSystemRoutine(kInitiateCode, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("send now " + std::to_string(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(kAdjustCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
    const uint16_t view = uint16_t(kViewableClass.Value()), card = uint16_t(kCardClass.Value());
    // A message card inherits from the card class and answers three operations itself: whether it
    // is ready, how it is filed and whether it may be deleted. The rest comes from the card and
    // the view behind it in the precedence.
    world.classes.DefineClass(kMessageCardClass, {.precedence = {card, view, 1},
                                                  .operations = Sorted({{operation_IsReadyToSend.Value(), kNativeMethodKind, kReadyCode},
                                                                        {operation_FileTo.Value(), kNativeMethodKind, kFileToCode},
                                                                        {operation_CanDeleteDeep.Value(), kNativeMethodKind, kDeletableCode}})});
    // The offsets count bytes and the class wants four-byte words, hence the division. The message
    // card adds no fields, so its size ends where the card's own fields end.
    world.SetFixedWords(kMessageCardClass, (_Card_fixedOffset_ + _Card_leafSize_) / 4);
    // The mini card keeps its listed operations and gets two more: the hop to the trash, which is
    // recorded, and AdjustSize, which does nothing, so no layout work is needed when a target is
    // set.
    std::vector<SystemMethod> mini = Listed(MiniCardOperations());
    mini.push_back({operation_HopToTrash.Value(), kNativeMethodKind, kTrashCode});
    mini.push_back({operation_AdjustSize.Value(), kNativeMethodKind, kAdjustCode});
    world.classes.DefineClass(::kMiniCardClass, {.precedence = {view, 1}, .operations = Sorted(mini)});
    world.SetFixedWords(::kMiniCardClass, (_MiniCard_fixedOffset_ + _MiniCard_leafSize_) / 4);
    world.classes.DefineClass(kTriggerClass, {.precedence = {1}, .operations = {NativeEntry(operation_PostTrigger.Value(), kPostCode)}});
    world.classes.DefineClass(kIconClass,
                              {.precedence = {view, 1}, .operations = {NativeEntry(operation_UpdateTrayImage.Value(), kTrayCode)}});
    world.SetFixedWords(kIconClass, kViewWords);
    world.classes.DefineClass(kPostOfficeClass,
                              {.precedence = {1},
                               .operations = Sorted({{operation_CanRemoveFromSendQueue.Value(), kNativeMethodKind, kCanRemoveCode},
                                                     {operation_RemoveFromSendQueue.Value(), kNativeMethodKind, kRemoveCode},
                                                     {operation_InitiateMailServices.Value(), kNativeMethodKind, kInitiateCode}})});
    iPostOffice = Object_NewTransient(kPostOfficeClass, 0);
    world.classes.DefineClass(kListPlaceClass, {.precedence = {1}, .operations = {}});
    world.SetFixedWords(kListPlaceClass, 0);

    stack = NewStack();
    for (const char c : std::string("ABC")) {
      // Joining a stack has two sides, the stack's list and the stack the card itself names. Both
      // are set here by hand; later moves go through MoveToStack, and the sending test checks both
      // sides after one.
      cards.push_back(NewNamed(kMessageCardClass, std::string(1, c)));
      list_support::Send(stack, kAddLastOperation, Arguments(cards.back().Value()));
      ObjectMethod(cards.back().Value(), operation_SetStack, Arguments(stack.Value()));
    }
    scene = NewStackScene(stack);
    back = NewScene("back");
    iOutBoxStack = NewStack();
    names.emplace_back(Object_DirectID(iOutBoxStack).Value(), "out box");
    iNewOutBoxCardTrigger = Object_NewTransient(kTriggerClass, 0);
    iOutBoxIcon = NewNamed(kIconClass, "icon", back);
    iPrototypeMiniCard = NewNamed(::kMiniCardClass, "prototype");
    // Visiting `back` first gives `scene` a scene it was come from. The scenes are then in the
    // state the stepping-back checks expect, with `scene` current.
    Go(back);
    Go(scene);
    gEvents.clear();
  }
  // This body runs before the destructors of the base classes, so the world still exists when
  // these names let go of its objects. Left set, they would name objects of a world that is gone.
  // iFolderScene is cleared too, though a test sets it and not the constructor.
  ~CardSendingTest() override {
    iOutBoxStack = iOutBoxIcon = iNewOutBoxCardTrigger = iPrototypeMiniCard = iFolderScene = iPostOffice = nilObject;
  }

  static RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }
  // A mini card for the card lying in the view.
  RAMReference MiniFor(RAMReference card, RAMReference place, const std::string& name = "mini") {
    const RAMReference mini = NewNamed(::kMiniCardClass, name, place);
    MiniCard_SetTarget(mini, card);
    return mini;
  }
  // Picks the events that start with the prefix, in the order they happened: rfind with position 0
  // can match only at the front. "tray", "trash" and "trigger" share their first letters, so the
  // prefix must be long enough to tell them apart.
  std::vector<std::string> Events(const std::string& prefix) const {
    std::vector<std::string> picked;
    for (const std::string& e : gEvents)
      if (e.rfind(prefix, 0) == 0) picked.push_back(e);
    return picked;
  }

  RAMReference stack, scene, back;
  std::vector<RAMReference> cards;
};

TEST_F(CardSendingTest, SendingTheShownCardMovesItToTheOutBoxAndPostsTheTriggerUnlessTheOptionKeyIsHeld) {
  // `sent` is both the expected answer of the operation and the choice between the two sets of
  // checks below; `triggers` is the complete list of trigger events, so an empty one means that
  // none may be posted.
  struct Case {
    const char* what;
    bool ready, option, fromMiniCard;
    bool sent;
    std::vector<std::string> triggers;
  };
  const Case cases[] = {
      {"plain", true, false, false, true, {"trigger B"}},
      {"option key", true, true, false, true, {}},
      {"not ready", false, false, false, false, {}},
      {"through its mini card", true, false, true, true, {"trigger B"}},
      {"through its mini card, option key", true, true, true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // B shown (back in the stack after an earlier case sent it), the scene
    // gone to from `back`.
    ObjectMethod(cards[1].Value(), operation_MoveToStack, Arguments(stack.Value()));
    // B's number is looked up rather than assumed, because after an earlier case B has left the
    // stack and come back, and may no longer be the second card. The search answers a number
    // counted from one, which is what GoToCardNum takes.
    ObjectMethod(scene.Value(), operation_GoToCardNum,
                 Arguments(list_support::Send(stack, kSearchOperation, Arguments(cards[1].Value()))));
    ASSERT_EQ(Shown(scene), "B");
    // A case that sent its card ended in `back`, while the case that is not ready stays in
    // `scene`; going there only when needed suits both.
    if (CurrentScene() != scene) Go(scene);
    SetStepBack(scene, back);
    // The step-back spot tells the scene which mini card it was opened from. It is set in every
    // pass, to nil where there is none, so that a mini card of an earlier case is not left behind
    // as the spot.
    const RAMReference mini = c.fromMiniCard ? MiniFor(cards[1], back) : nilObject;
    Scene_SetStepBackSpot(scene, mini);
    gReady = c.ready;
    gOptionKey = c.option;
    gEvents.clear();

    // The answer is a Boolean in the low byte of the word, so the rest is masked off before it is
    // compared.
    const bool sent = (ObjectMethod(scene.Value(), operation_PlaceInOutBox) & 0xFF) != 0;
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(Events("trigger"), c.triggers);
    // A card that is not ready must leave no trace: three cards still in the stack, an empty out
    // box, the same scene and no tray update. The empty out box relies on B having been taken back
    // at the top of the loop.
    if (!c.sent) {
      EXPECT_EQ(Names(stack).size(), 3u);
      EXPECT_EQ(Names(iOutBoxStack), "");
      EXPECT_EQ(CurrentScene(), scene) << "nothing happens";
      EXPECT_TRUE(Events("tray").empty());
      continue;
    }
    EXPECT_EQ(Names(iOutBoxStack), "B");
    EXPECT_EQ(Names(stack).find('B'), std::string::npos);
    EXPECT_EQ(Names(stack).size(), 2u);
    EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(cards[1].Value(), operation_Stack))), iOutBoxStack);
    EXPECT_EQ(CurrentScene(), back) << "the scene steps back";
    EXPECT_FALSE(Events("tray").empty());
    // The option key swaps one message for another: the trigger is not posted, and the post office
    // is told to start its mail services instead, with 0 as the first argument.
    EXPECT_EQ(Events("send now"), c.option ? std::vector<std::string>{"send now 0"} : std::vector<std::string>{});
    if (c.fromMiniCard) {
      EXPECT_FALSE(Object_HasObject(mini.Value())) << "the mini card went with it";
    }
  }
}

TEST_F(CardSendingTest, AMiniCardHopsToTheOutBoxWithItsTargetOrJustGoesWhenTheTargetIsGone) {
  // A loose card's mini card on the back scene, where the out-box icon is.
  const RAMReference loose = NewNamed(kMessageCardClass, "L");
  Go(back);
  for (const bool option : {false, true}) {
    SCOPED_TRACE(option);
    // In the second pass this takes out the L that the first pass sent, so the out box is empty
    // before both hops and "L" proves that this hop put it there. In the first pass there is
    // nothing to take out.
    list_support::Send(iOutBoxStack, kRemoveOperation, Arguments(loose.Value()));
    const RAMReference mini = MiniFor(loose, back);
    gOptionKey = option;
    gEvents.clear();
    ObjectMethod(mini.Value(), operation_HopToOutBox);
    EXPECT_EQ(Names(iOutBoxStack), "L");
    EXPECT_EQ(Events("trigger"), option ? std::vector<std::string>{} : std::vector<std::string>{"trigger L"});
    EXPECT_EQ(Events("tray"), std::vector<std::string>{"tray icon"}) << "the icon in the current scene was the destination";
    EXPECT_FALSE(Object_HasObject(mini.Value()));
    // The hop uses up the mini card alone; the card it stood for lives on in the out box.
    EXPECT_TRUE(Object_HasObject(loose.Value()));
  }
  // Without the icon in sight there is no destination, and so no tray
  // image to update; a mini card whose target is gone just goes.
  Go(scene);
  const RAMReference other = NewNamed(kMessageCardClass, "M");
  const RAMReference mini = MiniFor(other, scene);
  gOptionKey = false;
  gEvents.clear();
  ObjectMethod(mini.Value(), operation_HopToOutBox);
  // L is still there from the loop above, so M arriving behind it gives "LM".
  EXPECT_EQ(Names(iOutBoxStack), "LM");
  EXPECT_TRUE(Events("tray").empty());
  const RAMReference gone = NewNamed(kMessageCardClass, "G");
  const RAMReference orphan = MiniFor(gone, scene);
  // The target is destroyed after the mini card was pointed at it, so the mini card is left with a
  // reference to nothing. The hop must notice that: the mini card goes, but no card is added, no
  // trigger is posted and no event of any kind is recorded.
  Object_Destroy(gone);
  gEvents.clear();
  ObjectMethod(orphan.Value(), operation_HopToOutBox);
  EXPECT_FALSE(Object_HasObject(orphan.Value()));
  EXPECT_EQ(Names(iOutBoxStack), "LM");
  EXPECT_TRUE(gEvents.empty());
}

TEST_F(CardSendingTest, AnOutBoxCardIsUnlockedOnlyWhenThePostOfficeLetsItGo) {
  iDesk = NewScene("desk");
  // The question to the post office depends on where the card lies, so B has to be in the out box
  // before it is locked and unlocked.
  ObjectMethod(cards[1].Value(), operation_MoveToStack, Arguments(iOutBoxStack.Value()));
  Card_SetLocked(cards[1], true);
  ASSERT_TRUE(Card_Locked(cards[1]));
  // Refused: a honk, and the card stays locked in the out box.
  gPostOfficeReleases = false;
  Card_SetLocked(cards[1], false);
  EXPECT_EQ(gHonks, 1u);
  EXPECT_TRUE(Card_Locked(cards[1]));
  EXPECT_EQ(Names(iOutBoxStack), "B");
  EXPECT_TRUE(Events("unqueue").empty());
  // Let go: unlocked, out of the queue and the out box, its mini card on
  // the desk, which opens the card in the single-card scene.
  const RAMReference singleStack = NewStack();
  iSingleCardScene = NewStackScene(singleStack, "single");
  gPostOfficeReleases = true;
  gEvents.clear();
  // One call sets off the whole chain checked below: the post office is asked, B leaves the queue
  // and the out box, the tray image is updated, a mini card appears on the desk and the
  // single-card scene opens with B.
  Card_SetLocked(cards[1], false);
  EXPECT_EQ(gHonks, 1u);
  EXPECT_FALSE(Card_Locked(cards[1]));
  EXPECT_EQ(Names(iOutBoxStack), "");
  EXPECT_EQ(Events("unqueue"), std::vector<std::string>{"unqueue B"});
  EXPECT_EQ(Events("tray"), std::vector<std::string>{"tray icon"});
  EXPECT_FALSE(Card_MiniCardIn(cards[1], iDesk).IsNil());
  EXPECT_EQ(CurrentScene(), iSingleCardScene);
  EXPECT_EQ(Shown(iSingleCardScene), "B");
  // Opening the card also moves it: the stack that now holds B is the single-card scene's.
  EXPECT_EQ(Card_StackHolding(cards[1]), singleStack);
  // A card anywhere else is unlocked without asking.
  Card_SetLocked(cards[0], true);
  gPostOfficeReleases = false;
  // The post office would refuse again, yet A is unlocked and the count of honks stays at 1,
  // because A lies in an ordinary stack and its unlocking does not depend on the post office.
  Card_SetLocked(cards[0], false);
  EXPECT_FALSE(Card_Locked(cards[0]));
  EXPECT_EQ(gHonks, 1u);
  // The fixture's destructor does not clear these two, so the test that set them does.
  iDesk = iSingleCardScene = nilObject;
}

TEST_F(CardSendingTest, TappingAMiniCardOpensItsCardExceptInTheOpenThingsWindow) {
  for (const bool inWindow : {false, true}) {
    SCOPED_TRACE(inWindow);
    // The first pass ends in `scene`, so the second has to return to `back` before its tap can
    // show that nothing moved.
    Go(back);
    const RAMReference window = NewNamed(kViewableClass, "window", back);
    // Both passes put the mini card into a view of the same kind; they differ only in whether
    // iOrvikWindow names that view. The different outcome of the tap can therefore come from
    // nothing else.
    iOrvikWindow = inWindow ? window : nilObject;
    const RAMReference mini = MiniFor(cards[2], window);
    ObjectMethod(mini.Value(), operation_Tap, Arguments(nilObject.Value()));
    EXPECT_EQ(CurrentScene(), inWindow ? back : scene);
    if (!inWindow) {
      EXPECT_EQ(Shown(scene), "C");
    }
    // It moves without being copied.
    EXPECT_EQ(ObjectMethod(mini.Value(), operation_SwitchContainersWithoutCopying) & 0xFF, 1u);
  }
  iOrvikWindow = nilObject;
}

TEST_F(CardSendingTest, FilingTheShownCardHandsItsMiniCardToTheTargetOrTheCardToATray) {
  // A place that swallows what is dropped on it, and a file cabinet's tray.
  constexpr ClassNumber kSwallowingClass{2169}, kTrayClass{2379};
  constexpr CodeWord kSwallowCode = SystemCode(29114), kFileCardCode = SystemCode(29115);
  // The arguments are the mini card, a place and whether to really take it. Answering 1 accepts
  // the mini card, but the routine does not destroy it, so it is still there after being
  // swallowed.
  NativeCodeTable::RegisterSystemRoutine(kSwallowCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    gEvents.push_back(NameOf(Ref(s)) + " swallows the mini card of " + NameOf(MiniCard_Target(Ref(a.words[0]))) +
                      (a.words[2] != 0 ? ", really" : ""));
    return 1;
  });
  NativeCodeTable::RegisterSystemRoutine(kFileCardCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    gEvents.push_back(NameOf(Ref(s)) + " files " + NameOf(Ref(a.words[0])));
    return 0;
  });
  world.classes.DefineClass(kSwallowingClass, {.precedence = {uint16_t(kViewableClass.Value()), 1},
                                               .operations = {NativeEntry(operation_Swallow.Value(), kSwallowCode)}});
  world.SetFixedWords(kSwallowingClass, kViewWords);
  world.classes.DefineClass(kTrayClass, {.precedence = {uint16_t(kViewableClass.Value()), 1},
                                         .operations = {NativeEntry(operation_FileCard.Value(), kFileCardCode)}});
  world.SetFixedWords(kTrayClass, kViewWords);
  const RAMReference folder = NewNamed(kSwallowingClass, "folder"), tray = NewNamed(kTrayClass, "tray");
  // With no target given, the card goes to this cabinet. It is of the tray's class, so it too is
  // handed the card itself and not a mini card.
  iDeskFileCabinet = NewNamed(kTrayClass, "cabinet");

  struct Case {
    const char* what;
    char target;  // f folder, t tray, - none
    bool option, fromMiniCard, oneCardLeft;
    const char* filed;
    bool steppedBack;
  };
  // The last two rows belong together. The option key keeps the scene on screen while cards
  // remain, but when the filed card was the last one and the scene steps back when empty, it steps
  // back even with the key held.
  const Case cases[] = {
      {"into a folder", 'f', false, false, false, "folder swallows the mini card of B, really", true},
      {"into a folder through its mini card", 'f', false, true, false, "folder swallows the mini card of B, really", true},
      {"into a tray", 't', false, false, false, "tray files B", true},
      {"nowhere: the desk's file cabinet", '-', false, true, false, "cabinet files B", true},
      {"option key: the scene stays", 'f', true, false, false, "folder swallows the mini card of B, really", false},
      {"option key, the last card of a scene that steps back when empty", 't', true, false, true, "tray files B", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference s = NewStackScene(NewStack(), "files");
    const RAMReference b = NewNamed(kMessageCardClass, "B");
    ObjectMethod(b.Value(), operation_MoveToStack, Arguments(StackScene_Stack(s).Value()));
    // B went in first, so it is card 1 with or without the X behind it, and GoToCardNum below
    // shows B in every case.
    if (!c.oneCardLeft) Fill(StackScene_Stack(s), "X");
    Scene_SetFlag(s, SceneFlag::kStepBackWhenEmpty, c.oneCardLeft);
    ObjectMethod(s.Value(), operation_GoToCardNum, Arguments(1));
    Go(back);
    Go(s);
    const RAMReference mini = c.fromMiniCard ? MiniFor(b, back) : nilObject;
    Scene_SetStepBackSpot(s, mini);
    gOptionKey = c.option;
    gEvents.clear();
    const RAMReference target = c.target == 'f' ? folder : c.target == 't' ? tray : nilObject;
    ObjectMethod(s.Value(), operation_PlaceInFileCabinet, Arguments(target.Value()));
    std::vector<std::string> filed;
    // These events begin with the name of the object that took the card, so Events() with its
    // prefix cannot pick them; the verb is looked for in the middle instead.
    for (const std::string& e : gEvents)
      if (e.find(" files ") != std::string::npos || e.find(" swallows ") != std::string::npos) filed.push_back(e);
    EXPECT_EQ(filed, std::vector<std::string>{c.filed});
    EXPECT_EQ(Names(StackScene_Stack(s)).find('B'), std::string::npos) << "the card left its stack";
    EXPECT_EQ(CurrentScene(), c.steppedBack ? back : s);
    if (c.fromMiniCard) {
      // A folder is handed the very mini card the scene was opened from, which then still exists.
      // A tray or the cabinet gets the card, which leaves that mini card without a purpose, and it
      // is destroyed.
      EXPECT_EQ(Object_HasObject(mini.Value()), c.target == 'f') << "a tray files the card, and the mini card goes";
    }
  }
  ObjectMethod(NewStackScene(NewStack(), "empty").Value(), operation_PlaceInFileCabinet, Arguments(folder.Value()));
  // A scene without a card has nothing to file and honks. The total of one also shows that no case
  // in the loop above honked.
  EXPECT_EQ(gHonks, 1u);
}

TEST_F(CardSendingTest, AStackSceneThatExpandsMiniCardsTakesTheCardOfOneOfItsKindDroppedOnIt) {
  // The stack's proto card sets the kind of card it takes; the mini cards dropped below are
  // accepted or refused by comparing their target with it.
  ObjectMethod(stack.Value(), operation_SetProtoCard, Arguments(NewNamed(kMessageCardClass, "proto").Value()));
  struct Case {
    const char* what;
    bool expands, option, sameKind, really;
    uint32_t answer;
    bool taken;
  };
  const Case cases[] = {
      {"taken", true, false, true, true, 1, true},
      {"only asked", true, false, true, false, 1, false},
      {"option key", true, true, true, true, 0, false},
      {"another kind of card", true, false, false, true, 0, false},
      {"a scene that does not expand mini cards", false, false, true, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene_SetFlag(scene, SceneFlag::kExpandMiniCards, c.expands);
    const RAMReference card = c.sameKind ? NewNamed(kMessageCardClass, "D") : NewCard("D");
    const RAMReference mini = MiniFor(card, back);
    gOptionKey = c.option;
    const Dot at{0, 0};
    // `really` at 0 only asks whether the scene would take the mini card: the answer is 1, but the
    // mini card survives and the stack does not change. The place is passed by its address, so
    // `at` has to live until the call returns.
    const uint32_t answer = uint32_t(
        ObjectMethod(scene.Value(), operation_Swallow, Arguments(mini.Value(), HostWord(&at), c.really ? 1 : 0)));
    EXPECT_EQ(answer & 0xFF, c.answer);
    EXPECT_EQ(Object_HasObject(mini.Value()), !c.taken);
    // The search goes by reference and not by name, so the D that the first case left in the stack
    // is not confused with the D of a later one.
    EXPECT_EQ(list_support::Send(stack, kSearchOperation, Arguments(card.Value())) != 0, c.taken);
    if (c.taken) {
      EXPECT_EQ(Current(scene), card) << "the scene on screen goes to it";
    }
  }
}

TEST_F(CardSendingTest, DeletingTheShownCardSendsItsMiniCardToTheTrashAndStepsBackWhenItShould) {
  // Nothing to delete: a honk each, nothing changed.
  gUndeletable.insert(Object_DirectID(cards[0]).Value());
  // A is the card on show and was just declared undeletable, so the scene honks and keeps all
  // three cards.
  ObjectMethod(scene.Value(), operation_DeleteCard);
  EXPECT_EQ(gHonks, 1u);
  EXPECT_EQ(Names(stack), "ABC");
  const RAMReference emptyScene = NewStackScene(NewStack(), "empty");
  ObjectMethod(emptyScene.Value(), operation_DeleteCard);
  EXPECT_EQ(gHonks, 2u);

  // A card with no mini card: a new one lies in the step-back scene at the
  // scene's origin and hops to the trash; the scene shows the next card.
  ObjectMethod(scene.Value(), operation_GoToCardNum, Arguments(2));
  SetStepBack(scene, back);
  Scene_SetStepBackSpot(scene, nilObject);
  gEvents.clear();
  // Counted before the deletion, so that a mini card added to `back` can be found as the view with
  // the next number.
  const uint32_t backViews = Viewable_Count(back);
  ObjectMethod(scene.Value(), operation_DeleteCard);
  EXPECT_EQ(Events("trash"), std::vector<std::string>{"trash B"});
  EXPECT_EQ(Names(stack), "AC");
  // The scene was at card 2 of ABC. With B gone the stack reads AC, and the card that moved up
  // into second place is C.
  EXPECT_EQ(Shown(scene), "C");
  EXPECT_EQ(CurrentScene(), scene) << "no reason to step back";
  ASSERT_EQ(Viewable_Count(back), backViews + 1);
  const RAMReference made = Viewable_At(back, backViews + 1);
  EXPECT_EQ(MiniCard_Target(made), cards[1]);
  Dot at{}, origin{};
  Viewable_Origin(made, &at);
  Viewable_Origin(scene, &origin);
  EXPECT_EQ(at.h, origin.h);
  EXPECT_EQ(at.v, origin.v);

  // Coming from a mini card of this card: that mini card goes to the trash
  // and the scene steps back, no longer stepping back to it.
  const RAMReference mini = MiniFor(cards[2], back, "C's mini");
  Scene_SetStepBackSpot(scene, mini);
  gEvents.clear();
  ObjectMethod(scene.Value(), operation_DeleteCard);
  EXPECT_EQ(Events("trash"), std::vector<std::string>{"trash C"});
  // The hop to the trash is only recorded in this world, so the mini card still lies where it was
  // made; this shows that the existing one was used and not taken out of its scene first.
  EXPECT_EQ(Viewable_Superview(mini), Object_DirectID(back));
  EXPECT_EQ(CurrentScene(), back);
  EXPECT_TRUE(Scene_StepBackSpot(scene).IsNil());
  EXPECT_EQ(Names(stack), "A");
}

TEST_F(CardSendingTest, WhetherDeletingStepsBackFollowsTheSceneTheMiniCardAndTheOptionKey) {
  struct Case {
    const char* what;
    bool stepBackWhenEmpty, oneCard, spotIsMini, trailMini, backHasList, backIsFolders, option;
    bool expected;
  };
  // The option key holds the scene back when the reason to leave is a mini card or the folders'
  // scene, but not when the last card goes from a scene that steps back when empty. A flag for
  // stepping back when empty is no reason while a second card remains.
  const Case cases[] = {
      {"nothing", false, false, false, false, false, false, false, false},
      {"last card, steps back when empty", true, true, false, false, false, false, true, true},
      {"steps back when empty, more cards", true, false, false, false, false, false, false, false},
      {"spot is a mini card", false, false, true, false, false, false, false, true},
      {"spot is a mini card, option key", false, false, true, false, false, false, true, false},
      {"the trail's mini card wins over the spot", false, false, true, true, false, false, false, true},
      {"back from a place with a content list", false, false, false, false, true, false, false, true},
      {"back from the folders' scene", false, false, false, false, false, true, false, true},
      {"back from the folders' scene, option key", false, false, false, false, false, true, true, false},
  };
  // A scene class with the list place put in front, so that it counts as a place with a content
  // list. That class has no fields, so the size stays that of a scene, and the border's fields
  // start right behind the view's, at kViewWords * 4 bytes.
  world.classes.DefineClass(ClassNumber{2169}, {.precedence = {uint16_t(kListPlaceClass.Value()),
                                                               uint16_t(kTestSceneClass.Value()), uint16_t(kSceneClass.Value()),
                                                               uint16_t(kPanelClass.Value()), uint16_t(kBoxClass.Value()),
                                                               uint16_t(kHasBorderClass.Value()),
                                                               uint16_t(kBackgroundWithBorderClass.Value()),
                                                               uint16_t(kViewableClass.Value()), 1},
                                                .operations = {},
                                                .mixinOffsets = {{kBackgroundWithBorderClass, kViewWords * 4}}});
  world.SetFixedWords(ClassNumber{2169}, kSceneWords);
  const RAMReference listScene = NewScene("with a list", true, ClassNumber{2169});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference s = NewStackScene(NewStack(), "case");
    Fill(StackScene_Stack(s), c.oneCard ? "X" : "XY");
    Scene_SetFlag(s, SceneFlag::kStepBackWhenEmpty, c.stepBackWhenEmpty);
    const RAMReference spot = c.spotIsMini ? MiniFor(cards[0], back, "spot") : NewNamed(kViewableClass, "spot", back);
    Scene_SetStepBackSpot(s, spot);
    // A trail mini card pushed by an earlier case would still be the last one and win over this
    // case's spot, so the trail is emptied in every pass.
    ObjectMethod(iMiniCardStack.Value(), operation_Clear);
    // Made in every case but pushed only where the trail should count, so the other cases also
    // show that a mini card merely lying in `back` is not taken for the trail.
    const RAMReference trail = MiniFor(cards[1], back, "trail");
    if (c.trailMini) Push(trail);
    iFolderScene = c.backIsFolders ? back : nilObject;
    SetStepBack(s, c.backHasList ? listScene : back);
    gOptionKey = c.option;
    RAMReference mini;
    EXPECT_EQ(StackScene_ShouldStepBackAfterDeletingCard(s, &mini), c.expected);
    // The mini card answered: the trail's last when it is one, else the spot.
    EXPECT_EQ(mini, c.trailMini ? trail : spot);
  }
}

TEST_F(CardSendingTest, EmptyingBuiltInStorageDestroysTheDeletableCardsAndFilingFilesEveryCard) {
  // With B kept back, emptying ABC must destroy A and C and step over B, so a walk that stops at
  // the first refusal would fail here as well.
  gUndeletable.insert(Object_DirectID(cards[1]).Value());
  ObjectMethod(stack.Value(), operation_DestroySystemStorageContents);
  EXPECT_EQ(Names(stack), "B");
  EXPECT_FALSE(Object_HasObject(cards[0].Value()));
  EXPECT_TRUE(Object_HasObject(cards[1].Value()));
  EXPECT_FALSE(Object_HasObject(cards[2].Value()));
  // Taking cards out of lists drives it too: at least once for each card.
  EXPECT_GE(gBusy, 2u) << "the busy cursor is driven for each card destroyed";
  EXPECT_EQ(Shown(scene), "B");

  // Filing a copy leaves the cards where they are; moving turns the scene
  // to card 1 first and files every card, though each leaves the stack as
  // it is filed.
  for (const char c : std::string("DE")) {
    cards.push_back(NewNamed(kMessageCardClass, std::string(1, c)));
    ObjectMethod(cards.back().Value(), operation_MoveToStack, Arguments(stack.Value()));
  }
  ASSERT_EQ(Names(stack), "BDE");
  // The scene is put on the last card so that a change of card would show: copying must leave it
  // at 3.
  ObjectMethod(scene.Value(), operation_GoToCardNum, Arguments(3));
  const RAMReference folder = NewNamed(kViewableClass, "folder"), where = NewNamed(kViewableClass, "there");
  gEvents.clear();
  ObjectMethod(stack.Value(), operation_FileTo, Arguments(folder.Value(), where.Value(), 0));
  EXPECT_EQ(Events("file"), (std::vector<std::string>{"file B into folder at there copying",
                                                      "file D into folder at there copying",
                                                      "file E into folder at there copying"}));
  EXPECT_EQ(StackScene_CardNumber(scene), 3u) << "copying leaves the scene where it was";
  EXPECT_EQ(Names(stack), "BDE");
  gEvents.clear();
  // Each card leaves as it is filed, so a plain walk by rising number would miss some: once B is
  // gone from BDE, D is card 1 and card 2 is E, and D would be skipped. The three events in order
  // prove that the stack avoids this.
  ObjectMethod(stack.Value(), operation_FileTo, Arguments(folder.Value(), where.Value(), 1));
  EXPECT_EQ(Events("file"), (std::vector<std::string>{"file B into folder at there moving",
                                                      "file D into folder at there moving",
                                                      "file E into folder at there moving"}));
  EXPECT_EQ(Names(stack), "");
  // An emptied stack leaves its scene with card number 0, which stands for no card, since cards
  // count from one.
  EXPECT_EQ(StackScene_CardNumber(scene), 0u);
}

}  // namespace
}  // namespace stack_tests
