// The message model on small contacts and groups: the combined recipient
// index and its one table, the selected index, adding recipients, group
// expansion with the delivery choices kept at their combined places, bad
// recipients, setting a choice for a group member, the message identifier,
// salutation names, cleaning and the sender.
#include <gtest/gtest.h>

#include "MessageWorld.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Numbers/Math.h"

namespace {

using message_world::gCards;
using message_world::Id;

// GoogleTest builds a new fixture for each test, so contacts, message and stored choices never
// carry over from one test to the next. The helpers below read and write the message's fields
// directly, which lets a test compare raw stored state with what the message's own functions
// answer.
class MessageTest : public MessageWorld, public ::testing::Test {
 protected:
  // Base classes are constructed before members and members in declaration order, so the
  // MessageWorld part exists before Person and NewMessage run.
  RAMReference ann = Person(u"Ann", u"Ash"), bob = Person(u"Bob", u"Birch"), cy = Person(u"Cy", u"Cedar"),
               dee = Person(u"Dee", u"Dogwood"), eve = Person(u"Eve", u"Elm");
  RAMReference message = NewMessage();

  // Reads the field afresh on each call, because the list may be missing at first and made later
  // by SetChoices or by the message itself. The result is nil until then.
  RAMReference Choices() { return ReadReferenceField(message, message_fields::kDeliveryChoices); }
  // The index exactly as stored; Message_DeliveryChoiceIndex answers the one adjusted to the
  // number of choices.
  uint32_t StoredIndex() { return ReadWordField(message, message_fields::kDeliveryChoiceIndex); }
  // Appends to the list that is there rather than replacing it, so tests can call it several times
  // to build up mixed content. An empty label adds a nil entry, and an empty vector still creates
  // the list, which makes "no list" and "empty list" separate cases.
  void SetChoices(const std::vector<std::u16string>& labels) {
    RAMReference choices = Choices();
    if (choices.IsNil()) {
      choices = ObjectList_NewList();
      WriteReferenceField(message, message_fields::kDeliveryChoices, choices);
    }
    for (const auto& l : labels) list_support::Send(choices, kAddLastOperation, Arguments(l.empty() ? 0u : Choice(l).Value()));
  }
};

// One numbering runs over the address lists in the order To, Copy, BlindCopy, Reply-To. With two
// To and one Copy recipient, the first Reply-To recipient is at 2 + 1 + 0 + 1 = 4.
TEST_F(MessageTest, TheCombinedIndexMapsBothWaysOverToCopyBlindCopyAndReplyTo) {
  Fill(message, kToList, {ann, bob});
  Fill(message, kCopyList, {cy});
  Fill(message, kReplyToList, {dee, eve});
  struct Row {
    uint32_t kind, position, index;
  };
  // No BlindCopy list: its count is 0.
  for (const Row& row : {Row{1, 1, 1}, Row{1, 2, 2}, Row{2, 1, 3}, Row{4, 1, 4}, Row{4, 2, 5}}) {
    EXPECT_EQ(Message_MapListToIndex(message, row.kind, row.position), row.index) << row.kind << "/" << row.position;
    // 99 is no possible position here, so a call that failed to write its result would show.
    uint32_t position = 99;
    const RAMReference list = Message_MapIndexToList(message, row.index, &position);
    EXPECT_EQ(list, List(message, row.kind == 1 ? kToList : row.kind == 2 ? kCopyList : kReplyToList)) << row.index;
    EXPECT_EQ(position, row.position) << row.index;
  }
  EXPECT_EQ(Message_MapListToIndex(message, 2, 1), 3u);
  EXPECT_EQ(Message_MapListToIndex(message, 4, 1), 4u);
  // Five recipients make 1 to 5 the valid range; 0 and 6 lie just outside it. The position must be
  // reset to 0 rather than left at 99.
  for (uint32_t index : {0u, 6u}) {
    uint32_t position = 99;
    EXPECT_TRUE(Message_MapIndexToList(message, index, &position).IsNil()) << index;
    EXPECT_EQ(position, 0u);
  }
}

TEST_F(MessageTest, AnEmptyToListHidesTheCopyRecipient) {
  // The result is dropped on purpose: asking for the list makes an empty To list, which the Copy
  // recipient must not make up for.
  List(message, kToList);
  Fill(message, kCopyList, {cy});
  EXPECT_TRUE(PersonalMessage_FirstRecipient(message).IsNil());
  EXPECT_FALSE(Ask(message, operation_HasRecipients) & 0xFF);
  // An instance of kMessageClass itself has no address lists to offer, yet it must still answer
  // that it is ready to send.
  const RAMReference plain = Object_NewTransient(kMessageClass, 0);
  EXPECT_TRUE(AskRef(plain, operation_ToRecipients).IsNil());
  EXPECT_TRUE(Message_MailList(plain, kToList).IsNil());
  EXPECT_TRUE(Ask(plain, operation_IsReadyToSend, Arguments(1u)) & 0xFF);
}

TEST_F(MessageTest, TheSelectedIndexStaysWithinTheChoices) {
  EXPECT_EQ(Message_DeliveryChoiceIndex(message), 0u);  // no list
  SetChoices({});
  EXPECT_EQ(Message_DeliveryChoiceIndex(message), 0u);  // empty
  SetChoices({u"a", u"b", u"c"});
  struct Row {
    uint32_t stored, effective;
  };
  // With three choices, a stored 0 counts as 1 and a stored 7 as 3. The limit is applied on
  // reading only, so the stored word keeps the value it was given.
  for (const Row& row : {Row{0, 1}, Row{2, 2}, Row{7, 3}}) {
    Ask(message, operation_SetDeliveryChoiceIndex, Arguments(row.stored));
    EXPECT_EQ(StoredIndex(), row.stored);
    EXPECT_EQ(Message_DeliveryChoiceIndex(message), row.effective) << row.stored;
  }
}

TEST_F(MessageTest, AddingARecipientStoresASimpleContactWithANilChoiceAtItsPlace) {
  Fill(message, kCopyList, {cy});
  SetChoices({u"cy"});
  Ask(message, operation_SetDeliveryChoiceIndex, Arguments(1u));
  // Ann goes into To, ahead of the Copy recipient in the combined order. Cy therefore moves from
  // place 1 to 2, and his choice has to move with him.
  Ask(message, operation_AddRecipient, Arguments(ann.Value()));
  const RAMReference to = List(message, kToList);
  ASSERT_EQ(Count(to), 1u);
  EXPECT_TRUE(Object_Implements(At(to, 1), kSimpleContactClass));
  EXPECT_FALSE(Object_Implements(At(to, 1), kFullContactClass));
  // Ann's place is 1, before Cy's choice.
  EXPECT_EQ(Labels(Choices()), "-,cy");
  // The selection follows Cy's choice from 1 to 2 instead of staying on the number, which would
  // now mean Ann.
  EXPECT_EQ(StoredIndex(), 2u);
  // The same correspondent again changes nothing, not even the index.
  Ask(message, operation_SetDeliveryChoiceIndex, Arguments(1u));
  Ask(message, operation_AddRecipient, Arguments(ann.Value()));
  // This time the argument is the stored simple contact, not the name card it came from; both
  // count as the same correspondent.
  Ask(message, operation_AddRecipient, Arguments(At(to, 1).Value()));
  EXPECT_EQ(Count(to), 1u);
  EXPECT_EQ(Labels(Choices()), "-,cy");
  EXPECT_EQ(StoredIndex(), 1u);
  // A nil recipient is ignored.
  Ask(message, operation_AddRecipient, Arguments(0u));
  EXPECT_EQ(Count(to), 1u);
}

TEST_F(MessageTest, GroupsExpandOnceAndInPlaceKeepingEveryChoiceAtItsCombinedPlace) {
  const RAMReference inner = Group(u"Inner", {cy, dee});
  const RAMReference team = Group(u"Team", {bob, inner});
  // To: Ann, Team, Team again, a plain recipient without a name card.
  const RAMReference to = List(message, kToList);
  Fill(message, kToList, {ann, team, team});
  const RAMReference stranger = Stranger(to, u"Zed Stranger", u"zed@example.org");
  // The final false keeps the insertion from adding a choice entry, so the choice list checked
  // below holds only what this test appends.
  Message_InsertRecipient(message, kToList, 4, stranger, nilObject, false);
  Fill(message, kCopyList, {eve});
  // Choices: Ann's, the team's per member (Bob's, the inner group's
  // own per member), none for the second Team, the stranger's, Eve's.
  SetChoices({u"ann"});
  const RAMReference perMember = ObjectList_NewList(), innerChoices = ObjectList_NewList();
  list_support::Send(perMember, kAddLastOperation, Arguments(Choice(u"bob").Value()));
  // The inner list goes in while still empty. The outer list refers to it, so the two choices
  // added next appear inside it.
  list_support::Send(perMember, kAddLastOperation, Arguments(innerChoices.Value()));
  list_support::Send(innerChoices, kAddLastOperation, Arguments(Choice(u"cy").Value()));
  list_support::Send(innerChoices, kAddLastOperation, Arguments(Choice(u"dee").Value()));
  list_support::Send(Choices(), kAddLastOperation, Arguments(perMember.Value()));
  SetChoices({u"", u"zed", u"eve"});
  ASSERT_EQ(Labels(Choices()), "ann,[bob,[cy,dee]],-,zed,eve");

  Intrinsic(intrinsic_ResolveAddressList, message.Value(), Arguments(uint32_t(kToList)));
  // Team gives way to Bob, Cy and Dee at places 2 to 4. The second Team adds nobody, since its
  // members are already there, and Zed ends up at 5.
  EXPECT_EQ(Names(to), "Ann Ash,Bob Birch,Cy Cedar,Dee Dogwood,Zed Stranger");
  // The nested entry is flattened in the same order as the members, and the nil of the second Team
  // disappears with it. Eve is in the Copy list, yet her choice must move from 5 to 6 because To
  // grew by one.
  EXPECT_EQ(Labels(Choices()), "ann,bob,cy,dee,zed,eve");
  for (uint32_t i = 1; i <= Count(to); ++i) EXPECT_TRUE(Object_Implements(At(to, i), kSimpleContactClass)) << i;
  // Nothing more to expand: the list stays as it is.
  Intrinsic(intrinsic_ResolveAddressList, message.Value(), Arguments(uint32_t(kToList)));
  EXPECT_EQ(Labels(Choices()), "ann,bob,cy,dee,zed,eve");
}

TEST_F(MessageTest, AGroupWithoutChoicesGetsNilChoicesForItsMembers) {
  const RAMReference team = Group(u"Team", {bob, cy});
  Fill(message, kToList, {ann, team});
  // Only place 1 is filled; Team's place 2 lies beyond the end of the choice list, which expansion
  // has to fill up with nils.
  SetChoices({u"ann"});
  PersonalMessage_ResolveAddressing(message);
  EXPECT_EQ(Names(List(message, kToList)), "Ann Ash,Bob Birch,Cy Cedar");
  EXPECT_EQ(Labels(Choices()), "ann,-,-");
  // Resolving also gave the message a sender and an identifier.
  EXPECT_FALSE(AskRef(message, operation_Sender).IsNil());
  EXPECT_FALSE(AskRef(message, operation_MessageID).IsNil());
}

TEST_F(MessageTest, FirstBadRecipientFindsEmptyGroupsBeforeMissingChoices) {
  // A group whose nested first member is an empty group: reason 2, even
  // without any choice at all.
  const RAMReference empty = Group(u"Nobody", {});
  const RAMReference outer = Group(u"Outer", {empty, bob});
  // The group listed in To is the one reported, not the empty group nested inside it.
  Fill(message, kToList, {outer, ann});
  uint32_t reason = 0;
  RAMReference bad = Message_FirstBadRecipient(message, &reason);
  ASSERT_FALSE(bad.IsNil());
  EXPECT_EQ(Str(Of(AskRef(bad, operation_Name))), "Outer");
  EXPECT_EQ(reason, 2u);

  // Two recipients without choices: the first To recipient, reason 3, and
  // the selection moves to it.
  const RAMReference other = NewMessage();
  Fill(other, kToList, {ann});
  Fill(other, kCopyList, {bob});
  // Starting from 2 makes the move to 1 visible.
  WriteWordField(other, message_fields::kDeliveryChoiceIndex, 2);
  bad = Message_FirstBadRecipient(other, &reason);
  EXPECT_EQ(bad, At(List(other, kToList), 1));
  EXPECT_EQ(reason, 3u);
  EXPECT_EQ(ReadWordField(other, message_fields::kDeliveryChoiceIndex), 1u);
  // The reason is optional: with a null pointer the bad recipient is still returned.
  EXPECT_FALSE(Message_FirstBadRecipient(other, nullptr).IsNil());

  // The Copy recipient alone without a choice moves the selection to 2.
  const RAMReference choices = ObjectList_NewList();
  // A new list holding only Ann's choice leaves Bob, at combined place 1 + 1 = 2, as the first
  // recipient without one.
  WriteReferenceField(other, message_fields::kDeliveryChoices, choices);
  list_support::Send(choices, kAddLastOperation, Arguments(Choice(u"ann").Value()));
  reason = 0;
  EXPECT_EQ(Message_FirstBadRecipient(other, &reason), At(List(other, kCopyList), 1));
  EXPECT_EQ(ReadWordField(other, message_fields::kDeliveryChoiceIndex), 2u);
  list_support::Send(choices, kAddLastOperation, Arguments(Choice(u"bob").Value()));
  // With nothing wrong the reason is not written, so the 7 must survive.
  reason = 7;
  EXPECT_TRUE(Message_FirstBadRecipient(other, &reason).IsNil());
  EXPECT_EQ(reason, 7u);
}

TEST_F(MessageTest, SettingAGroupMembersChoiceGoesIntoItsNestedList) {
  const RAMReference team = Group(u"Team", {bob, cy});
  Fill(message, kToList, {ann, team});
  // Team's place holds nil rather than a nested list, so the first attempt to set a member's
  // choice has to build that list.
  SetChoices({u"ann", u""});
  Ask(message, operation_SetDeliveryChoiceIndex, Arguments(2u));
  const RAMReference mine = Choice(u"cy");

  // No member selected: nothing changes.
  gCards.selectedMember = 0;
  // The nil at Team's place already turns into a list of two nils here, although no choice is
  // stored in it.
  Message_SetDeliveryChoice(message, mine);
  EXPECT_EQ(Labels(Choices()), "ann,[-,-]");
  // Without per-member choices one nil per member was made first; now the
  // second member's place gets a copy.
  gCards.selectedMember = 2;
  Message_SetDeliveryChoice(message, mine);
  EXPECT_EQ(Labels(Choices()), "ann,[-,cy]");
  const RAMReference stored = At(At(Choices(), 2), 2);
  EXPECT_NE(Id(stored), Id(mine));
  // Reading returns the stored entry itself, not a further copy.
  EXPECT_EQ(Id(Message_DeliveryChoice(message)), Id(stored));
  EXPECT_EQ(Str(Of(AskRef(Message_SelectedRecipient(message), operation_Name))), "Cy Cedar");

  // A member added after the choices were made has none: nil, and setting
  // one grows the nested list to the member count.
  AddMember(team, dee);
  gCards.selectedMember = 3;
  EXPECT_TRUE(Message_DeliveryChoice(message).IsNil());
  Message_SetDeliveryChoice(message, Choice(u"dee"));
  // Dee is member 3 while the nested list had two entries; the earlier ones keep their places as
  // it grows.
  EXPECT_EQ(Labels(Choices()), "ann,[-,cy,dee]");

  // A plain recipient's choice replaces the one at its index.
  Ask(message, operation_SetDeliveryChoiceIndex, Arguments(1u));
  // The selected member is still 3, but it has no bearing on a recipient that is not a group.
  Message_SetDeliveryChoice(message, Choice(u"ann2"));
  EXPECT_EQ(Labels(Choices()), "ann2,[-,cy,dee]");
}

// With no member selected, asking for the selected recipient picks the first member and also
// records that selection, so the call has a side effect. A group without members is returned
// itself.
TEST_F(MessageTest, TheSelectedRecipientOfAGroupIsItsSelectedMember) {
  const RAMReference team = Group(u"Team", {bob, cy});
  const RAMReference empty = Group(u"Nobody", {});
  Fill(message, kToList, {team, empty});
  // Two nil entries are enough to let index 2 stand, since the effective index never exceeds the
  // number of choices.
  SetChoices({u"", u""});
  gCards.selectedMember = 0;
  EXPECT_EQ(Str(Of(AskRef(Message_SelectedRecipient(message), operation_Name))), "Bob Birch");
  EXPECT_EQ(gCards.selectedMember, 1u);
  Ask(message, operation_SetDeliveryChoiceIndex, Arguments(2u));
  gCards.selectedMember = 0;
  EXPECT_EQ(Str(Of(AskRef(Message_SelectedRecipient(message), operation_Name))), "Nobody");
}

TEST_F(MessageTest, TheMessageIdentifierIsSixteenHexadecimalCharactersMadeOnce) {
  // Taken before the identifier is made, because its first eight characters are this tick count in
  // hexadecimal: 0x1A2B would give 00001A2B.
  const uint32_t now = Now();
  const RAMReference id = AskRef(message, operation_FindOrMakeMessageID);
  const std::u16string text = Of(id);
  ASSERT_EQ(text.size(), 16u);
  for (char16_t c : text) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) << Str(text);
  EXPECT_EQ(text.substr(0, 8), math::HexNumeral(now, 8));
  EXPECT_EQ(Of(AskRef(message, operation_FindOrMakeMessageID)), text);
  // The identifier is kept in the message, so the plain getter returns the very object made by the
  // first request.
  EXPECT_EQ(AskRef(message, operation_MessageID), id);
}

