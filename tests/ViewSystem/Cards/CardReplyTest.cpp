// Replying from a card scene, with small stand-ins for the message classes:
// a telecard (543) with its message, recipient lists that find a
// correspondent by identity, and the postcard stationery (154). The reply
// goes to the sender or the reply-to list, to all with the option key
// without the current user and with the sender once; it answers the
// message; a missing reply stationery is rebound; a telecard's envelope
// toggles and anything else honks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Runtime/System/System.h"
#include "StackWorld.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "ViewSystem/Cards/CardOutBox.h"
#include "ViewSystem/Cards/CardPlaces.h"
#include "ViewSystem/Cards/CardSceneMail.h"
#include "ViewSystem/Cards/MiniCard.h"

#define TAVEL_GENERATED_HEADER "MiniCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace stack_tests {
namespace {

constexpr ClassNumber kTelecardClass{543};
constexpr ClassNumber kStationeryClass{154};
constexpr ClassNumber kMessageClass{2166};
constexpr ClassNumber kRecipientsClass{2167};
constexpr ClassNumber kOwnerCheckClass{2168};
constexpr ClassNumber kPickerClass{2169};
// Each add call in the fixture takes the next code from here, 27 in all, so 29120 to 29146. The
// option key's routine sits apart at kCode + 90, which is 29210, and the counted codes must stay
// below that.
constexpr uint32_t kCode = 29120;  // the stand-ins' routines from here

// A message's fields, by the message's direct ID.
struct MessageFields {
  RAMReference sender, to, copy, blind, replyTo, id, related, choices;
  uint32_t choice = 0;
};
// The key is the direct ID, and a lookup with operator[] creates an empty record for a message
// seen for the first time. Adding entries to a std::map leaves references to the others valid, so
// a MessageFields& can be held while more messages are made.
std::map<uint32_t, MessageFields> gMessages;
std::map<uint32_t, RAMReference> gMessageOf;  // telecard -> message
bool gOptionKey = false, gNoOwner = false;
uint32_t Id(RAMReference object) { return Object_DirectID(object).Value(); }
bool Same(RAMReference a, RAMReference b) { return Id(a) == Id(b); }
RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }
MessageFields& Msg(ArgumentWord message) { return gMessages[Id(Ref(message))]; }

