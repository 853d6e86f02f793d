// Holders of content lists: mini cards dropped on a plain list, the in box
// and the out box (unready messages, folders from the desk, envelopes left
// aside), clearing a list to the trash, and the index scene that takes drops
// only over its list view.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "StackWorld.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "ViewSystem/Cards/CardOutBox.h"
#include "ViewSystem/Cards/CardPlaces.h"
#include "ViewSystem/Cards/ContentListView.h"
#include "Input/TouchInput.h"
#include "ViewSystem/Cards/HasContentList.h"
#include "ViewSystem/Cards/MiniCard.h"

// BuiltInHeader.h is included once for each generated header, so the macro has to name the wanted
// one just before each include.
#define TAVEL_GENERATED_HEADER "MiniCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "OneClassContentListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace stack_tests {
namespace {

// A view holding a content list, and the events the stand-ins record.
constexpr ClassNumber kHolderClass{2289};
// One class plays several parts: the out box trigger, the "can't clear" announcement, the post
// office and touches. The object's name tells them apart in the events.
constexpr ClassNumber kRecorderClass{2290};  // triggers and announcements
// The codes here run from 36700 to 36713, and the list view routines further down start at 36730.
// A new code must stay out of that second range, or one routine would be registered under the
// other's number.
constexpr uint32_t kCode = 36700;
constexpr CodeWord kReadyCode = SystemCode(kCode), kSentCode = SystemCode(kCode + 1),
                   kDeletableCode = SystemCode(kCode + 2), kTrashCode = SystemCode(kCode + 3),
                   kHopCode = SystemCode(kCode + 4), kCopyNameCode = SystemCode(kCode + 5),
                   kAdjustCode = SystemCode(kCode + 6), kPostCode = SystemCode(kCode + 7),
                   kAnnounceCode = SystemCode(kCode + 8), kDragCode = SystemCode(kCode + 9),
                   kCanReleaseCode = SystemCode(kCode + 10), kUnqueueCode = SystemCode(kCode + 11),
                   kOptionCode = SystemCode(kCode + 12), kStartCode = SystemCode(kCode + 13);

// The routines below are lambdas without captures, so what they answer has to live in globals. A
// card counts as ready or sent only when listed, but as deletable unless listed.
std::set<uint32_t> gReady, gSent, gUndeletable;  // direct IDs
bool gPostOfficeReleases = true, gOptionKey = false;
Dot gTouchStart;
// Replaces the option key intrinsic, so a test holds the key down by setting gOptionKey.
const GraphicsRoutine kOption[] = {
    {intrinsic_OptionKey.Value(), kOptionCode,
     [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return gOptionKey ? 1 : 0; }},
};
// Sets and maps here are keyed by direct ID, so both the tests and the routines must go through
// this conversion before looking an object up.
uint32_t Id(ArgumentWord object) { return Object_DirectID(RAMReference(uint32_t(object))).Value(); }
RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }

class ContentListTest : public StackWorld, public ::testing::Test {
 protected:
  // Order matters here: the globals are reset first, since they survive from one test to the next,
  // then the routines are registered, then the classes get their operations and sizes, and only
  // then are objects made from those classes.
  ContentListTest() {
    gReady.clear();
    gSent.clear();
    gUndeletable.clear();
    gPostOfficeReleases = true;
    gOptionKey = false;
    RegisterGraphicsRoutines(kOption);
    EnterGraphicsIntrinsics(IntrinsicList(), kOption);
    EnterMiniCardRoutines();
    EnterCardOutBoxRoutines();
    EnterHasContentListRoutines();
    using R = NativeCodeTable;
    using A = const ArgumentWords&;
    R::RegisterSystemRoutine(kReadyCode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gReady.contains(Id(s)); });
    R::RegisterSystemRoutine(kSentCode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gSent.contains(Id(s)); });
    R::RegisterSystemRoutine(kDeletableCode,
                             [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return !gUndeletable.contains(Id(s)); });
    // Records the mini card's target and the view it sits in, and moves nothing. A card's new
    // stack, where a test checks one, is therefore the work of the code being tested and not of
    // the hop.
    R::RegisterSystemRoutine(kTrashCode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("trash " + NameOf(MiniCard_Target(Ref(s))) + " from " + NameOf(Viewable_Superview(Ref(s))));
      return 0;
    });
    // The first argument is the view hopped to. As with the trash, the hop is only written down,
    // so the order of events shows the order of the calls.
    R::RegisterSystemRoutine(kHopCode, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("hop " + NameOf(MiniCard_Target(Ref(s))) + " to " + NameOf(Ref(a.words[0])));
      return 0;
    });
    R::RegisterSystemRoutine(kCopyNameCode, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("name " + NameOf(MiniCard_Target(Ref(s))) + " after " + NameOf(Ref(a.words[0])));
      return 0;
    });
    // Does nothing, so resizing a mini card neither changes it nor adds an event.
    R::RegisterSystemRoutine(kAdjustCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
    R::RegisterSystemRoutine(kPostCode, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("trigger " + NameOf(Ref(a.words[0])));
      return 0;
    });
    // The announcing object is the receiver itself, so the event carries its name, as in "announce
    // can't clear".
    R::RegisterSystemRoutine(kAnnounceCode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("announce " + NameOf(Ref(s)));
      return 0;
    });
    R::RegisterSystemRoutine(kDragCode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("drag " + NameOf(MiniCard_Target(Ref(s))));
      return 0;
    });
    // The first argument word is the host address of a Dot that the caller owns. The point is
    // written through it and the answer itself is unused, hence 0.
    R::RegisterSystemRoutine(kStartCode, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = gTouchStart;
      return 0;
    });
    // Gives the same answer for whichever card is asked about; a test refuses a release by
    // clearing the flag.
    R::RegisterSystemRoutine(kCanReleaseCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gPostOfficeReleases; });
    R::RegisterSystemRoutine(kUnqueueCode, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("unqueue " + NameOf(Ref(a.words[0])));
      return 0;
    });
    const uint16_t view = uint16_t(kViewableClass.Value()), card = uint16_t(kCardClass.Value()),
                   holds = uint16_t(kHasContentListClass.Value());
    // The generated offsets and sizes are in bytes, while class sizes are given in 4-byte words.
    constexpr uint32_t kCardWords = (_Card_fixedOffset_ + _Card_leafSize_) / 4;
    world.classes.DefineClass(kHasContentListClass,
                              {.precedence = {1}, .operations = Sorted(Listed(HasContentListOperations()))});
    // The mixin gets no words of its own. Each class that mixes it in makes room for its one word
    // and says at which byte offset that word lies.
    world.SetFixedWords(kHasContentListClass, 0);
    // Shared by messages and folders, so both are asked about readiness, sending and deleting
    // through the same global sets.
    const std::vector<SystemMethod> cardAnswers = {{operation_IsReadyToSend.Value(), kNativeMethodKind, kReadyCode},
                                                   {operation_WasSent.Value(), kNativeMethodKind, kSentCode},
                                                   {operation_CanDeleteDeep.Value(), kNativeMethodKind, kDeletableCode}};
    world.classes.DefineClass(kTelecardCardClass,
                              {.precedence = {card, view, 1}, .operations = Sorted(cardAnswers)});
    world.SetFixedWords(kTelecardCardClass, kCardWords);
    // The content list word comes straight after the card's words, at byte kCardWords * 4, and the
    // size below is one word larger to hold it. Offset and size have to change together, or the
    // list would be stored outside the object.
    world.classes.DefineClass(kFolderCardClass, {.precedence = {holds, card, view, 1},
                                                 .operations = Sorted(cardAnswers),
                                                 .mixinOffsets = {{kHasContentListClass, kCardWords * 4}}});
    world.SetFixedWords(kFolderCardClass, kCardWords + 1);
    // Laid out like the folder, but on a bare view: the list word follows the kViewWords words of
    // the view.
    world.classes.DefineClass(kHolderClass, {.precedence = {holds, view, 1},
                                             .mixinOffsets = {{kHasContentListClass, kViewWords * 4}}});
    world.SetFixedWords(kHolderClass, kViewWords + 1);
    // Starts from the mini card's own operations and adds five that only record or do nothing.
    // Hops and drags thus end in gEvents, while targets and drops still run the mini card's code.
    std::vector<SystemMethod> mini = Listed(MiniCardOperations());
    mini.push_back({operation_HopToTrash.Value(), kNativeMethodKind, kTrashCode});
    mini.push_back({operation_HopToViewable.Value(), kNativeMethodKind, kHopCode});
    mini.push_back({operation_CopyName.Value(), kNativeMethodKind, kCopyNameCode});
    mini.push_back({operation_AdjustSize.Value(), kNativeMethodKind, kAdjustCode});
    mini.push_back({operation_DragTrack.Value(), kNativeMethodKind, kDragCode});
    world.classes.DefineClass(::kMiniCardClass, {.precedence = {view, 1}, .operations = Sorted(mini)});
    world.SetFixedWords(::kMiniCardClass, (_MiniCard_fixedOffset_ + _MiniCard_leafSize_) / 4);
    world.classes.DefineClass(kRecorderClass,
                              {.precedence = {view, 1},
                               .operations = Sorted({{operation_PostTrigger.Value(), kNativeMethodKind, kPostCode},
                                                     {operation_Announce.Value(), kNativeMethodKind, kAnnounceCode},
                                                     {operation_CanRemoveFromSendQueue.Value(), kNativeMethodKind, kCanReleaseCode},
                                                     {operation_RemoveFromSendQueue.Value(), kNativeMethodKind, kUnqueueCode},
                                                     {kStartPointOperation.Value(), kNativeMethodKind, kStartCode}})});
    world.SetFixedWords(kRecorderClass, kViewWords);

    // These globals are what the code under test looks up for itself, so they have to be filled
    // before any drop or clear. iFolder and iPostOffice are set only by the tests that need them.
    iPrototypeMiniCard = NewNamed(::kMiniCardClass, "prototype");
    iNewOutBoxCardTrigger = NewNamed(kRecorderClass, "trigger");
    iCantClearError = NewNamed(kRecorderClass, "can't clear");
    iOutBoxStack = NewList("out box");
    iInBoxStack = NewList("in box");
    // The desk is made before the desktop and the icon because both are placed in it.
    iDesk = NewScene("desk");
    iMainDesktop = NewNamed(kViewableClass, "desktop", iDesk);
    iOutBoxIcon = NewNamed(kViewableClass, "icon", iDesk);
    elsewhere = NewScene("elsewhere");
    plain = NewList("plain");
    from = NewList("from");
  }
  // The globals outlive the fixture's world, so they are emptied here, before the base class takes
  // the world down. This includes the two that individual tests fill in.
  ~ContentListTest() override {
    iOutBoxStack = iOutBoxIcon = iNewOutBoxCardTrigger = iPrototypeMiniCard = nilObject;
    iInBoxStack = iMainDesktop = iCantClearError = iFolder = iPostOffice = nilObject;
  }

  // A stack of cards named `name` that takes any card.
  RAMReference NewList(const std::string& name) {
    const RAMReference stack = NewStack();
    // The name is entered under the stack's direct ID, which lets failures and expectations speak
    // of "plain" or "F's list".
    names.emplace_back(Object_DirectID(stack).Value(), name);
    ObjectMethod(stack.Value(), operation_SetProtoCard, Arguments(NewCard("any card").Value()));
    return stack;
  }
  // A view whose only content is the given list. Its name shows up in events as the place a mini
  // card came from, or as the source of a copied name.
  RAMReference Holder(RAMReference list, const std::string& name = "holder") {
    const RAMReference holder = NewNamed(kHolderClass, name);
    ObjectMethod(holder.Value(), operation_SetList, Arguments(list.Value()));
    return holder;
  }
  // Ready and unsent unless told otherwise, the one combination the out box sends on. The state is
  // kept in the global sets, not in the card.
  RAMReference Message(const std::string& name, RAMReference stack, bool ready = true, bool sent = false) {
    const RAMReference card = NewNamed(kTelecardCardClass, name);
    if (ready) gReady.insert(Object_DirectID(card).Value());
    if (sent) gSent.insert(Object_DirectID(card).Value());
    ObjectMethod(card.Value(), operation_MoveToStack, Arguments(stack.Value()));
    return card;
  }
  // A folder is a card with a list of its own, named after it: folder "F" holds "F's list".
  // Passing nilObject as the stack leaves the folder in none.
  RAMReference Folder(const std::string& name, RAMReference stack) {
    const RAMReference folder = NewNamed(kFolderCardClass, name);
    ObjectMethod(folder.Value(), operation_SetList, Arguments(NewList(name + "'s list").Value()));
    ObjectMethod(folder.Value(), operation_MoveToStack, Arguments(stack.Value()));
    return folder;
  }
  RAMReference MiniFor(RAMReference card) {
    const RAMReference mini = NewNamed(::kMiniCardClass, "mini", iDesk);
    MiniCard_SetTarget(mini, card);
    return mini;
  }
  // Sends a swallow at dot 0, 0, whose address is valid only during the call. With `really` false
  // the holder is only asked. The answer is 0 for a refusal, 1 for a drop it takes and 2 for an
  // unready message on the out box.
  static uint32_t Drop(RAMReference holder, RAMReference object, bool really = true) {
    const Dot at{0, 0};
    return uint32_t(ObjectMethod(holder.Value(), operation_Swallow, Arguments(object.Value(), HostWord(&at), really ? 1u : 0u)));
  }
  static bool Alive(RAMReference object) { return Object_HasObject(object.Value()); }

  RAMReference elsewhere, plain, from;
};