// At namespace scope so that the reader lambda can use it without a capture.
uint32_t gShownEntries = 0;

TEST_F(MessageTest, SalutationNamesListWhatTheLabelShowsAndCountTheOthersInWords) {
  iSalutationSeparator = Text(u", ");
  // /1/ takes the joined names and /2/ the number of the others in words.
  iSalutationWithOthersTemplate = Text(u"/1/ and /2/ others");
  iSalutationMarkerForNoRecipient = Text(u"Hello");
  EXPECT_EQ(Of(PersonalMessage_SalutationNames(message)), u"Hello");
  Fill(message, kToList, {ann, bob, cy, dee, eve});
  // Without a mail label every name.
  const std::u16string all = Of(PersonalMessage_SalutationNames(message));
  EXPECT_EQ(all.find(u"Ann"), 0u);
  EXPECT_NE(all.find(u", Eve"), std::u16string::npos) << Str(all);
  // The label shows three: two names and the three others in words.
  gShownEntries = 3;
  iCurrentMailLabel = Object_NewTransient(ClassNumber(1), 0);
  // The reader ignores which label it is given and reports three entries.
  SetMailLabelEntriesReader([](RAMReference) { return gShownEntries; });
  uint32_t asked = 0;
  // The routine registered below has no captures either, so it reaches the local counter through
  // this static pointer.
  static uint32_t* gAsked;
  gAsked = &asked;
  constexpr CodeWord kWordsCode = SystemCode(41279);
  NativeCodeTable::RegisterSystemRoutine(kWordsCode, [](ArgumentWord n, A, uint32_t) -> ArgumentWord {
    *gAsked = uint32_t(n);
    // Any count other than 3 yields "?", so a wrong number would spoil the text as well as the
    // recorded argument.
    return (uint32_t(n) == 3 ? Text(u"three") : Text(u"?")).Value();
  });
  // Points the intrinsic's entry at the routine just registered, so the salutation code gets its
  // number words from this test.
  IntrinsicList().SetEntry(intrinsic_NumberAsWords.Value(), TransitionVector{kWordsCode, 0});
  const std::u16string some = Of(PersonalMessage_SalutationNames(message));
  // Of the three entries shown, the last gives way to the count: two names remain, and 5 - 2 = 3
  // others.
  EXPECT_EQ(asked, 3u);
  EXPECT_EQ(some.substr(some.size() - std::u16string(u" and three others").size()), u" and three others") << Str(some);
  EXPECT_EQ(some.find(u"Cy"), std::u16string::npos) << Str(some);
  EXPECT_NE(some.find(u", Bob"), std::u16string::npos) << Str(some);
}