class CardReplyTest : public StackWorld, public ::testing::Test {
 protected:
  CardReplyTest() {
    // These globals outlive a fixture, so records and switches left by an earlier test have to go
    // before this one builds its own.
    gMessages.clear();
    gMessageOf.clear();
    gOptionKey = gNoOwner = false;
    using A = const ArgumentWords&;
    using R = NativeCodeTable;
    std::vector<MethodEntry> telecard, message, recipients;
    uint32_t next = kCode;
    // Registers the routine and lists it under the operation with the same code. The code advances
    // only in the second statement, after both have used it, so no two routines share one.
    auto add = [&](std::vector<MethodEntry>& into, OperationNumber op, NativeRoutine routine) {
      R::RegisterSystemRoutine(SystemCode(next), routine);
      into.push_back(NativeEntry(op.Value(), SystemCode(next++)));
    };
    // The telecard.
    add(telecard, operation_Message, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gMessageOf[Id(Ref(s))].Value(); });
    // A card without an entry gets a default reference, which is how a test gives a card no
    // subject.
    add(telecard, operation_Subject, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return subjects[Id(Ref(s))].Value(); });
    add(telecard, operation_FillOutCard, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("fill out " + NameOf(Ref(s)));
      return 0;
    });
    // Leaves two traces: the event tells whether a nonzero second argument came along, and the
    // message record keeps the sender for the tests to compare.
    add(telecard, operation_SetTelecardSenderWithAddress, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("sender " + NameOf(Ref(a.words[0])) + (a.words[1] != 0 ? " with address" : ""));
      Msg(gMessageOf[Id(Ref(s))].Value()).sender = Ref(a.words[0]);
      return 0;
    });
    // Appends to the list already in the message's to field, so that list must exist beforehand.
    // NewTelecard puts an empty one there.
    add(telecard, operation_AddRecipient, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      list_support::Send(Msg(gMessageOf[Id(Ref(s))].Value()).to, kAddLastOperation, Arguments(a.words[0]));
      return 0;
    });
    // The number at the end of the event is the second argument as passed. The tests expect 1 for
    // a reply and 2 for a forward, which tells the two apart.
    add(telecard, operation_SetModifiedSubject, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("subject " + NameOf(Ref(a.words[0])) + " " + std::to_string(a.words[1]));
      return 0;
    });
    add(telecard, operation_SetInReplyTo, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("in reply to " + NameOf(Ref(a.words[0])));
      return 0;
    });
    // Records the choice index as it stands at the moment of the call, so the events show whether
    // the index was set before each update.
    add(telecard, operation_UpdateDeliveryChoices, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("update choice " + std::to_string(Msg(gMessageOf[Id(Ref(s))].Value()).choice));
      return 0;
    });
    add(telecard, operation_Envelope, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return envelopes[Id(Ref(s))].Value(); });
    add(telecard, operation_ToggleEnvelope, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("toggle " + NameOf(Ref(s)));
      return 0;
    });
    // The message.
    add(message, operation_Sender, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Msg(s).sender.Value(); });
    add(message, operation_ToRecipients, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Msg(s).to.Value(); });
    add(message, operation_CopyRecipients, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Msg(s).copy.Value(); });
    add(message, operation_SetCopyRecipients, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      Msg(s).copy = Ref(a.words[0]);
      return 0;
    });
    add(message, operation_BlindCopyRecipients,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Msg(s).blind.Value(); });
    add(message, operation_ReplyTo, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Msg(s).replyTo.Value(); });
    add(message, operation_MessageID, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Msg(s).id.Value(); });
    add(message, operation_RelatedMessages,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Msg(s).related.Value(); });
    add(message, operation_SetRelatedMessages, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      Msg(s).related = Ref(a.words[0]);
      return 0;
    });
    add(message, operation_DeliveryChoices, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Msg(s).choices.Value(); });
    // Stores the index without an event. A change that no update follows is therefore visible only
    // in the record, as with the final return to choice 1 after a reply to all.
    add(message, operation_SetDeliveryChoiceIndex, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      Msg(s).choice = uint32_t(a.words[0]);
      return 0;
    });
    // Recipient lists find a correspondent by identity.
    add(recipients, operation_SearchByCorrespondent, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      // Positions count from 1, which leaves 0 free to mean not found. In a list of Dee and Cy,
      // asking for Cy gives 2 and asking for Bob gives 0. A correspondent listed twice is found at
      // the first position.
      for (uint32_t i = 1; i <= list_support::CountOf(Ref(s)); ++i)
        if (Id(list_support::AtOf(Ref(s), i)) == Id(Ref(a.words[0]))) return i;
      return 0;
    });
    // The stationery makes a new telecard with an empty message; the owner
    // check answers whether the device has no owner.
    std::vector<MethodEntry> stationery, owner, picker, mini;
    add(picker, operation_SetTarget, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("pick for " + NameOf(Ref(a.words[0])));
      return 0;
    });
    add(picker, operation_Show, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("picker shown");
      return 0;
    });
    add(mini, operation_AdjustSize, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
    // The maker is looked up when the card is asked for, so a test can change what the stationery
    // produces by assigning makerFunction later. It must not be empty at that point, or the call
    // throws.
    add(stationery, operation_CreateNewCard, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      return makerFunction().Value();
    });
    add(owner, operation_AnnounceIfDeviceHasNoOwner,
        [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gNoOwner ? 1 : 0; });
    const uint16_t view = uint16_t(kViewableClass.Value()), card = uint16_t(kCardClass.Value());
    // Works on a copy and orders it by operation number, so the add calls above can stand in
    // whatever order reads best.
    auto sorted = [](std::vector<MethodEntry> entries) {
      std::sort(entries.begin(), entries.end(), [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
      return entries;
    };
    world.classes.DefineClass(kTelecardClass, {.precedence = {card, view, 1}, .operations = sorted(telecard)});
    // The offsets are in bytes and the size in words, hence the division by 4. The telecard has a
    // card's fields and none of its own: its message, subject and envelope are kept in the maps.
    world.SetFixedWords(kTelecardClass, (_Card_fixedOffset_ + _Card_leafSize_) / 4);
    world.classes.DefineClass(kMessageClass, {.precedence = {1}, .operations = sorted(message)});
    world.SetFixedWords(kMessageClass, 0);
    world.classes.DefineClass(kRecipientsClass,
                              {.precedence = {20, 81, 65, 486, 42, 329, 1}, .operations = sorted(recipients)});
    world.SetFixedWords(kRecipientsClass, 0);
    world.classes.DefineClass(kStationeryClass, {.precedence = {view, 1}, .operations = sorted(stationery)});
    world.SetFixedWords(kStationeryClass, kViewWords);
    world.classes.DefineClass(kPickerClass, {.precedence = {1}, .operations = sorted(picker)});
    world.SetFixedWords(kPickerClass, 0);
    EnterMiniCardRoutines();
    for (const SystemMethod& m : MiniCardOperations()) mini.push_back(m.Entry());
    world.classes.DefineClass(::kMiniCardClass, {.precedence = {view, 1}, .operations = sorted(mini)});
    world.SetFixedWords(::kMiniCardClass, (_MiniCard_fixedOffset_ + _MiniCard_leafSize_) / 4);
    world.classes.DefineClass(kOwnerCheckClass, {.precedence = {1}, .operations = sorted(owner)});
    world.SetFixedWords(kOwnerCheckClass, 0);
    RegisterGraphicsRoutines(kOption);
    EnterGraphicsIntrinsics(IntrinsicList(), kOption);

    // The people are plain viewables, because the tests need only their identity, compared by
    // direct ID, and a name to print.
    me = NewNamed(kViewableClass, "Me");
    ann = NewNamed(kViewableClass, "Ann");
    bob = NewNamed(kViewableClass, "Bob");
    cy = NewNamed(kViewableClass, "Cy");
    dee = NewNamed(kViewableClass, "Dee");
    iCurrentUser = me;
    iPostCardStationery = NewNamed(kStationeryClass, "postcard");
    makerFunction = [this] { return NewTelecard("reply"); };
    // The answered message, shown in a stack scene.
    shown = NewTelecard("shown");
    answered = gMessageOf[Id(shown)];
    Msg(answered.Value()).sender = ann;
    Msg(answered.Value()).id = NewNamed(kViewableClass, "<id>");
    subjects[Id(shown)] = NewNamed(kViewableClass, "Lunch");
    stack = NewStack();
    list_support::Send(stack, kAddLastOperation, Arguments(shown.Value()));
    scene = NewStackScene(stack);
    // Drops whatever the setup recorded, so that a test can compare the whole event list with what
    // it caused itself.
    gEvents.clear();
  }
  // The instance variables and static members outlast the fixture and refer to its objects.
  // makerFunction matters most: it captures this, which dangles once the fixture is gone.
  ~CardReplyTest() override {
    iCurrentUser = iPostCardStationery = iReplyCard = iPrototypeReplyButton = nilObject;
    makerFunction = nullptr;
    subjects.clear();
    envelopes.clear();
    iPeoplePicker = iPrototypeMiniCard = nilObject;
  }

  // Makes a new list on each call, keeping the given order and any duplicates, so no two messages
  // share a list by accident.
  RAMReference Recipients(const std::vector<RAMReference>& who) {
    const RAMReference list = Object_NewTransient(kRecipientsClass, 0);
    for (const RAMReference w : who) list_support::Send(list, kAddLastOperation, Arguments(w.Value()));
    return list;
  }
  // Makes the card and its message together and links them in gMessageOf. Every card made here is
  // also added to replies, including the answered one from the constructor, so replies already
  // holds one card when a test starts.
  RAMReference NewTelecard(const std::string& name) {
    const RAMReference card = NewNamed(kTelecardClass, name);
    const RAMReference message = Object_NewTransient(kMessageClass, 0);
    gMessageOf[Id(card)] = message;
    MessageFields& f = gMessages[Id(message)];
    // Only these two fields get lists, since recipients and delivery choices are appended in
    // place. The other fields keep their defaults until a test or a setter fills them.
    f.to = Recipients({});
    f.choices = Object_NewTransient(kObjectListClass, 0);
    replies.push_back(card);
    return card;
  }
  static std::string Names(RAMReference list) {
    std::string names;
    for (uint32_t i = 1; list_support::CountOf(list) >= i && !list.IsNil(); ++i)
      names += (names.empty() ? "" : " ") + NameOf(list_support::AtOf(list, i));
    return names;
  }
  // Replies (with the option key when asked) and answers the reply card.
  RAMReference Reply(bool toAll) {
    gOptionKey = toAll;
    const RAMReference saved = iSystem;
    iSystem = Object_NewTransient(kOwnerCheckClass, 0);
    const size_t before = replies.size();
    ObjectMethod(scene.Value(), operation_ReplyToCard);
    iSystem = saved;
    // The stationery's maker adds its card to replies, so growth of that vector is the sign that a
    // reply was made. Without growth the result is nil and not the last card from before.
    return replies.size() > before ? replies.back() : nilObject;
  }
  MessageFields& Of(RAMReference card) { return gMessages[Id(gMessageOf[Id(card)])]; }

  static inline std::map<uint32_t, RAMReference> subjects, envelopes;
  static inline const GraphicsRoutine kOption[] = {
      {intrinsic_OptionKey.Value(), SystemCode(kCode + 90),
       [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return gOptionKey ? 1 : 0; }},
  };
  // What the stationery's new card is.
  static inline std::function<RAMReference()> makerFunction;

  RAMReference me, ann, bob, cy, dee, shown, answered, stack, scene;
  std::vector<RAMReference> replies;
};