TEST_F(ContentListTest, AMiniCardDroppedOnAListMovesItsCardAsTheListsKindAllows) {
  struct Case {
    const char* what;
    RAMReference* list;
    bool folder, ready, onTheDesk, really;
    // The answer alone does not tell whether the card moved: asking about a ready message answers
    // 1 and leaves it in `from`. That is why `moved` is a separate expectation.
    uint32_t answer;
    bool moved;
    std::vector<std::string> triggers;
  } cases[] = {
      {"a message on a plain list", &plain, false, false, false, true, 1, true, {}},
      {"a folder on a plain list", &plain, true, false, false, true, 1, true, {}},
      {"an unready message on the out box", &iOutBoxStack, false, false, true, true, 2, false, {}},
      {"a ready message on the out box", &iOutBoxStack, false, true, false, true, 1, true, {"trigger M"}},
      {"a ready message on the out box, asking", &iOutBoxStack, false, true, false, false, 1, false, {}},
      {"an unready message on the in box", &iInBoxStack, false, false, false, true, 1, true, {}},
      {"a folder on the in box", &iInBoxStack, true, true, true, true, 0, false, {}},
      {"a folder of ready messages on the out box, away from the desk", &iOutBoxStack, true, true, false, true, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gEvents.clear();
    // The current scene decides how the out box treats a folder. The last row drops a folder of
    // ready messages while `elsewhere` is current and gets 0, whereas the next test does so from
    // the desk and gets 1.
    SetCurrentScene(c.onTheDesk ? iDesk : elsewhere);
    const RAMReference card = c.folder ? Folder("F", from) : Message("M", from, c.ready);
    // The folder is given a message, so the refusals in the folder rows can't be put down to an
    // empty folder.
    if (c.folder) Message("inside", Ref(ObjectMethod(card.Value(), operation_List)), c.ready);
    const RAMReference holder = Holder(*c.list), mini = MiniFor(card);
    EXPECT_EQ(Drop(holder, mini, c.really), c.answer);
    EXPECT_EQ(Card_Stack(card), c.moved ? *c.list : from);
    EXPECT_EQ(Alive(mini), !c.moved) << "a mini card goes with its card only";
    EXPECT_EQ(gEvents, c.triggers);
    if (Alive(mini)) {
      // The mini card is parted from its card before it is destroyed, so that it no longer refers
      // to the card the next lines still use.
      MiniCard_SetTarget(mini, nilObject);
      Object_Destroy(mini);
    }
    // Argument 0 is nil and takes the card out of whichever stack it ended in. The rows share
    // `plain`, `from` and the two boxes, so each row has to leave them empty for the next.
    ObjectMethod(card.Value(), operation_MoveToStack, Arguments(0u));
  }
}

TEST_F(ContentListTest, AFolderDroppedOnTheOutBoxFromTheDeskSendsExactlyItsReadyUnsentMessages) {
  SetCurrentScene(iDesk);
  const RAMReference folder = Folder("F", from);
  const RAMReference inside = Ref(ObjectMethod(folder.Value(), operation_List));
  // The four messages lie in the order A, S, B, U. S is ready but already sent, and U is unsent
  // but not ready, so each fails exactly one of the two conditions.
  const RAMReference a = Message("A", inside), sent = Message("S", inside, true, true), b = Message("B", inside),
                     unready = Message("U", inside, false);
  const RAMReference mini = MiniFor(folder);
  EXPECT_EQ(Drop(Holder(iOutBoxStack), mini), 1u);
  // Names also checks the order: A and B arrive in the out box as they lay in the folder, and S
  // and U keep their order in what is left behind.
  EXPECT_EQ(Names(iOutBoxStack), "AB");
  EXPECT_EQ(Names(inside), "SU");
  EXPECT_EQ(Card_Stack(sent), inside);
  EXPECT_EQ(Card_Stack(unready), inside);
  // The folder's mini card goes back to the desktop before any message leaves. After that each
  // message is finished, hop and then trigger, before the next one starts.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"hop F to desktop", "hop A to icon", "trigger A", "hop B to icon",
                                               "trigger B"}));
  EXPECT_TRUE(Alive(mini)) << "the folder's own mini card stays, on the desk";
  EXPECT_EQ(Card_Stack(folder), from);
  (void)a;
  (void)b;
}