TEST_F(MessageTest, CleaningDropsNilEntriesWithTheirChoicesAndTurnsNameCardsIntoSimpleContacts) {
  const RAMReference to = List(message, kToList);
  Fill(message, kToList, {ann});
  // A nil recipient that does have a choice. Ann had none, so inserting at place 2 first puts a
  // nil at place 1, as the labels below show.
  Message_InsertRecipient(message, kToList, 2, nilObject, Choice(u"gone"));
  Message_InsertRecipient(message, kToList, 3, bob, Choice(u"bob"));
  const RAMReference from = List(message, kFromList);
  EXPECT_TRUE(from.IsNil());  // From is never made on demand
  ASSERT_EQ(Labels(Choices()), "-,gone,bob");
  Ask(message, operation_MakeValid);
  EXPECT_EQ(Names(to), "Ann Ash,Bob Birch");
  // "gone" leaves together with its nil recipient, and Bob's choice moves from 3 to 2 just as Bob
  // does. Dropping one without the other would give Bob the wrong choice.
  EXPECT_EQ(Labels(Choices()), "-,bob");
  EXPECT_TRUE(Object_Implements(At(to, 2), kSimpleContactClass));
  EXPECT_FALSE(Object_Implements(At(to, 2), kFullContactClass));
}

TEST_F(MessageTest, TheSenderIsAlwaysASimpleContactOfTheMessagesOwn) {
  // Resolving gives the current user as the sender.
  Message_ResolveAddressing(message);
  RAMReference sender = AskRef(message, operation_Sender);
  ASSERT_FALSE(sender.IsNil());
  EXPECT_TRUE(Object_Implements(sender, kSimpleContactClass));
  // The sender counts as a correspondent, and the stored simple contact is matched with the
  // current user it was made from.
  EXPECT_TRUE(Message_HasCorrespondent(message, iCurrentUser));
  EXPECT_TRUE(PersonalMessage_HasCorrespondent(message, iCurrentUser));
  Fill(message, kCopyList, {cy});
  EXPECT_TRUE(PersonalMessage_HasCorrespondent(message, cy));
  EXPECT_FALSE(PersonalMessage_HasCorrespondent(message, dee));
  // A name card stored as the sender is repaired into a simple contact.
  WriteReferenceField(message, message_fields::kSender, ann);
  Ask(message, operation_MakeValid);
  sender = AskRef(message, operation_Sender);
  EXPECT_TRUE(Object_Implements(sender, kSimpleContactClass));
  EXPECT_EQ(Str(Of(AskRef(sender, operation_Name))), "Ann Ash");
  EXPECT_TRUE(Object_HasObject(ann.Value()));  // the name card stays
}