TEST_F(CardReplyTest, TheReplyGoesToTheSenderOrTheReplyToListAndToAllWithoutTheCurrentUserAndTheSenderOnce) {
  // People by letter: M the current user, A the sender, B, C, D others.
  struct Case {
    const char *what, *replyTo, *to, *copy;
    bool toAll;
    const char *expectedTo, *expectedCopy;
  };
  // Take the third row: the message went to me and Bob with copies to Cy and me. Ann, the sender,
  // becomes the recipient, both mentions of me drop out, and Bob and Cy are copied in that order.
  // That makes three recipients and so three delivery choices.
  const Case cases[] = {
      {"to the sender", "", "MB", "C", false, "Ann", ""},
      {"to the reply-to list, in order", "DC", "M", "", false, "Dee Cy", ""},
      {"to all: the others copied, not me", "", "MB", "CM", true, "Ann", "Bob Cy"},
      {"to all through a reply-to list: the sender copied once", "D", "AM", "B", true, "Dee", "Ann Bob"},
      {"to all through a reply-to list naming the sender: not copied", "A", "MB", "A", true, "Ann", "Bob"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = [&](const std::string& who) {
      std::vector<RAMReference> refs;
      // Any letter other than M, A, B and C stands for Dee, so a mistyped letter in the table
      // would not be noticed here.
      for (const char w : who) refs.push_back(w == 'M' ? me : w == 'A' ? ann : w == 'B' ? bob : w == 'C' ? cy : dee);
      return Recipients(refs);
    };
    MessageFields& f = Msg(answered.Value());
    // An empty reply-to text means that the message has no such list at all, while empty to and
    // copy texts give lists with nobody in them.
    f.replyTo = *c.replyTo == 0 ? nilObject : list(c.replyTo);
    f.to = list(c.to);
    f.copy = list(c.copy);
    gEvents.clear();
    const RAMReference reply = Reply(c.toAll);
    ASSERT_FALSE(reply.IsNil());
    EXPECT_EQ(Names(Of(reply).to), c.expectedTo);
    EXPECT_EQ(Of(reply).copy.IsNil() ? std::string() : Names(Of(reply).copy), c.expectedCopy);
    EXPECT_EQ(Of(reply).sender, me) << "sent by the current user";
    if (c.toAll) {
      // One delivery choice for each recipient, brought up to date in turn,
      // the first chosen last.
      const uint32_t n = uint32_t(list_support::CountOf(Of(reply).to) + list_support::CountOf(Of(reply).copy));
      // For the third row n is 1 + 2, so the expected events are the updates of choices 1, 2 and
      // 3. Comparing whole vectors checks the order as well as the number.
      std::vector<std::string> updates;
      for (uint32_t i = 1; i <= n; ++i) updates.push_back("update choice " + std::to_string(i));
      std::vector<std::string> seen;
      for (const std::string& e : gEvents)
        if (e.rfind("update", 0) == 0) seen.push_back(e);
      EXPECT_EQ(seen, updates);
      EXPECT_EQ(list_support::CountOf(Of(reply).choices), n);
      // The last update was for choice n, and the events above show none after it, so the index
      // has gone back to 1 without another update.
      EXPECT_EQ(Of(reply).choice, 1u);
    }
  }
}

TEST_F(CardReplyTest, TheReplyAnswersTheMessageAndComesFromThePostcardWhenTheReplyStationeryIsWrong) {
  Msg(answered.Value()).related = Recipients({bob});  // an earlier message
  names.emplace_back(Id(list_support::AtOf(Msg(answered.Value()).related, 1)), "<earlier>");
  // A plain viewable has no operation for creating a new card, so it cannot serve as stationery
  // and the reply has to fall back on the postcard.
  iReplyCard = NewNamed(kViewableClass, "no stationery");
  iPrototypeReplyButton = NewNamed(kViewableClass, "reply button");
  const RAMReference reply = Reply(false);
  ASSERT_FALSE(reply.IsNil());
  EXPECT_EQ(iReplyCard, iPostCardStationery) << "rebound";
  // The comparison is with the complete list, so it fixes the order of the steps and also shows
  // that a reply to the sender alone updates no delivery choice.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"fill out reply", "sender Me with address", "subject Lunch 1",
                                               "in reply to <id>"}));
  // Its stationery's text shows only as style until the user types.
  EXPECT_TRUE(Card_Flag(reply, CardFlag::kSubstitute));
  EXPECT_TRUE(Card_Flag(reply, CardFlag::kSuppressCardData));
  EXPECT_FALSE(Card_Flag(reply, CardFlag::kIsStationery));
  // The related messages: the earlier ones, then a copy of the answered ID.
  const RAMReference related = Of(reply).related;
  ASSERT_EQ(list_support::CountOf(related), 2u);
  // The earlier entry is carried over as the same object. Only the answered message's own ID,
  // added after it, is copied.
  EXPECT_EQ(list_support::AtOf(related, 1), bob);
  const RAMReference last = list_support::AtOf(related, 2);
  EXPECT_FALSE(Same(last, Msg(answered.Value()).id)) << "a copy";
  EXPECT_TRUE(Object_HasObject(last.Value()));
  EXPECT_FALSE(Same(related, Msg(answered.Value()).related)) << "the answered message's list is not changed";
  EXPECT_EQ(list_support::CountOf(Msg(answered.Value()).related), 1u);
  // The reply button lies on the reply.
  ASSERT_EQ(Viewable_Count(reply), 1u);
  // The reply holds a different object from the prototype, which stays free to be used for the
  // next reply.
  EXPECT_FALSE(Same(Viewable_At(reply, 1), iPrototypeReplyButton));

  // Without related messages the list holds just the ID; a card with
  // noSubstituteCard keeps its text.
  Msg(answered.Value()).related = nilObject;
  subjects.clear();
  // The new maker still goes through NewTelecard, because Reply finds the card by the growth of
  // replies. The flag is set before the card is handed over, so it is in force when the reply is
  // prepared.
  makerFunction = [this] {
    const RAMReference card = NewTelecard("plain reply");
    Card_SetFlag(card, CardFlag::kNoSubstituteCard, true);
    return card;
  };
  gEvents.clear();
  const RAMReference plain = Reply(false);
  EXPECT_EQ(list_support::CountOf(Of(plain).related), 1u);
  EXPECT_FALSE(Card_Flag(plain, CardFlag::kSubstitute));
  EXPECT_EQ(std::count_if(gEvents.begin(), gEvents.end(), [](const std::string& e) { return e.rfind("subject", 0) == 0; }),
            0) << "no subject, none set";

  // A device without an owner: announced, and no reply made.
  gNoOwner = true;
  // Nil here means that replies did not grow. The switch stays on afterwards and is reset by the
  // next fixture's constructor.
  EXPECT_TRUE(Reply(false).IsNil());
}

