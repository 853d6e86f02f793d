// Holders of content lists: mini cards dropped on a plain list, the in box
// and the out box (unready messages, folders from the desk, envelopes left
// aside), clearing a list to the trash, and the index scene that takes drops
// only over its list view.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "StackWorld.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "ViewSystem/Cards/CardOutBox.h"
#include "ViewSystem/Cards/CardPlaces.h"
#include "ViewSystem/Cards/HasContentList.h"
#include "ViewSystem/Cards/MiniCard.h"

#define TAVEL_GENERATED_HEADER "MiniCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace stack_tests {
namespace {

// A view holding a content list, and the events the stand-ins record.
constexpr ClassNumber kHolderClass{2289};
constexpr ClassNumber kRecorderClass{2290};  // triggers and announcements
constexpr uint32_t kCode = 36700;
constexpr CodeWord kReadyCode = SystemCode(kCode), kSentCode = SystemCode(kCode + 1),
                   kDeletableCode = SystemCode(kCode + 2), kTrashCode = SystemCode(kCode + 3),
                   kHopCode = SystemCode(kCode + 4), kCopyNameCode = SystemCode(kCode + 5),
                   kAdjustCode = SystemCode(kCode + 6), kPostCode = SystemCode(kCode + 7),
                   kAnnounceCode = SystemCode(kCode + 8);

std::set<uint32_t> gReady, gSent, gUndeletable;  // direct IDs
uint32_t Id(ArgumentWord object) { return Object_DirectID(RAMReference(uint32_t(object))).Value(); }
RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }

class ContentListTest : public StackWorld, public ::testing::Test {
 protected:
  ContentListTest() {
    gReady.clear();
    gSent.clear();
    gUndeletable.clear();
    EnterMiniCardRoutines();
    EnterCardOutBoxRoutines();
    EnterHasContentListRoutines();
    using R = NativeCodeTable;
    using A = const ArgumentWords&;
    R::RegisterSystemRoutine(kReadyCode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gReady.contains(Id(s)); });
    R::RegisterSystemRoutine(kSentCode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gSent.contains(Id(s)); });
    R::RegisterSystemRoutine(kDeletableCode,
                             [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return !gUndeletable.contains(Id(s)); });
    R::RegisterSystemRoutine(kTrashCode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("trash " + NameOf(MiniCard_Target(Ref(s))) + " from " + NameOf(Viewable_Superview(Ref(s))));
      return 0;
    });
    R::RegisterSystemRoutine(kHopCode, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("hop " + NameOf(MiniCard_Target(Ref(s))) + " to " + NameOf(Ref(a.words[0])));
      return 0;
    });
    R::RegisterSystemRoutine(kCopyNameCode, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("name " + NameOf(MiniCard_Target(Ref(s))) + " after " + NameOf(Ref(a.words[0])));
      return 0;
    });
    R::RegisterSystemRoutine(kAdjustCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
    R::RegisterSystemRoutine(kPostCode, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("trigger " + NameOf(Ref(a.words[0])));
      return 0;
    });
    R::RegisterSystemRoutine(kAnnounceCode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("announce " + NameOf(Ref(s)));
      return 0;
    });
    const uint16_t view = uint16_t(kViewableClass.Value()), card = uint16_t(kCardClass.Value()),
                   holds = uint16_t(kHasContentListClass.Value());
    constexpr uint32_t kCardWords = (_Card_fixedOffset_ + _Card_leafSize_) / 4;
    world.classes.DefineClass(kHasContentListClass,
                              {.precedence = {1}, .operations = Sorted(Listed(HasContentListOperations()))});
    world.SetFixedWords(kHasContentListClass, 0);
    const std::vector<SystemMethod> cardAnswers = {{operation_IsReadyToSend.Value(), kNativeMethodKind, kReadyCode},
                                                   {operation_WasSent.Value(), kNativeMethodKind, kSentCode},
                                                   {operation_CanDeleteDeep.Value(), kNativeMethodKind, kDeletableCode}};
    world.classes.DefineClass(kTelecardCardClass,
                              {.precedence = {card, view, 1}, .operations = Sorted(cardAnswers)});
    world.SetFixedWords(kTelecardCardClass, kCardWords);
    world.classes.DefineClass(kFolderCardClass, {.precedence = {holds, card, view, 1},
                                                 .operations = Sorted(cardAnswers),
                                                 .mixinOffsets = {{kHasContentListClass, kCardWords * 4}}});
    world.SetFixedWords(kFolderCardClass, kCardWords + 1);
    world.classes.DefineClass(kHolderClass, {.precedence = {holds, view, 1},
                                             .mixinOffsets = {{kHasContentListClass, kViewWords * 4}}});
    world.SetFixedWords(kHolderClass, kViewWords + 1);
    std::vector<SystemMethod> mini = Listed(MiniCardOperations());
    mini.push_back({operation_HopToTrash.Value(), kNativeMethodKind, kTrashCode});
    mini.push_back({operation_HopToViewable.Value(), kNativeMethodKind, kHopCode});
    mini.push_back({operation_CopyName.Value(), kNativeMethodKind, kCopyNameCode});
    mini.push_back({operation_AdjustSize.Value(), kNativeMethodKind, kAdjustCode});
    world.classes.DefineClass(::kMiniCardClass, {.precedence = {view, 1}, .operations = Sorted(mini)});
    world.SetFixedWords(::kMiniCardClass, (_MiniCard_fixedOffset_ + _MiniCard_leafSize_) / 4);
    world.classes.DefineClass(kRecorderClass,
                              {.precedence = {view, 1},
                               .operations = Sorted({{operation_PostTrigger.Value(), kNativeMethodKind, kPostCode},
                                                     {operation_Announce.Value(), kNativeMethodKind, kAnnounceCode}})});
    world.SetFixedWords(kRecorderClass, kViewWords);

    iPrototypeMiniCard = NewNamed(::kMiniCardClass, "prototype");
    iNewOutBoxCardTrigger = NewNamed(kRecorderClass, "trigger");
    iCantClearError = NewNamed(kRecorderClass, "can't clear");
    iOutBoxStack = NewList("out box");
    iInBoxStack = NewList("in box");
    iDesk = NewScene("desk");
    iMainDesktop = NewNamed(kViewableClass, "desktop", iDesk);
    iOutBoxIcon = NewNamed(kViewableClass, "icon", iDesk);
    elsewhere = NewScene("elsewhere");
    plain = NewList("plain");
    from = NewList("from");
  }
  ~ContentListTest() override {
    iOutBoxStack = iOutBoxIcon = iNewOutBoxCardTrigger = iPrototypeMiniCard = nilObject;
    iInBoxStack = iMainDesktop = iCantClearError = iFolder = nilObject;
  }

  // A stack of cards named `name` that takes any card.
  RAMReference NewList(const std::string& name) {
    const RAMReference stack = NewStack();
    names.emplace_back(Object_DirectID(stack).Value(), name);
    ObjectMethod(stack.Value(), operation_SetProtoCard, Arguments(NewCard("any card").Value()));
    return stack;
  }
  RAMReference Holder(RAMReference list, const std::string& name = "holder") {
    const RAMReference holder = NewNamed(kHolderClass, name);
    ObjectMethod(holder.Value(), operation_SetList, Arguments(list.Value()));
    return holder;
  }
  RAMReference Message(const std::string& name, RAMReference stack, bool ready = true, bool sent = false) {
    const RAMReference card = NewNamed(kTelecardCardClass, name);
    if (ready) gReady.insert(Object_DirectID(card).Value());
    if (sent) gSent.insert(Object_DirectID(card).Value());
    ObjectMethod(card.Value(), operation_MoveToStack, Arguments(stack.Value()));
    return card;
  }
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
    SetCurrentScene(c.onTheDesk ? iDesk : elsewhere);
    const RAMReference card = c.folder ? Folder("F", from) : Message("M", from, c.ready);
    if (c.folder) Message("inside", Ref(ObjectMethod(card.Value(), operation_List)), c.ready);
    const RAMReference holder = Holder(*c.list), mini = MiniFor(card);
    EXPECT_EQ(Drop(holder, mini, c.really), c.answer);
    EXPECT_EQ(Card_Stack(card), c.moved ? *c.list : from);
    EXPECT_EQ(Alive(mini), !c.moved) << "a mini card goes with its card only";
    EXPECT_EQ(gEvents, c.triggers);
    if (Alive(mini)) {
      MiniCard_SetTarget(mini, nilObject);
      Object_Destroy(mini);
    }
    ObjectMethod(card.Value(), operation_MoveToStack, Arguments(0u));
  }
}