// What happens depends on the number of cards: none gives a honk, one goes to the trash as itself,
// and several are gathered into a copy of iFolder that takes the holder's name. The copy has no
// entry in the names, so it appears as "?" in the events.
TEST_F(ContentListTest, ClearingAListSendsOneCardOrOneFolderNamedLikeTheHolderToTheTrash) {
  // The folder that gets copied lies in no stack and has to be set before the first clear of
  // several cards.
  iFolder = Folder("folder", nilObject);
  struct Case {
    const char* names;
    bool undeletable;
    std::vector<std::string> events;
    uint32_t honks;
    const char* left;
  } cases[] = {
      {"", false, {}, 1, ""},
      {"A", false, {"trash A from holder"}, 0, ""},
      {"ABC", false, {"name ? after holder", "trash ? from holder"}, 0, ""},
      {"ABC", true, {"announce can't clear"}, 0, "ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.names << (c.undeletable ? " one undeletable" : ""));
    gEvents.clear();
    gHonks = 0;
    const RAMReference list = NewList("list"), holder = Holder(list);
    std::vector<RAMReference> cards;
    for (const char n : std::string(c.names)) cards.push_back(Message(std::string(1, n), list));
    // Marks the second card, so a row with `undeletable` set needs at least two names. One such
    // card holds back the whole list: A and C stay along with B, and the announcement takes the
    // place of the hop.
    if (c.undeletable) gUndeletable.insert(Object_DirectID(cards[1]).Value());
    ObjectMethod(holder.Value(), operation_HopContentsToTrash);
    EXPECT_EQ(gEvents, c.events);
    EXPECT_EQ(gHonks, c.honks);
    EXPECT_EQ(Names(list), c.left);
    if (cards.size() == 3 && !c.undeletable) {
      // The cards went together into a copy of the folder.
      const RAMReference folder = Card_Stack(cards[0]);
      ASSERT_FALSE(folder.IsNil());
      // All three cards are in one stack together and in their old order.
      EXPECT_EQ(Names(folder), "ABC");
      EXPECT_NE(Viewable_Superview(cards[0]), holder);
    }
  }
}

TEST_F(ContentListTest, AnIndexSceneTakesAMiniCardOnlyOverItsListViewAndAnswersItsListAsItsStack) {
  const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                 panel = uint16_t(kPanelClass.Value()), background = uint16_t(kBackgroundWithBorderClass.Value()),
                 hasBorder = uint16_t(kHasBorderClass.Value()), sceneClass = uint16_t(kSceneClass.Value());
  // The number is the same as that of the list view class defined for the content list view tests.
  // The two don't meet, because each test defines the class in a world of its own.
  constexpr ClassNumber kListViewClass{160};
  // A plain view standing in for the list view (the linked one has fields
  // and an Init of its own that this world does not make room for).
  world.classes.DefineClass(kListViewClass, {.precedence = {view, 1}});
  world.SetFixedWords(kListViewClass, kViewWords);
  // Two mixins need room here: the background with border sits after the view's words, and the
  // content list after all of the scene's words. The size set below therefore adds one word to
  // kSceneWords.
  world.classes.DefineClass(
      kIndexSceneClass,
      {.precedence = {uint16_t(kHasContentListClass.Value()), sceneClass, panel, box, hasBorder, background, view, 1},
       .operations = Sorted(Listed(IndexSceneOperations())),
       .mixinOffsets = {{kBackgroundWithBorderClass, kViewWords * 4}, {kHasContentListClass, kSceneWords * 4}}});
  world.SetFixedWords(kIndexSceneClass, kSceneWords + 1);
  const RAMReference scene = NewScene("index", true, kIndexSceneClass);
  // Before a list is set the scene answers nil as its stack; afterwards it answers the list
  // itself.
  EXPECT_TRUE(Ref(ObjectMethod(scene.Value(), operation_Stack)).IsNil());
  ObjectMethod(scene.Value(), operation_SetList, Arguments(plain.Value()));
  EXPECT_EQ(Ref(ObjectMethod(scene.Value(), operation_Stack)), plain);
  // The mark is set by hand before the scene is opened, since a mark that was never there would
  // also read as cleared.
  StackOfCards_SetFlag(plain, StackFlag::kContainsNewItems, true);
  Go(scene);
  EXPECT_FALSE(StackOfCards_Flag(plain, StackFlag::kContainsNewItems)) << "opening clears the new items mark";

  const RAMReference list = NewView(scene, {10 * 256, 20 * 256}, {40 * 256, 30 * 256}, kListViewClass);
  Box area{};
  // The dots of the rows are worked out from the box as laid out, not from the numbers given to
  // NewView. Coordinates count 256 to the pixel, so each dot lies one pixel inside or outside an
  // edge.
  Viewable_ContentBox(list, &area);
  struct Case {
    const char* what;
    Dot at;
    uint32_t answer;
  } cases[] = {
      {"over the list", {area.left + 256, area.top + 256}, 1},
      {"beside the list", {area.right + 256, area.top + 256}, 0},
      {"below the list", {area.left + 256, area.bottom + 256}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference card = Message("M", from), mini = MiniFor(card);
    // Sent directly and not through Drop, which has a fixed dot, because here the dot decides the
    // answer.
    EXPECT_EQ(uint32_t(ObjectMethod(scene.Value(), operation_Swallow, Arguments(mini.Value(), HostWord(&c.at), 1u))),
              c.answer);
    EXPECT_EQ(Card_Stack(card), c.answer == 1 ? plain : from);
  }
}

// The list view under the content list view, as far as it is asked: its
// list, selection, cell under a dot (row r of column c at c * 10, r * 10
// pixels), selected bounds, what a touch turns into, and the inherited
// answers it gives.
constexpr ClassNumber kStandInListViewClass{160};
constexpr uint32_t kListCode = 36730;
// The state of one view. `selections` counts how often the selection was set, even to the same
// row, and the touch kind starts as 3, which the drag rows below use; a tap is 1.
struct StandIn {
  RAMReference list, selected;
  uint32_t selections = 0, touchKind = 3;
};
std::map<uint32_t, StandIn> gViews;
// Looking up a view that was never entered creates an entry with no list and no selection.
StandIn& ViewOf(ArgumentWord s) { return gViews[Id(s)]; }

class ContentListViewTest : public ContentListTest {
 protected:
  // The base constructor has already built the world, the card classes and the stacks, so only the
  // list view classes and the post office are added here.
  ContentListViewTest() {
    gViews.clear();
    EnterContentListViewRoutines();
    using R = NativeCodeTable;
    using A = const ArgumentWords&;
    R::RegisterSystemRoutine(SystemCode(kListCode), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ViewOf(s).list.Value(); });
    R::RegisterSystemRoutine(SystemCode(kListCode + 1),
                             [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ViewOf(s).selected.Value(); });
    R::RegisterSystemRoutine(SystemCode(kListCode + 2), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      ViewOf(s).selected = Ref(a.words[0]);
      ++ViewOf(s).selections;
      return 0;
    });
    // The inverse of Cell below. For column 2, row 1 the dot is 5125, 2565, and dividing by 2560
    // gives back 2 and 1. Both numbers are written through host addresses in the second and third
    // argument words.
    R::RegisterSystemRoutine(SystemCode(kListCode + 3), [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      const Dot& dot = *reinterpret_cast<const Dot*>(uintptr_t(a.words[0]));
      *reinterpret_cast<uint32_t*>(uintptr_t(a.words[1])) = uint32_t(dot.h / (10 * 256));
      *reinterpret_cast<uint32_t*>(uintptr_t(a.words[2])) = uint32_t(dot.v / (10 * 256));
      return 0;
    });
    // The second argument is the row, and it is the index as it stands. Row 1 is thus the first
    // card of the list, whichever column was hit.
    R::RegisterSystemRoutine(SystemCode(kListCode + 4), [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return a.words[1]; });
    R::RegisterSystemRoutine(SystemCode(kListCode + 5),
                             [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ViewOf(s).touchKind; });
    // Fills in the same box, row 1 at 40 pixels wide, for every view. Only the answer depends on
    // the view: whether anything is selected.
    R::RegisterSystemRoutine(SystemCode(kListCode + 6), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Box*>(uintptr_t(a.words[0])) = Box{0, 10 * 256, 40 * 256, 20 * 256};
      return !ViewOf(s).selected.IsNil();
    });
    // Serves touch, deletion and swallowing alike, so the event "inherited" doesn't say which of
    // them came through. The tests send one of these at a time and clear the events beforehand.
    R::RegisterSystemRoutine(SystemCode(kListCode + 7), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("inherited");
      return 0;
    });
    auto code = [](uint32_t n) { return SystemCode(kListCode + n); };
    const std::vector<SystemMethod> standIn = {
        {operation_List.Value(), kNativeMethodKind, code(0)},
        {operation_Selected.Value(), kNativeMethodKind, code(1)},
        {operation_SetSelected.Value(), kNativeMethodKind, code(2)},
        {operation_InsideCell.Value(), kNativeMethodKind, code(3)},
        {operation_CellToIndex.Value(), kNativeMethodKind, code(4)},
        {operation_WaitTouchKind.Value(), kNativeMethodKind, code(5)},
        {operation_SelectedBounds.Value(), kNativeMethodKind, code(6)},
        {operation_Touch.Value(), kNativeMethodKind, code(7)},
        {operation_DeleteSelection.Value(), kNativeMethodKind, code(7)},
        {operation_Swallow.Value(), kNativeMethodKind, code(7)},
    };
    const uint16_t view = uint16_t(kViewableClass.Value()), listView = uint16_t(kStandInListViewClass.Value()),
                   contentView = uint16_t(kContentListViewClass.Value());
    world.classes.DefineClass(kStandInListViewClass, {.precedence = {view, 1}, .operations = Sorted(standIn)});
    world.SetFixedWords(kStandInListViewClass, kViewWords);
    // The content list view comes before the list view in precedence, so its own operations are
    // found first, and what it passes on reaches the routines registered above.
    world.classes.DefineClass(kContentListViewClass,
                              {.precedence = {listView, view, 1}, .operations = Sorted(Listed(ContentListViewOperations()))});
    world.SetFixedWords(kContentListViewClass, kViewWords);
    world.classes.DefineClass(
        kOneClassContentListViewClass,
        {.precedence = {contentView, listView, view, 1}, .operations = Sorted(Listed(OneClassContentListViewOperations()))});
    // Unlike its two superclasses here, this class is sized from its generated offsets, because it
    // has a card class field that a test writes.
    world.SetFixedWords(kOneClassContentListViewClass, (_OneClassContentListView_fixedOffset_ + _OneClassContentListView_leafSize_) / 4);
    // The recorder class answers whether a card may leave the send queue and writes down its
    // removal, which is what dragging out of the out box asks for.
    iPostOffice = NewNamed(kRecorderClass, "post office");
  }
  // The map holds references into this test's world. This body runs before the base destructors,
  // so they are gone before the world is.
  ~ContentListViewTest() override { gViews.clear(); }

  RAMReference View(RAMReference list, RAMReference superview = nilObject, ClassNumber viewClass = kContentListViewClass) {
    const RAMReference view = NewNamed(viewClass, "view", superview);
    // The list goes into the map and not into the view, because the view's list operation answers
    // from there. The selection starts out nil.
    gViews[Object_DirectID(view).Value()].list = list;
    return view;
  }
  // The extra 5 units, a small part of a pixel, put the dot just inside the cell, so InsideCell
  // gives back exactly this column and row.
  static Dot Cell(uint32_t column, uint32_t row) { return {int32_t(column * 10 * 256 + 5), int32_t(row * 10 * 256 + 5)}; }
  // A touch whose start point is the dot.
  RAMReference TouchAt(const Dot& at) {
    // There is one start point for all touches, so a touch has to be used before the next one is
    // made.
    gTouchStart = at;
    return NewNamed(kRecorderClass, "touch");
  }
};