TEST_F(CardReplyTest, ForwardingEnclosesACopyOfTheCardAndAsksWhoToSendItTo) {
  iPeoplePicker = Object_NewTransient(kPickerClass, 0);
  iPrototypeMiniCard = NewNamed(::kMiniCardClass, "prototype");
  iDesk = NewScene("desk");
  gEvents.clear();
  ObjectMethod(scene.Value(), operation_ForwardCard);
  // The answered card from the constructor and the new one for forwarding.
  ASSERT_EQ(replies.size(), 2u);
  const RAMReference forward = replies.back();
  // Keeps only the events that start with "subject" or "pick", the latter covering both picker
  // events, since the other steps of filling out the card are not at issue here.
  auto picked = [] {
    std::vector<std::string> seen;
    for (const std::string& e : gEvents)
      if (e.rfind("subject", 0) == 0 || e.rfind("pick", 0) == 0) seen.push_back(e);
    return seen;
  };
  // The new card is called "reply" because the fixture's maker gives that name to whatever the
  // stationery creates, for a forward too.
  EXPECT_EQ(picked(), (std::vector<std::string>{"subject Lunch 2", "pick for reply", "picker shown"}));
  // The enclosure: a mini card on the new card for a copy of the shown one,
  // which is back in its scene.
  ASSERT_EQ(Viewable_Count(forward), 1u);
  const RAMReference enclosure = Viewable_At(forward, 1);
  const RAMReference copy = MiniCard_Target(enclosure);
  ASSERT_TRUE(Object_HasObject(copy.Value()));
  EXPECT_FALSE(Same(copy, shown));
  EXPECT_TRUE(Object_Implements(copy, kTelecardClass));
  EXPECT_EQ(Shown(scene), "shown");
  EXPECT_FALSE(Card_MiniCardIn(forward, iDesk).IsNil()) << "the new card waits on the desk";

  // An envelope forwards the message it stands for.
  const RAMReference message = NewTelecard("the message");
  // The subject differs from the shown card's "Lunch", so seeing "Tea" in the event proves that
  // the message behind the envelope was forwarded and not the envelope.
  subjects[Id(message)] = NewNamed(kViewableClass, "Tea");
  envelopes[Id(shown)] = message;
  Card_SetFlag(shown, CardFlag::kIsEnvelope, true);
  gEvents.clear();
  ObjectMethod(scene.Value(), operation_ForwardCard);
  EXPECT_EQ(picked(), (std::vector<std::string>{"subject Tea 2", "pick for reply", "picker shown"}));
  // Nothing shown: a honk.
  ObjectMethod(NewStackScene(NewStack(), "empty").Value(), operation_ForwardCard);
  // The count covers the whole test, so it also shows that neither of the two forwards before it
  // honked.
  EXPECT_EQ(gHonks, 1u);
  iDesk = nilObject;
}

TEST_F(CardReplyTest, ATelecardsEnvelopeTogglesAndAnythingElseHonks) {
  ObjectMethod(scene.Value(), operation_ToggleEnvelope);
  EXPECT_EQ(gEvents, std::vector<std::string>{"toggle shown"});
  EXPECT_EQ(gHonks, 0u);
  // A second stack whose card "P" is no telecard. The scene is switched to it, so the same
  // operation now meets an ordinary card.
  const RAMReference other = NewStack();
  Fill(other, "P");
  ObjectMethod(scene.Value(), operation_SetStack, Arguments(other.Value()));
  ObjectMethod(scene.Value(), operation_ToggleEnvelope);
  ObjectMethod(NewStackScene(NewStack(), "empty").Value(), operation_ToggleEnvelope);
  // One honk for the ordinary card and one for the scene with nothing shown. The event count below
  // stays at 1, so neither of them reached a telecard's toggle.
  EXPECT_EQ(gHonks, 2u);
  EXPECT_EQ(gEvents.size(), 1u);
}

}  // namespace
}  // namespace stack_tests
