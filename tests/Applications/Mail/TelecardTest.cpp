// The message card's model side on small contacts and a recording mail
// service: the choices offered and kept, verifying them, the send checks
// with and without the interactive flag, the envelope, delivery-report
// tracking around the out box, replying, the message index; and its texts:
// unwrapping hard-wrapped text, dates, sorting, modified subjects and
// receiving.
#include <gtest/gtest.h>

#include "BuildingBlocks/Time/DateTime.h"
#include "TelecardWorld.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"

namespace {

using telecard_world::gScript;
using message_world::gCards;
using message_world::Id;

// Each test gets a fresh fixture: the TelecardWorld base is built first, then ann, bob and card in
// this order, so the members can use the world's helpers in their initialisers.
class TelecardTest : public TelecardWorld, public ::testing::Test {
 protected:
  RAMReference ann = Person(u"Ann", u"Ash"), bob = Person(u"Bob", u"Birch");
  RAMReference card = NewCard();

  std::string Postage() { return Labels(gScript.postageChoices); }
  // Gives "-" for a card without a choice; a choice that is there is put in a list of one so that
  // Labels can be used on it.
  std::string Current() {
    const RAMReference choice = AskRef(card, operation_DeliveryChoice);
    return choice.IsNil() ? "-" : Labels(ListOf({choice}));
  }
  RAMReference ListOf(std::vector<RAMReference> elements) {
    const RAMReference list = ObjectList_NewNonOwningList();
    for (RAMReference e : elements) list_support::Send(list, kAddLastOperation, Arguments(e.Value()));
    return list;
  }
  // Counts the entries equal to the whole text in both logs, Said and gCards.said, so a test need
  // not know which of them an event went to.
  size_t Count(const std::string& what) {
    return size_t(std::count(Said().begin(), Said().end(), what) + std::count(gCards.said.begin(), gCards.said.end(), what));
  }
};

TEST_F(TelecardTest, TheChoicesOfferedKeepTheCurrentOneFirstAndFallBackToThePreferredOne) {
  // The order of the offer matters: the first entry is the preferred one that the card falls back
  // to.
  Offer("Ann Ash", {u"ann@home", u"ann@work", u"fax"});
  Ask(card, operation_AddRecipient, Arguments(ann.Value()));
  // The first recipient made the message; with no current choice the
  // preferred one (the first) was taken, without being remembered.
  ASSERT_FALSE(MessageOf(card).IsNil());
  EXPECT_EQ(Postage(), "ann@home,ann@work,fax");
  EXPECT_EQ(Current(), "ann@home");
  EXPECT_EQ(Count("remember"), 0u);
  // The user picks the third: remembered in the name card.
  Ask(card, operation_SetDeliveryChoice, Arguments(At(gScript.postageChoices, 3).Value()));
  // At counts from 1, so 3 was the fax. Only this explicit pick is remembered; the count stays at
  // 1 through the fallbacks below.
  EXPECT_EQ(Count("remember"), 1u);
  Ask(card, operation_UpdateDeliveryChoices);
  EXPECT_EQ(Postage(), "fax,ann@home,ann@work");
  EXPECT_EQ(Current(), "fax");
  // The fax is no longer possible: the preferred one replaces it.
  Offer("Ann Ash", {u"ann@work", u"ann@home"});
  Ask(card, operation_UpdateDeliveryChoices);
  EXPECT_EQ(Postage(), "ann@work,ann@home");
  EXPECT_EQ(Current(), "ann@work");
  // Nothing possible: neither the display nor the card keeps a choice.
  Offer("Ann Ash", {});
  Ask(card, operation_UpdateDeliveryChoices);
  EXPECT_TRUE(gScript.postageChoices.IsNil());
  EXPECT_EQ(Current(), "-");
  EXPECT_EQ(Count("remember"), 1u);
}

TEST_F(TelecardTest, VerifyingGivesEveryRecipientAValidChoiceOrSelectsTheOneWithout) {
  Offer("Ann Ash", {u"ann@home"});
  Offer("Bob Birch", {u"bob@home"});
  Ask(card, operation_AddRecipient, Arguments(ann.Value()));
  Ask(card, operation_AddRecipient, Arguments(bob.Value()));
  // The truth value is read from the low byte of the reply word, here and for the other yes-or-no
  // operations.
  EXPECT_TRUE(Ask(card, operation_VerifyDeliveryChoices) & 0xFF);
  EXPECT_EQ(Labels(AskRef(MessageOf(card), operation_DeliveryChoices)), "ann@home,bob@home");

  const RAMReference other = NewCard();
  Offer("Bob Birch", {});
  Ask(other, operation_AddRecipient, Arguments(ann.Value()));
  Ask(other, operation_AddRecipient, Arguments(bob.Value()));
  // Throw the choices away: verifying finds them again, but Bob has none.
  WriteReferenceField(MessageOf(other), message_fields::kDeliveryChoices, nilObject);
  EXPECT_FALSE(Ask(other, operation_VerifyDeliveryChoices) & 0xFF);
  // The index counts from 1 and points to Bob, the recipient without a choice. The list keeps an
  // empty entry in his place, so choices and recipients still pair up by position.
  EXPECT_EQ(ReadWordField(MessageOf(other), message_fields::kDeliveryChoiceIndex), 2u);
  EXPECT_EQ(Labels(AskRef(MessageOf(other), operation_DeliveryChoices)), "ann@home,-");
}

TEST_F(TelecardTest, TheSendChecksTellTheUserOnlyWhenAsked) {
  const RAMReference empty = Group(u"Nobody", {});
  // setUp brings a new card into the one state that stops the sending. It may change globals,
  // which the loop resets before each row.
  struct Row {
    const char* what;
    std::function<void(RAMReference)> setUp;
    std::vector<std::string> interactive;  // what the user is shown, after the honk
  };
  const std::vector<Row> rows = {
      {"sent",
       [](RAMReference c) {
         Telecard_TheMessage(c);
         Card_SetFlag(c, CardFlag::kSentFlag, true);
       },
       {}},
      {"fax without location",
       [&](RAMReference c) {
         Offer("Ann Ash", {u"fax"});
         Ask(c, operation_AddRecipient, Arguments(ann.Value()));
         iFaxService = gScript.service;
         gScript.locationSetUp = false;
       },
       {}},
      {"undeletable",
       [](RAMReference c) {
         Telecard_TheMessage(c);
         gScript.canDelete = false;
       },
       {"announced"}},
      {"no recipients", [](RAMReference c) { Telecard_TheMessage(c); }, {"picker targeted", "picker shown"}},
      {"empty group",
       [&](RAMReference c) {
         Offer("Nobody", {u"x"});
         Ask(c, operation_AddRecipient, Arguments(empty.Value()));
       },
       {"confirm: /name/ is empty", "go to"}},
      {"no choice",
       [&](RAMReference c) {
         Offer("Bob Birch", {});
         Ask(c, operation_AddRecipient, Arguments(bob.Value()));
       },
       {"confirm: /name/ has no address", "create mail label"}},
  };
  for (bool interactive : {false, true}) {
    for (const Row& row : rows) {
      // canDelete, locationSetUp and iFaxService are changed by single rows and could otherwise
      // stop later rows for the wrong reason. confirms stays true, so the confirm rows also expect
      // the step that follows a yes.
      gScript.canDelete = gScript.locationSetUp = gScript.confirms = true;
      iFaxService = nilObject;
      gScript.honks = 0;
      const RAMReference c = NewCard();
      row.setUp(c);
      // Cleared after setUp, since the preparation may log entries of its own that would spoil the
      // comparison.
      Said().clear();
      gCards.said.clear();
      EXPECT_FALSE(Ask(c, operation_IsReadyToSend, Arguments(interactive ? 1u : 0u)) & 0xFF) << row.what;
      std::vector<std::string> seen = Said();
      seen.insert(seen.end(), gCards.said.begin(), gCards.said.end());
      // Without the interactive flag a refusal is silent: no honk and no entry. With it there is
      // exactly one honk, and for the sent and fax rows that honk is all that is recorded.
      EXPECT_EQ(gScript.honks, interactive ? 1u : 0u) << row.what;
      EXPECT_EQ(seen, interactive ? row.interactive : std::vector<std::string>{}) << row.what;
    }
  }
  // All good: ready, and nothing said.
  gScript.canDelete = gScript.locationSetUp = true;
  iFaxService = nilObject;
  // The fax row left Ann with only a fax on offer, so another address is offered before the ready
  // case.
  Offer("Ann Ash", {u"ann@home"});
  Ask(card, operation_AddRecipient, Arguments(ann.Value()));
  gScript.honks = 0;
  EXPECT_TRUE(Ask(card, operation_IsReadyToSend, Arguments(1u)) & 0xFF);
  EXPECT_EQ(gScript.honks, 0u);
}

TEST_F(TelecardTest, TheEnvelopeTakesTheLettersPlaceAndGivesItBack) {
  const RAMReference prototype = NewCard();
  Card_SetFlag(prototype, CardFlag::kIsEnvelope, true);
  iPrototypeEnvelope = prototype;
  const RAMReference stack = NewStack();
  const RAMReference before = NewCard(), after = NewCard();
  // card is added second of three, so position 2 tells below whether the swap keeps the place.
  for (RAMReference c : {before, card, after}) Ask(c, operation_MoveToStack, Arguments(stack.Value()));
  Ask(card, operation_AddRecipient, Arguments(ann.Value()));
  Ask(card, operation_ToggleEnvelope);
  const RAMReference envelope = Telecard_Envelope(card);
  ASSERT_FALSE(envelope.IsNil());
  EXPECT_EQ(Id(Telecard_Envelope(envelope)), Id(card));
  EXPECT_EQ(Id(MessageOf(envelope)), Id(MessageOf(card)));
  EXPECT_FALSE(AskRef(MessageOf(card), operation_Sender).IsNil());  // the current user
  EXPECT_EQ(Id(At(stack, 2)), Id(envelope));
  Ask(envelope, operation_ToggleEnvelope);
  EXPECT_EQ(Id(At(stack, 2)), Id(card));
  EXPECT_EQ(Id(Telecard_Envelope(card)), Id(envelope));  // no second envelope
  // Still three: the toggle replaces one partner by the other in the stack instead of leaving both
  // in it.
  EXPECT_EQ(list_support::CountOf(stack), 3u);
  // The two share the sent flag.
  Ask(card, operation_SetSentFlag, Arguments(1u));
  EXPECT_TRUE(Card_Flag(envelope, CardFlag::kSentFlag));
  // A postcard only honks.
  const RAMReference postcard = NewCard(true);
  gScript.honks = 0;
  Ask(postcard, operation_ToggleEnvelope);
  EXPECT_EQ(gScript.honks, 1u);
  EXPECT_TRUE(Telecard_Envelope(postcard).IsNil());
}

TEST_F(TelecardTest, AReportIsTrackedFromTheOutBoxUntilTheCardLeavesItUnsent) {
  const RAMReference drafts = NewStack();
  Ask(card, operation_AddRecipient, Arguments(ann.Value()));
  Telecard_SetRequestDeliveryReport(card, true);
  Ask(card, operation_MoveToStack, Arguments(drafts.Value()));
  Ask(card, operation_MoveToStack, Arguments(iOutBoxStack.Value()));
  EXPECT_EQ(Count("start tracking"), 1u);
  EXPECT_FALSE(AskRef(MessageOf(card), operation_MessageID).IsNil());
  Ask(card, operation_MoveToStack, Arguments(iOutBoxStack.Value()));
  EXPECT_EQ(Count("start tracking"), 1u);
  Ask(card, operation_MoveToStack, Arguments(drafts.Value()));
  EXPECT_EQ(Count("stop tracking"), 1u);
  // In the sent-cards queue it stays tracked.
  Ask(card, operation_MoveToStack, Arguments(iOutBoxStack.Value()));
  // The card is put in the queue before it leaves the out box: that membership is what tells a
  // card on its way from one taken back, so the count of stops stays at 1.
  list_support::Send(iSentCardsQueue, kAddLastOperation, Arguments(card.Value()));
  Ask(card, operation_MoveToStack, Arguments(drafts.Value()));
  EXPECT_EQ(Count("stop tracking"), 1u);
  // Without a request nothing is tracked.
  const RAMReference plain = NewCard();
  Said().clear();
  Ask(plain, operation_MoveToStack, Arguments(iOutBoxStack.Value()));
  Ask(plain, operation_MoveToStack, Arguments(drafts.Value()));
  EXPECT_TRUE(Said().empty());
}

TEST_F(TelecardTest, AReplyGoesToTheReplyToListOrTheSenderAndFindsTheAnsweredCard) {
  const RAMReference answered = NewCard();
  Ask(answered, operation_SetTelecardSenderWithAddress, Arguments(bob.Value(), 1u));
  Telecard_AddToMessageIndex(answered);
  const RAMReference id = AskRef(MessageOf(answered), operation_MessageID);
  ASSERT_FALSE(id.IsNil());
  EXPECT_EQ(Id(FindMessageID(id)), Id(answered));
  // The intrinsic takes and returns references as plain words, so the result is wrapped again
  // before comparing; it must find the same card as the direct call.
  EXPECT_EQ(Id(RAMReference(uint32_t(Intrinsic(intrinsic_FindMessageID, id.Value())))), Id(answered));

  Ask(card, operation_AddressAsReplyTo, Arguments(answered.Value()));
  EXPECT_EQ(Names(List(MessageOf(card), kToList)), "Bob Birch");
  EXPECT_TRUE(Message_HasCorrespondent(MessageOf(card), iCurrentUser));
  EXPECT_EQ(Of(AskRef(card, operation_InReplyTo)), Of(id));

  // With a ReplyTo list the reply goes to it.
  Fill(MessageOf(answered), kReplyToList, {ann});
  // A new card is used because card already has Bob in its To list. Ann alone in the result shows
  // that the ReplyTo list replaces the sender and is not added to him.
  const RAMReference second = NewCard();
  Ask(second, operation_AddressAsReplyTo, Arguments(answered.Value()));
  EXPECT_EQ(Names(List(MessageOf(second), kToList)), "Ann Ash");

  // Finalized, the answered card is no longer found.
  Telecard_Finalize(answered);
  EXPECT_TRUE(FindMessageID(id).IsNil());
  EXPECT_TRUE(FindMessageID(nilObject).IsNil());
}

struct UnwrapRow {
  const char* what;
  std::u16string in, out;  // out empty: the text is not replaced
};

class UnwrapTest : public TextWorld, public ::testing::TestWithParam<UnwrapRow> {};

// The two lengths lie on either side of the limit for a wrapped line: the rows join a break after
// 40 characters and keep one after 29.
const std::u16string k40 = u"This line is forty characters long, ok a";  // 40, ends in a letter
const std::u16string k29 = u"Short line of 29 characters x";

// The first row is the plain join; the rows after it vary the text around the break. The ideograph
// row drops the break without a space and so shortens the text by one, and the last row joins its
// inner break yet keeps the final one.
INSTANTIATE_TEST_SUITE_P(
    Rows, UnwrapTest,
    ::testing::Values(UnwrapRow{"joined with one space", k40 + u"\nnext", k40 + u" next"},
                      UnwrapRow{"a short line keeps its break", k29 + u"\nnext", u""},
                      UnwrapRow{"a closing parenthesis keeps it", k40 + u"\n) next", u""},
                      UnwrapRow{"a leading space keeps it", u" " + k40 + u"\nnext", u""},
                      UnwrapRow{"a tab keeps it", k40.substr(0, 20) + u"\t" + k40.substr(20) + u"\nnext", u""},
                      UnwrapRow{"four spaces keep it", k40.substr(0, 20) + u"    " + k40.substr(20) + u"\nnext", u""},
                      UnwrapRow{"two newlines stay two", k40 + u"\n\nnext", u""},
                      UnwrapRow{"no space before an ideograph", k40 + u"\n\u4E00x", k40 + u"\u4E00x"},
                      UnwrapRow{"after a space no second one", k40 + u" \nnext", k40 + u" next"},
                      UnwrapRow{"a break at the very end stays", k40 + u"\nnext " + k40 + u"\n",
                                k40 + u" next " + k40 + u"\n"}));

TEST_P(UnwrapTest, OneRunOrTwo) {
  const UnwrapRow& row = GetParam();
  // The whole text in one style run, then split into two runs at every
  // place: the result is the same and keeps each character's style.
  for (uint32_t split = 0; split <= row.in.size(); split += (split == 0 ? 1 : 7)) {
    const RAMReference text = StreamText(row.in);
    // split runs through 0, 1, 8, 15 and on in steps of 7, up to the length of the text.
    const RAMReference first = NewStyle(), second = NewStyle();
    Replace(text, {0, uint32_t(row.in.size())}, row.in, first);
    // The second run must not be empty, so a split at 0 or at the very end leaves the text in one
    // style.
    if (split > 0 && split < row.in.size())
      Replace(text, {split, uint32_t(row.in.size()) - split}, row.in.substr(split), second);
    const RAMReference made = UnwrappedText(text);
    // An empty out stands for a nil result: UnwrappedText gives back a text only when it has
    // changed something.
    if (row.out.empty()) {
      EXPECT_TRUE(made.IsNil()) << row.what << " split " << split << ": " << std::string(Of(made).begin(), Of(made).end());
      continue;
    }
    ASSERT_FALSE(made.IsNil()) << row.what << " split " << split;
    EXPECT_EQ(Of(made), row.out) << row.what << " split " << split;
    if (split > 0 && split < row.in.size()) {
      // The character that started the second run still has its style.
      const std::vector<RAMReference> styles = CharacterStyles(made);
      const std::vector<RAMReference> before = CharacterStyles(text);
      // Styles are compared at the first and last characters because the positions between can
      // shift, as when a dropped break shortens the text. The references must be the same, not
      // merely styles that look alike.
      EXPECT_EQ(styles.front(), before.front()) << row.what;
      EXPECT_EQ(styles.back(), before.back()) << row.what;
    }
  }
}

TEST_F(TelecardTest, DatesSayTodaysTimeAnotherDaysDateOrNoDate) {
  iCurrentTimeDateOffset = NewTimeNear(nilObject, 0, 0);
  SetLocalDate(750000);
  const int32_t today = LocalDate();
  ASSERT_EQ(today, 750000);
  // Date 0 gives a fixed text, while the largest signed 32-bit date gives nil, so a caller has to
  // be ready for a nil result.
  EXPECT_EQ(Of(MailDateText(0, 0)), u"No date");
  EXPECT_TRUE(MailDateText(0x7FFFFFFF, 0).IsNil());
  EXPECT_EQ(Of(MailDateText(today, 36000000)), Of(TimeAsTextWithFormat(36000000, 0x101)));
  EXPECT_EQ(Of(MailDateText(today - 1, 36000000)), Of(DateAsTextWithFormat(today - 1, 0x104)));
  // A time of 0 on today's date gets the date form, so 0 acts as no time.
  EXPECT_EQ(Of(MailDateText(today, 0)), Of(DateAsTextWithFormat(today, 0x104)));
}

TEST_F(TelecardTest, SortingPutsTheNewerAndTheUnseenFirst) {
  const RAMReference older = NewCard();
  Ask(card, operation_SetDateReceived, Arguments(1000u, 5u));
  Ask(older, operation_SetDateReceived, Arguments(999u, 9u));
  // The answer is a signed 16-bit value in the reply word, so the cast is needed to read -1. A
  // negative answer puts the asked card first: date 1000 comes before 999 although its time is the
  // smaller, 5 against 9.
  EXPECT_EQ(int16_t(Ask(card, operation_CompareCards, Arguments(older.Value(), operation_DateReceivedAsText.Value()))), -1);
  EXPECT_EQ(int16_t(Ask(older, operation_CompareCards, Arguments(card.Value(), operation_DateReceivedAsText.Value()))), 1);
  // Equal dates leave the decision to the time, 5 against 4.
  Ask(older, operation_SetDateReceived, Arguments(1000u, 4u));
  EXPECT_EQ(int16_t(Ask(card, operation_CompareCards, Arguments(older.Value(), operation_DateReceivedAsText.Value()))), -1);
  // older is now seen and card is not, so card comes first under operation_TinyImage. Swapping the
  // two must flip the sign, or a sort could not rely on the comparison.
  Card_SetFlag(older, CardFlag::kWasSeen, true);
  EXPECT_EQ(int16_t(Ask(card, operation_CompareCards, Arguments(older.Value(), operation_TinyImage.Value()))), -1);
  EXPECT_EQ(int16_t(Ask(older, operation_CompareCards, Arguments(card.Value(), operation_TinyImage.Value()))), 1);
  EXPECT_EQ(int16_t(Ask(card, operation_CompareCards, Arguments(older.Value(), operation_Name.Value()))), 0);
}

TEST_F(TelecardTest, AReplysSubjectSaysSoOnce) {
  struct Row {
    std::u16string subject, expected;
    uint32_t modifier;
  };
  // Modifier 1 adds "Re: " unless the subject already starts with it, 2 adds "Fwd: " and 0 leaves
  // the subject as it is. One card serves all the rows, so each call must overwrite the subject
  // before it.
  for (const Row& row : {Row{u"Lunch", u"Re: Lunch", 1}, Row{u"Re: Lunch", u"Re: Lunch", 1},
                         Row{u"Lunch", u"Fwd: Lunch", 2}, Row{u"Lunch", u"Lunch", 0}}) {
    Ask(card, operation_SetModifiedSubject, Arguments(Text(row.subject).Value(), row.modifier));
    EXPECT_EQ(Of(AskRef(card, operation_Subject)), row.expected) << Str(row.subject) << " " << row.modifier;
  }
  // An empty subject gets no prefix, and it also clears the subject left by the last row.
  Ask(card, operation_SetModifiedSubject, Arguments(Text(u"").Value(), 1u));
  EXPECT_TRUE(AskRef(card, operation_Subject).IsNil());
}

TEST_F(TelecardTest, TheCardIsNamedByItsOtherParty) {
  auto text = [&](RAMReference c, OperationNumber op) { return Str(Of(AskRef(c, op))); };
  EXPECT_EQ(text(card, operation_Label), "Unaddressed");
  EXPECT_EQ(text(card, operation_TypeDescription), "Letter");
  EXPECT_EQ(text(card, operation_RecipientName), "No date");  // line 1 without a recipient
  Ask(card, operation_AddRecipient, Arguments(ann.Value()));
  Ask(card, operation_SetTelecardSenderWithAddress, Arguments(bob.Value(), 1u));
  EXPECT_EQ(text(card, operation_RecipientName), "Ann Ash");
  EXPECT_EQ(text(card, operation_SenderName), "Bob Birch");
  // The sent flag decides who is the other party: the recipient while the card is unsent, the
  // sender once it is sent, as the same question shows again after the flag is set.
  EXPECT_EQ(text(card, operation_SenderOrRecipientName), "Ann Ash");
  EXPECT_NE(text(card, operation_Label).find("To "), std::string::npos);
  EXPECT_NE(text(card, operation_ContentDescription).find("Letter to "), std::string::npos);
  Card_SetFlag(card, CardFlag::kSentFlag, true);
  EXPECT_EQ(text(card, operation_SenderOrRecipientName), "Bob Birch");
  EXPECT_NE(text(card, operation_Label).find("From "), std::string::npos);
  const RAMReference postcard = NewCard(true);
  EXPECT_EQ(text(postcard, operation_TypeDescription), "Postcard");
  // The name-card log: a correspondent, unless the card stays out of it.
  EXPECT_TRUE(Ask(card, operation_ShouldAddToNameCardLog, Arguments(bob.Value())) & 0xFF);
  EXPECT_TRUE(Ask(card, operation_ShouldAddToNameCardLog, Arguments(ann.Value())) & 0xFF);
  EXPECT_FALSE(Ask(card, operation_ShouldAddToNameCardLog, Arguments(Person(u"Cy", u"Cedar").Value())) & 0xFF);
  Card_SetFlag(card, CardFlag::kDontAppearInLog, true);
  EXPECT_FALSE(Ask(card, operation_ShouldAddToNameCardLog, Arguments(bob.Value())) & 0xFF);
  EXPECT_FALSE(Ask(postcard, operation_ShouldAddToNameCardLog, Arguments(bob.Value())) & 0xFF);
  // A partner that is no message card is dropped.
  WriteReferenceField(card, telecard_fields::kEnvelope, ann);
  Ask(card, operation_MakeValid);
  EXPECT_TRUE(Telecard_Envelope(card).IsNil());
}

TEST_F(TelecardTest, ACopyOfAnUnsentCardGetsAMessageIdentifierOfItsOwn) {
  Ask(card, operation_AddRecipient, Arguments(ann.Value()));
  // The text is kept and not the reference, so the later checks compare contents even where the
  // identifier is another object.
  const std::u16string id = Of(AskRef(MessageOf(card), operation_FindOrMakeMessageID));
  // A copy with a message of its own (as the copy engine makes it for the
  // message the card owns) loses the identifier; the source keeps its own.
  const RAMReference copy = NewCard();
  Telecard_SetMessage(copy, Object_CopyNear(MessageOf(card), copy));
  // The copy must start out with the identifier, or its absence after operation_Copying would
  // prove nothing.
  ASSERT_EQ(Of(AskRef(MessageOf(copy), operation_MessageID)), id);
  Ask(copy, operation_Copying, Arguments(card.Value()));
  EXPECT_TRUE(AskRef(MessageOf(copy), operation_MessageID).IsNil());
  EXPECT_EQ(Of(AskRef(MessageOf(card), operation_MessageID)), id);
  // A copy that shares the source's message, or of a sent card, keeps it.
  const RAMReference sharing = NewCard();
  Telecard_SetMessage(sharing, MessageOf(card));
  // Here both cards point at one message object, so clearing the identifier for the copy would
  // take it from the source too.
  Ask(sharing, operation_Copying, Arguments(card.Value()));
  EXPECT_EQ(Of(AskRef(MessageOf(card), operation_MessageID)), id);
  const RAMReference sent = NewCard();
  // The flag has to be set before operation_Copying, which depends on it: this card and the first
  // copy both have a message of their own and differ only in being sent.
  Card_SetFlag(sent, CardFlag::kSentFlag, true);
  Telecard_SetMessage(sent, Object_CopyNear(MessageOf(card), sent));
  Ask(sent, operation_Copying, Arguments(card.Value()));
  EXPECT_EQ(Of(AskRef(MessageOf(sent), operation_MessageID)), id);
}

TEST_F(TelecardTest, AReceivedCardIsMarkedAtOnceAndMovedInWhenTheRunSoonQueueRuns) {
  Ask(card, operation_ReceiveCard);
  EXPECT_TRUE(Card_Flag(card, CardFlag::kLocked));
  EXPECT_FALSE(Card_Flag(card, CardFlag::kWasSeen));
  EXPECT_TRUE(Card_Flag(card, CardFlag::kSentFlag));
  uint32_t time = 0;
  // The date is the reply itself; the time comes back through the pointer wrapped by HostWord.
  EXPECT_EQ(int32_t(Ask(card, operation_DateReceived, Arguments(HostWord(&time)))), LocalDate());
  EXPECT_EQ(list_support::CountOf(iInBoxStack), 0u);
  EXPECT_EQ(Count("arrived"), 0u);
  // Runs the queued step now. Up to here the card has its flags and its date but is not in the in
  // box, and no arrival has been logged.
  Semaphore_CheckPendingRun(true);
  EXPECT_EQ(list_support::CountOf(iInBoxStack), 1u);
  EXPECT_EQ(Count("arrived"), 1u);
  // A card destroyed before the deferred step is not moved.
  const RAMReference gone = NewCard();
  Ask(gone, operation_ReceiveCard);
  // Destroyed while its step is still queued: the step has to notice this, so both counts stay at
  // 1.
  Object_Destroy(gone);
  Semaphore_CheckPendingRun(true);
  EXPECT_EQ(list_support::CountOf(iInBoxStack), 1u);
  EXPECT_EQ(Count("arrived"), 1u);
}

}  // namespace