// The rows show the order of choice: a selected folder takes the card first, then a holder around
// the view, then the view's own list. In the second row the view has `plain` as its list, yet the
// card ends in "other".
TEST_F(ContentListViewTest, ADroppedMiniCardGoesToTheSelectedFolderTheSuperviewOrTheList) {
  const RAMReference otherList = NewList("other");
  struct Case {
    const char* what;
    bool selectFolder, inHolder, stackList;
    bool answer;
    const char* endsIn;  // the stack the card ends in
  } cases[] = {
      {"onto the folder row", true, false, true, true, "F's list"},
      {"into the holder around the view", false, true, true, true, "other"},
      {"into the view's own stack", false, false, true, true, "plain"},
      {"with no stack to take it", false, false, false, false, "from"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference holder = c.inHolder ? Holder(otherList) : nilObject;
    // A plain object list is not a stack of cards, so in the last row the view has nothing that
    // could take the card.
    const RAMReference view = View(c.stackList ? plain : Object_NewTransient(kObjectListClass, 0), holder);
    // The folder is put in for every row but selected only in the first, which shows that its
    // presence alone does not draw the card in.
    const RAMReference folder = Folder("F", plain);
    if (c.selectFolder) gViews[Object_DirectID(view).Value()].selected = folder;
    const RAMReference card = Message("M", from), mini = MiniFor(card);
    EXPECT_EQ(Drop(view, mini), c.answer ? 1u : 0u);
    EXPECT_EQ(NameOf(Card_Stack(card)), c.endsIn) << "a refused drop leaves the card where it was";
    EXPECT_EQ(Alive(mini), !c.answer);
    // The selection is gone after the drop in every row, the first one included, where the folder
    // was selected when the card came.
    EXPECT_TRUE(gViews[Object_DirectID(view).Value()].selected.IsNil());
  }
  // Anything but a mini card is the list view's.
  gEvents.clear();
  Drop(View(plain), NewView());
  EXPECT_EQ(gEvents, std::vector<std::string>{"inherited"});
}

TEST_F(ContentListViewTest, AOneClassListRefusesCardsOfAnotherClass) {
  const RAMReference view = View(plain, nilObject, kOneClassContentListViewClass);
  // The accepted class is written straight into the view's field. A folder is a card too, but of
  // another class number, so it is refused while the message is taken.
  WriteWordField(view, _OneClassContentListView_cardClass_fixedOffset_, kTelecardCardClass.Value());
  const RAMReference folder = Folder("F", from), message = Message("M", from);
  EXPECT_EQ(Drop(view, MiniFor(folder)), 0u);
  EXPECT_EQ(Card_Stack(folder), from);
  EXPECT_EQ(Drop(view, MiniFor(message)), 1u);
  EXPECT_EQ(Card_Stack(message), plain);
}

TEST_F(ContentListViewTest, DraggingOverTheRowsSelectsOnlyAFolderRow) {
  const RAMReference view = View(plain);
  // The folder goes in first and the message second, so they are rows 1 and 2. The dots below
  // depend on that order.
  const RAMReference folder = Folder("F", plain);
  Message("M", plain);
  StandIn& v = gViews[Object_DirectID(view).Value()];
  const RAMReference mini = MiniFor(Message("X", from));
  auto feedback = [&](const Dot& at, bool inside) {
    ObjectMethod(view.Value(), operation_SwallowFeedback, Arguments(mini.Value(), HostWord(&at), inside ? 1u : 0u, 0u));
  };
  feedback(Cell(1, 1), true);
  EXPECT_EQ(v.selected, folder);
  // Another column of the same row. The count stays at 1, so the view compares rows before it sets
  // the selection again.
  feedback(Cell(2, 1), true);
  EXPECT_EQ(v.selections, 1u) << "the row already selected stays so";
  feedback(Cell(1, 2), true);
  EXPECT_TRUE(v.selected.IsNil()) << "a message row is no place to drop into";
  // Selects the folder once more, since the message row has just cleared the selection and leaving
  // the view would otherwise have nothing to undo.
  feedback(Cell(1, 1), true);
  feedback(Cell(1, 1), false);
  EXPECT_TRUE(v.selected.IsNil()) << "leaving the view";
}

// Three things have to hold for a tear-out: first column, drag, and for the out box the post
// office's consent. With the option key the card stays in its stack and the dragged mini card has
// an unnamed target, "?". A refusal by the post office gives one honk and no drag at all.
TEST_F(ContentListViewTest, AFirstColumnDragTearsTheCardOutAsAMiniCard) {
  struct Case {
    const char* what;
    uint32_t column, touchKind;
    bool option, outBox, released;
    std::vector<std::string> events;
    bool leftItsStack;
    uint32_t honks;
  } cases[] = {
      {"a drag from the first column", 1, 3, false, false, true, {"drag A"}, true, 0},
      {"from the second column", 2, 3, false, false, true, {"inherited"}, false, 0},
      {"a tap", 1, 1, false, false, true, {"inherited"}, false, 0},
      {"with the option key", 1, 3, true, false, true, {"drag ?"}, false, 0},
      {"out of the out box", 1, 3, false, true, true, {"unqueue A", "drag A"}, true, 0},
      {"out of the out box, held by the post office", 1, 3, false, true, false, {}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference list = c.outBox ? iOutBoxStack : plain;
    const RAMReference card = Message("A", list);
    const RAMReference view = View(list);
    gViews[Object_DirectID(view).Value()].touchKind = c.touchKind;
    gOptionKey = c.option;
    gPostOfficeReleases = c.released;
    // Cleared after the card and view are set up, so that only what the touch causes is compared.
    gEvents.clear();
    gHonks = 0;
    ObjectMethod(view.Value(), operation_Touch, Arguments(TouchAt(Cell(c.column, 1)).Value()));
    EXPECT_EQ(gEvents, c.events);
    EXPECT_EQ(Card_Stack(card).IsNil(), c.leftItsStack);
    EXPECT_EQ(gHonks, c.honks);
    // The touch is aimed at row 1, so a card left in the list by a row such as the tap would be
    // hit in place of the next row's card.
    ObjectMethod(card.Value(), operation_MoveToStack, Arguments(0u));
  }
}

TEST_F(ContentListViewTest, DeletingTheSelectionHopsTheCardToTheTrash) {
  const RAMReference view = View(plain);
  const RAMReference card = Message("A", plain);
  gViews[Object_DirectID(view).Value()].selected = card;
  ObjectMethod(view.Value(), operation_DeleteSelection);
  // The card leaves its stack and the selection is cleared as well, and the second deletion below
  // relies on that to find nothing selected.
  EXPECT_TRUE(Card_Stack(card).IsNil());
  EXPECT_TRUE(gViews[Object_DirectID(view).Value()].selected.IsNil());
  EXPECT_EQ(gEvents, std::vector<std::string>{"trash A from ?"});
  // Nothing selected: the list view's own deleting.
  gEvents.clear();
  ObjectMethod(view.Value(), operation_DeleteSelection);
  EXPECT_EQ(gEvents, std::vector<std::string>{"inherited"});
}

}  // namespace
}  // namespace stack_tests
