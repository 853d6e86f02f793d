// Test support: the message world with the message card entered over the
// card, the stacks it moves between, the service choices of the mail
// framework, and recording objects (of the name cards' test class) for
// what the card talks to: the post office, a mail service that offers the
// delivery choices the test gives for each recipient, the postage display,
// the delivery-report stack, the people picker, the confirmation window
// (which confirms when the test says so), announcements, the keyboard, the
// arrival trigger and the system's dialing-location check. Honks are
// counted.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "../../Corvane/Darezevor/MessageWorld.h"
#include "Applications/Mail/Telecard.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/MailFramework/PostOfficeIntrinsics.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/IndexedCollection.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardOutBox.h"
#include "ViewSystem/Cards/CardPlaces.h"
#include "ViewSystem/Cards/CardSceneMail.h"
#include "ViewSystem/Cards/HasContentList.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "Input/AcceptsTyping.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/Packages/PackageActivation.h"

// BuiltInHeader.h is included twice below, and this macro names the generated header each time, so
// each define has to stand directly before its own include.
#define TAVEL_GENERATED_HEADER "Card.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StackOfCards.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

extern RAMReference iDeliveryReportStack;

namespace telecard_world {

using message_world::Id;

// Row i of DefineRecorder's table is registered under 41375 + i. Its fifteen rows end at 41375 +
// 14 = 41389, so one more row would take 41390, which must then be free of other routines.
inline constexpr CodeWord kRecorderFirst = SystemCode(41375);  // to 41389
inline constexpr CodeWord kHonkCode = SystemCode(41293), kCanDeleteCode = SystemCode(41294);

// The native routines are lambdas without captures and cannot reach the fixture, so what a test
// sets and what the recorders note both go through one global of this type.
struct Script {
  // Entries are in call order, so a test can check sequence as well as presence. The collecting
  // routines, the index operations and the dialing-location check leave no entry here.
  std::vector<std::string> said;
  // The key must be the name as NameOfContact spells it. A recipient without an entry is offered
  // nothing.
  std::map<std::string, std::vector<std::u16string>> offers;  // labels by recipient name
  // While false, a confirmation is only logged and its action is not performed, as if the user had
  // declined.
  bool confirms = false;
  bool locationSetUp = true;
  bool canDelete = true;
  uint32_t honks = 0;
  // These serve as patterns: the post office hands out copies, so they survive when a caller
  // destroys the list it collected.
  std::vector<RAMReference> serviceChoices;  // what the post office offers
  RAMReference service;
  RAMReference postageChoices;  // the list the postage display was given last
  std::map<std::u16string, RAMReference> index;  // the message index
};
inline Script gScript;

// The length is read first so that the buffer fits the whole text. A nil reference gives an empty
// string instead of being asked for its length.
inline std::u16string Characters(RAMReference text) {
  if (text.IsNil()) return u"";
  TextRange range{0, HasText_TextLength(text)};
  std::u16string characters(range.length, u'\0');
  CopyTextRangeToBuffer(text, &range, characters.data());
  return characters;
}
inline std::u16string IdentifierOf(RAMReference card) {
  return Characters(RAMReference(uint32_t(ObjectMethod(card.Value(), operation_MessageID))));
}

// Each UTF-16 unit is cut down to one char, so names used as keys in a test should be plain ASCII.
// A contact whose name is nil is found under "?".
inline std::string NameOfContact(RAMReference contact) {
  const RAMReference name = RAMReference(uint32_t(ObjectMethod(contact.Value(), operation_Name)));
  if (name.IsNil()) return "?";
  TextRange range{0, HasText_TextLength(name)};
  std::u16string characters(range.length, u'\0');
  CopyTextRangeToBuffer(name, &range, characters.data());
  return std::string(characters.begin(), characters.end());
}

}  // namespace telecard_world