TEST_F(MessageTest, TheSubjectIsAPlainCopyKeptOnlyWhenItChanges) {
  const RAMReference subject = Text(u"Lunch");
  PersonalMessage_SetSubject(message, subject);
  const RAMReference kept = AskRef(message, operation_Subject);
  EXPECT_NE(kept, subject);
  EXPECT_EQ(Of(kept), u"Lunch");
  // An equal text in a different object leaves the kept copy in place, so its identity does not
  // change.
  PersonalMessage_SetSubject(message, Text(u"Lunch"));
  EXPECT_EQ(AskRef(message, operation_Subject), kept);
  PersonalMessage_SetSubject(message, Text(u"Dinner"));
  EXPECT_EQ(Of(AskRef(message, operation_Subject)), u"Dinner");
  // Replacing the subject destroys the old copy, so a reference to it must not be used after a
  // change.
  EXPECT_FALSE(Object_HasObject(kept.Value()));
}

TEST_F(MessageTest, TheChoiceWalkGoesDepthFirstAndStopsAtTheFirstAnswer) {
  SetChoices({u"a", u""});
  const RAMReference nested = ObjectList_NewList();
  list_support::Send(nested, kAddLastOperation, Arguments(Choice(u"b").Value()));
  list_support::Send(nested, kAddLastOperation, Arguments(Choice(u"c").Value()));
  // The list is now a, nil, [b, c], and d follows. The walk callback reads a field of each choice
  // without testing for nil, so the nil entry must be passed over.
  list_support::Send(Choices(), kAddLastOperation, Arguments(nested.Value()));
  SetChoices({u"d"});
  // Static so that the lambda can append to it without a capture, and cleared first because it
  // outlives a single run of the test.
  static std::string seen;
  seen.clear();
  auto walk = [](RAMReference choice, void* stopAt) -> uint32_t {
    const std::u16string l = Of(ReadReferenceField(choice, delivery_choice_fields::kAddressLabel));
    seen += std::string(l.begin(), l.end());
    // Zero continues the walk; any other value ends it and becomes the result of
    // Message_EachDeliveryChoice.
    return l == *static_cast<std::u16string*>(stopAt) ? 42 : 0;
  };
  std::u16string none = u"none", c = u"c";
  EXPECT_EQ(Message_EachDeliveryChoice(message, walk, &none), 0u);
  EXPECT_EQ(seen, "abcd");
  seen.clear();
  EXPECT_EQ(Message_EachDeliveryChoice(message, walk, &c), 42u);
  // Stopping inside the nested list ends the outer walk too, so d is never visited.
  EXPECT_EQ(seen, "abc");
}

TEST_F(MessageTest, BadContentIsFlaggedAtTheEndOfAMessageWithASenderAndParts) {
  iPartRemovedConstant = Text(u"[removed]");
  // Neither a sender nor parts yet, so nothing is flagged. Resolving then supplies the sender, and
  // the text added later is the first part.
  EXPECT_FALSE(Message_HandleBadContent(message));
  Message_ResolveAddressing(message);
  EXPECT_FALSE(Message_HandleBadContent(message));  // no parts
  // The message is itself the list of its parts, so a part is added to it directly.
  list_support::Send(message, kAddLastOperation, Arguments(Text(u"Hi").Value()));
  EXPECT_TRUE(Message_HandleBadContent(message));
  EXPECT_EQ(Count(message), 2u);
  // The shared constant itself is appended, not a copy of it.
  EXPECT_EQ(At(message, 2), iPartRemovedConstant);
  // The global outlives this test, so it is set back to nil.
  iPartRemovedConstant = nilObject;
}

}  // namespace