TEST_F(ContentListTest, AFolderDroppedOnTheOutBoxFromTheDeskSendsExactlyItsReadyUnsentMessages) {
  SetCurrentScene(iDesk);
  const RAMReference folder = Folder("F", from);
  const RAMReference inside = Ref(ObjectMethod(folder.Value(), operation_List));
  const RAMReference a = Message("A", inside), sent = Message("S", inside, true, true), b = Message("B", inside),
                     unready = Message("U", inside, false);
  const RAMReference mini = MiniFor(folder);
  EXPECT_EQ(Drop(Holder(iOutBoxStack), mini), 1u);
  EXPECT_EQ(Names(iOutBoxStack), "AB");
  EXPECT_EQ(Names(inside), "SU");
  EXPECT_EQ(Card_Stack(sent), inside);
  EXPECT_EQ(Card_Stack(unready), inside);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"hop F to desktop", "hop A to icon", "trigger A", "hop B to icon",
                                               "trigger B"}));
  EXPECT_TRUE(Alive(mini)) << "the folder's own mini card stays, on the desk";
  EXPECT_EQ(Card_Stack(folder), from);
  (void)a;
  (void)b;
}

TEST_F(ContentListTest, ClearingAListSendsOneCardOrOneFolderNamedLikeTheHolderToTheTrash) {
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
    if (c.undeletable) gUndeletable.insert(Object_DirectID(cards[1]).Value());
    ObjectMethod(holder.Value(), operation_HopContentsToTrash);
    EXPECT_EQ(gEvents, c.events);
    EXPECT_EQ(gHonks, c.honks);
    EXPECT_EQ(Names(list), c.left);
    if (cards.size() == 3 && !c.undeletable) {
      // The cards went together into a copy of the folder.
      const RAMReference folder = Card_Stack(cards[0]);
      ASSERT_FALSE(folder.IsNil());
      EXPECT_EQ(Names(folder), "ABC");
      EXPECT_NE(Viewable_Superview(cards[0]), holder);
    }
  }
}

TEST_F(ContentListTest, AnIndexSceneTakesAMiniCardOnlyOverItsListViewAndAnswersItsListAsItsStack) {
  const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                 panel = uint16_t(kPanelClass.Value()), background = uint16_t(kBackgroundWithBorderClass.Value()),
                 hasBorder = uint16_t(kHasBorderClass.Value()), sceneClass = uint16_t(kSceneClass.Value());
  constexpr ClassNumber kListViewClass{160};
  if (Object_ClassFromNumber(kListViewClass).IsNil()) {
    world.classes.DefineClass(kListViewClass, {.precedence = {view, 1}});
    world.SetFixedWords(kListViewClass, kViewWords);
  }
  world.classes.DefineClass(
      kIndexSceneClass,
      {.precedence = {uint16_t(kHasContentListClass.Value()), sceneClass, panel, box, hasBorder, background, view, 1},
       .operations = Sorted(Listed(IndexSceneOperations())),
       .mixinOffsets = {{kBackgroundWithBorderClass, kViewWords * 4}, {kHasContentListClass, kSceneWords * 4}}});
  world.SetFixedWords(kIndexSceneClass, kSceneWords + 1);
  const RAMReference scene = NewScene("index", true, kIndexSceneClass);
  EXPECT_TRUE(Ref(ObjectMethod(scene.Value(), operation_Stack)).IsNil());
  ObjectMethod(scene.Value(), operation_SetList, Arguments(plain.Value()));
  EXPECT_EQ(Ref(ObjectMethod(scene.Value(), operation_Stack)), plain);
  StackOfCards_SetFlag(plain, StackFlag::kContainsNewItems, true);
  Go(scene);
  EXPECT_FALSE(StackOfCards_Flag(plain, StackFlag::kContainsNewItems)) << "opening clears the new items mark";

  const RAMReference list = NewView(scene, {10 * 256, 20 * 256}, {40 * 256, 30 * 256}, kListViewClass);
  Box area{};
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
    EXPECT_EQ(uint32_t(ObjectMethod(scene.Value(), operation_Swallow, Arguments(mini.Value(), HostWord(&c.at), 1u))),
              c.answer);
    EXPECT_EQ(Card_Stack(card), c.answer == 1 ? plain : from);
  }
}

}  // namespace
}  // namespace stack_tests