class TelecardWorld : public MessageWorld {
 protected:
  // The order matters: routines are registered first, then the classes that refer to them are
  // defined and sized, and only then are instances made and put into the globals.
  TelecardWorld() {
    using namespace telecard_world;
    using namespace native_routine_table;
    // This clears what an earlier test left and has to come before the service and its choice are
    // stored in the script further down.
    gScript = Script{};
    InstallPostOfficeRoutines();
    EnterCardRoutines();
    EnterStackOfCardsRoutines();
    InstallTelecardRoutines();
    InstallTelecardTextRoutines();
    EnterTelecardIntrinsics(IntrinsicList());
    NativeCodeTable::RegisterSystemRoutine(kHonkCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      ++gScript.honks;
      return 0;
    });
    // The honk is reached through the intrinsic list and not through a class, so registering the
    // routine is not enough: its code must also be entered here.
    IntrinsicList().SetEntry(intrinsic_Honk.Value(), TransitionVector{kHonkCode, 0});
    // The flag is read at each call, so a test can change it after the card has been made.
    NativeCodeTable::RegisterSystemRoutine(kCanDeleteCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      return gScript.canDelete;
    });
    // The name-card class must have the recording methods before a recorder made from it below is
    // sent anything.
    DefineRecorder();
    // The card over a bare view, and stacks as dense object lists.
    world.classes.DefineClass(kViewableClass, {.precedence = {1}});
    // The bytes in front of the card's own fields are given to the view class, rounded up to whole
    // words: an offset of 10 bytes would give (10 + 3) / 4 = 3 words.
    world.SetFixedWords(kViewableClass, (_Card_fixedOffset_ + 3) / 4);
    world.classes.DefineClass(kCardClass, {.precedence = {kViewableClass.Value(), 1},
                                           .operations = message_world::Merged({CardOperations()})});
    // This size counts from the start of the object, so it includes the view's words set above as
    // well as the card's own fields.
    world.SetFixedWords(kCardClass, (_Card_fixedOffset_ + _Card_leafSize_) / 4);
    for (uint32_t mixin : {626u, 2424u}) {
      world.classes.DefineClass(ClassNumber(mixin), {.precedence = {1}});
      world.SetFixedWords(ClassNumber(mixin), 0);
    }
    std::vector<MethodEntry> card = message_world::Merged({TelecardOperations(), TelecardTextOperations()});
    card.push_back(NativeEntry(operation_CanDelete.Value(), kCanDeleteCode));
    // The entry for CanDelete was appended at the end whatever its number, so the table is put in
    // ascending operation number before the class takes it.
    std::sort(card.begin(), card.end(), [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    world.classes.DefineClass(kMessageCardClass,
                              {.precedence = {kCardClass.Value(), kHasMailAddressingClass.Value(), kViewableClass.Value(), 1},
                               .operations = card});
    world.SetFixedWords(kMessageCardClass, kTelecardFixedWords);
    world.classes.DefineClass(kStackOfCardsClass, {.precedence = {429, 20, 81, 65, 486, 42, 329, 1},
                                                   .operations = message_world::Merged({StackOfCardsOperations()})});
    world.SetFixedWords(kStackOfCardsClass, (_StackOfCards_fixedOffset_ + _StackOfCards_leafSize_) / 4);
    world.classes.DefineClass(kServiceChoiceClass, {.precedence = {1}, .operations = message_world::Merged({ServiceChoiceOperations()})});
    world.SetFixedWords(kServiceChoiceClass, service_choice_fields::kFixedWords);
    // The objects the card talks to.
    gScript.service = Recorder();
    gScript.serviceChoices = {ServiceChoiceOf(gScript.service)};
    // The recorders are separate objects but share one class and one log. An entry therefore tells
    // which operation was sent, not who received it: Hide sent to any of them logs "keyboard
    // hidden".
    iPostOffice = Recorder();
    iCurrentPostageDisplay = Recorder();
    iDeliveryReportStack = Recorder();
    iPeoplePicker = Recorder();
    iConfirmationWindow = Recorder();
    iSystem = Recorder();
    iMessageArrivedTrigger = Recorder();
    iCurrentKeyboard = Recorder();
    iUndeletabledItemOnCardError = Recorder();
    iMessageIndex = Recorder();
    iEmptyGroup = Text(u"/name/ is empty");
    iUnaddressedPrompt = Text(u"/name/ has no address");
    iOutBoxStack = Object_NewTransient(kStackOfCardsClass, 0);
    iInBoxStack = Object_NewTransient(kStackOfCardsClass, 0);
    iSentCardsQueue = ObjectList_NewNonOwningList();
    iMailText = Text(u"No date\n\n\n/1/ to /2/\n\n\n\n\n\nStationery\nLetter\nPostcard\n/1/ from /2/\nUnaddressed\n"
                     u"From /1/\nTo /1/\n\n\n\n\n\n\n\n\nRe: /1/\nFwd: /1/");
    iReplyCheckTexts = Text(u"Re:\nRE:\nre:");
    iForwardCheckTexts = Text(u"Fwd:");
  }
  ~TelecardWorld() {
    // The globals outlive the fixture, so they are emptied before the base class's destructor
    // runs. The last three are not set by the constructor; they are cleared in case a test set
    // them.
    for (RAMReference* r : {&iPostOffice, &iCurrentPostageDisplay, &iDeliveryReportStack, &iPeoplePicker,
                            &iConfirmationWindow, &iSystem, &iMessageArrivedTrigger, &iCurrentKeyboard,
                            &iUndeletabledItemOnCardError, &iEmptyGroup, &iUnaddressedPrompt, &iOutBoxStack,
                            &iInBoxStack, &iSentCardsQueue, &iMailText, &iReplyCheckTexts, &iForwardCheckTexts,
                            &iMessageIndex, &iPrototypeEnvelope, &iPrototypePersonalMessage, &iFaxService})
      *r = nilObject;
    telecard_world::gScript = telecard_world::Script{};
  }

  // A new message card: a letter unless it is a postcard.
  RAMReference NewCard(bool postcard = false) {
    const RAMReference card = Object_NewTransient(kMessageCardClass, 0);
    // The flag is written in both cases, so a letter has it explicitly cleared.
    Card_SetFlag(card, CardFlag::kNoEnvelope, postcard);
    return card;
  }
  RAMReference NewStack() { return Object_NewTransient(kStackOfCardsClass, 0); }
  // A second call for the same recipient replaces the earlier labels and does not add to them.
  static void Offer(const std::string& recipient, std::vector<std::u16string> labels) {
    telecard_world::gScript.offers[recipient] = std::move(labels);
  }
  static RAMReference MessageOf(RAMReference card) { return Telecard_Message(card); }
  static std::vector<std::string>& Said() { return telecard_world::gScript.said; }

 private:
  RAMReference Recorder() { return Object_NewTransient(message_world::kNameCardClass, 0); }
  RAMReference ServiceChoiceOf(RAMReference service) {
    const RAMReference choice = Object_NewTransient(kServiceChoiceClass, 0);
    WriteReferenceField(choice, service_choice_fields::kService, service);
    return choice;
  }
  void DefineRecorder() {
    using namespace telecard_world;
    using namespace native_routine_table;
    struct Row {
      OperationNumber op;
      NativeRoutine routine;
    };
    static const Row rows[] = {
        {operation_SetDeliveryChoices,
         [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           // Only the reference is kept, not a copy, so a test sees the list as it is when it
           // looks.
           gScript.postageChoices = Ref(a.words[0]);
           gScript.said.push_back("postage");
           return 0;
         }},
        {operation_StartTrackingMessage,
         [](ArgumentWord, A, uint32_t) -> ArgumentWord {
           gScript.said.push_back("start tracking");
           return 0;
         }},
        {operation_StopTrackingMessage,
         [](ArgumentWord, A, uint32_t) -> ArgumentWord {
           gScript.said.push_back("stop tracking");
           return 0;
         }},
        {operation_SetTarget,
         [](ArgumentWord, A, uint32_t) -> ArgumentWord {
           gScript.said.push_back("picker targeted");
           return 0;
         }},
        {operation_Show,
         [](ArgumentWord, A, uint32_t) -> ArgumentWord {
           gScript.said.push_back("picker shown");
           return 0;
         }},
        {operation_Hide,
         [](ArgumentWord, A, uint32_t) -> ArgumentWord {
           gScript.said.push_back("keyboard hidden");
           return 0;
         }},
        {operation_PerformWithConfirmation,
         [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           const RAMReference text = Ref(a.words[0]);
           TextRange range{0, HasText_TextLength(text)};
           std::u16string characters(range.length, u'\0');
           CopyTextRangeToBuffer(text, &range, characters.data());
           gScript.said.push_back("confirm: " + std::string(characters.begin(), characters.end()));
           // The second argument is the object and the third the operation to send it, with no
           // further arguments. It runs inside this call, after the text is logged, so entries the
           // action causes follow the "confirm:" entry.
           if (gScript.confirms) ObjectMethod(W(a.words[1]), OperationNumber(W(a.words[2])));
           return 0;
         }},
        {operation_Announce,
         [](ArgumentWord, A, uint32_t) -> ArgumentWord {
           gScript.said.push_back("announced");
           return 0;
         }},
        {operation_CollectServiceChoicesForSendingMail,
         [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           // New choices: the caller destroys the list with them.
           for (RAMReference c : gScript.serviceChoices)
             list_support::Send(Ref(a.words[0]), kAddLastOperation, Arguments(Object_CopyNear(c, Ref(a.words[0])).Value()));
           return 0;
         }},
        {operation_CollectDeliveryChoices,
         [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           // The third argument, words[2], is not used; the list to fill is the fourth.
           const RAMReference recipient = Ref(a.words[0]), serviceChoice = Ref(a.words[1]), list = Ref(a.words[3]);
           // One choice is made per label, so Offer("Ann", {u"Home", u"Work"}) yields two, in that
           // order. Looking up an unknown name creates an empty entry, and the loop then does
           // nothing.
           for (const std::u16string& label : gScript.offers[NameOfContact(recipient)]) {
             const RAMReference choice = Object_NewNear(kDeliveryChoiceClass, list, 0);
             // Each delivery choice gets its own copy of the service choice, whereas the recipient
             // below is stored as the very reference passed in.
             WriteReferenceField(choice, delivery_choice_fields::kServiceChoice, Object_CopyNear(serviceChoice, choice));
             WriteReferenceField(choice, delivery_choice_fields::kAddressLabel,
                                 NewTextFromCharacters(label.data(), uint32_t(label.size())));
             WriteReferenceField(choice, delivery_choice_fields::kRecipient, recipient);
             list_support::Send(list, kAddLastOperation, Arguments(choice.Value()));
           }
           return 0;
         }},
        {operation_SetupDialingLocation,
         [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gScript.locationSetUp; }},
        // The message index, by the message identifier's characters.
        {operation_Include,
         [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           // Including a second card with the same identifier replaces the first.
           gScript.index[IdentifierOf(Ref(a.words[0]))] = Ref(a.words[0]);
           return 0;
         }},
        {operation_Exclude,
         [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           // The key is read from the card at this moment, so a card whose identifier changed
           // since it was included leaves its old entry behind. An identifier that is not in the
           // index is ignored.
           gScript.index.erase(IdentifierOf(Ref(a.words[0])));
           return 0;
         }},
        {operation_SafeGet,
         [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           // The argument is the identifier text itself, not a card. A miss answers 0, the nil
           // reference, and adds no entry.
           auto found = gScript.index.find(Characters(Ref(a.words[0])));
           return found == gScript.index.end() ? 0 : found->second.Value();
         }},
        {operation_PostTrigger,
         [](ArgumentWord, A, uint32_t) -> ArgumentWord {
           gScript.said.push_back("arrived");
           return 0;
         }},
    };
    std::vector<MethodEntry> own;
    for (uint32_t i = 0; i < std::size(rows); ++i) {
      // The same index gives the code for the routine and for the method entry, which keeps each
      // operation tied to its own row when rows are moved.
      NativeCodeTable::RegisterSystemRoutine(kRecorderFirst + i, rows[i].routine);
      own.push_back(NativeEntry(rows[i].op.Value(), kRecorderFirst + i));
    }
    AddToNameCards(own);
  }
};
