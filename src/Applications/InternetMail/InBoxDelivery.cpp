/*
 * Turns the raw bytes of a retrieved message into a message card and sees that it ends up in the
 * In box. Delivery wraps the bytes in a memory stream and reader, decodes them, builds the card
 * with its people, texts and date, adds a reply path taken from the ticket, and has the card
 * received. Each card that gets through is remembered in delivered_, which the later commit walks
 * to move the cards before it commits all changes. The helpers at the top make temporary texts and
 * destroy them once they have been handed over.
 */
#include "Applications/InternetMail/InBoxDelivery.h"

#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "Communications/MailFramework/InternetServiceInfo.h"
#include "Communications/MailFramework/RFC822HeaderWriter.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "Communications/Streams/MemoryStream.h"
#include "Communications/Streams/Reader.h"
#include "Communications/Streams/StreamReader.h"
#include "Corvane/Darezevor/PersonalMessage.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "ViewSystem/Cards/HasContentList.h"

#include "SystemNumbers.h"

namespace {

namespace tf = transfer_ticket_fields;

// The nil test comes first so that the object lookup is never asked about a nil reference.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
RAMReference AskForObject(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return RAMReference(Ask(object, operation, arguments));
}

// A text of the characters, or nil for none: the message keeps no empty
// subject or identifier.
RAMReference TextOrNil(const std::u16string& characters) {
  return characters.empty() ? nilObject : NewTextOfCharacters(characters);
}

void DestroyIfExists(RAMReference object) {
  if (Exists(object)) Object_Destroy(object);
}

// The people of one header field as a list made near the message, each an
// incoming simple contact of the Internet address type; nil for none.
RAMReference PeopleNear(RAMReference message, const std::vector<rfc822::AddressInfo>& people) {
  if (people.empty()) return nilObject;
  const RAMReference list = Object_NewNear(kObjectListClass, message, kNoInitParameters);
  for (const rfc822::AddressInfo& person : people) {
    // A person with neither name nor address is skipped, so a field holding nothing but such
    // people gives an empty list, not nil. Callers must check the count before taking an element.
    if (person.name.empty() && person.address.empty()) continue;
    const RAMReference name = TextOrNil(person.name), address = TextOrNil(person.address);
    const RAMReference contact = MakeIncomingSimpleContactNear(list, name, address, rfc822::kInternetAddressType);
    // The texts were made just to be passed in, and the list keeps the contact alone. This relies
    // on the contact not holding on to the two texts themselves.
    DestroyIfExists(name);
    DestroyIfExists(address);
    Ask(list, kAddLastOperation, Arguments(contact.Value()));
  }
  return list;
}

void SetPeople(RAMReference message, OperationNumber setter, const std::vector<rfc822::AddressInfo>& people) {
  const RAMReference list = PeopleNear(message, people);
  // A field without people leaves the message's own value untouched, whereas SetText below calls
  // its setter even with nil.
  if (!list.IsNil()) Ask(message, setter, Arguments(list.Value()));
}

void SetText(RAMReference object, OperationNumber setter, const std::u16string& characters) {
  const RAMReference text = TextOrNil(characters);
  Ask(object, setter, Arguments(text.Value()));
  DestroyIfExists(text);
}

// An open reader over a transient memory stream holding the bytes.
RAMReference ReaderOver(const std::string& bytes, RAMReference& memory) {
  memory = Object_NewTransient(kMemoryStreamClass, 0);
  MemoryStream_Open(memory, 0, true);
  MemoryStream_Write(memory, reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
  // Opened a second time at position 0, now for reading, so that the reader begins at the first
  // byte written. The caller receives the stream through `memory` because it has to destroy both
  // objects.
  MemoryStream_Open(memory, 0, false);
  const RAMReference reader = Object_NewTransient(kStreamReaderClass, 0);
  Reader_OpenReader(reader);
  Ask(reader, operation_SetTarget, Arguments(memory.Value()));
  return reader;
}

RAMReference ServiceChoiceOf(RAMReference ticket) {
  return Exists(ticket) ? ReadReferenceField(ticket, tf::kServiceChoice) : nilObject;
}

// The server the message came from, for addresses written without a
// domain.
std::u16string DefaultDomain(RAMReference ticket) {
  const RAMReference choice = ServiceChoiceOf(ticket);
  // Each missing link on the way from ticket to host name gives an empty domain instead of a
  // failure. The class test must precede the field read, since the service info field belongs to
  // Internet service choices.
  if (!Exists(choice) || !Object_Implements(choice, kInternetServiceChoiceClass)) return {};
  const RAMReference info = ReadReferenceField(choice, internet_service_choice_fields::kInternetServiceInfo);
  if (!Exists(info)) return {};
  const RAMReference host = AskForObject(info, operation_HostName);
  return Exists(host) ? TextCharacters(host) : std::u16string();
}

// A reply goes back through the same provider: one empty delivery choice,
// chosen, and a copy of the ticket's service choice.
void MakeDeliveryChoiceForProvider(RAMReference ticket, RAMReference message) {
  const RAMReference choices = Object_NewNear(kObjectListClass, message, kNoInitParameters);
  // The zero word adds a nil element, which makes the list one entry long; the index 1 set below
  // picks that entry, as lists count from 1.
  Ask(choices, kAddLastOperation, Arguments(0u));
  Ask(message, operation_SetDeliveryChoices, Arguments(choices.Value()));
  Ask(message, operation_SetDeliveryChoiceIndex, Arguments(1u));
  const RAMReference choice = ServiceChoiceOf(ticket);
  // The message gets its own copy, so its reply path does not depend on the ticket's choice
  // staying alive.
  if (Exists(choice)) Ask(message, operation_SetServiceChoice, Arguments(Object_CopyNear(choice, message).Value()));
}

}  // namespace

std::u16string ReceivedMainText(const std::string& bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The cast to unsigned keeps high bytes in range: 0xE9 becomes the character 0x00E9, where a
    // signed char would widen to 0xFFE9.
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\r') {
      // The LF of a pair is skipped so that the pair gives one line end; a lone LF passes through
      // below unchanged. For example "a", CR, LF, "b", CR, "c" becomes "a", line end, "b", line
      // end, "c". The bound check covers a CR as the last byte.
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      text += u'\n';
    } else {
      text += char16_t(byte);
    }
  }
  return text;
}

// The message is made near the card and attached to it before its fields are filled. The reply
// path is not set here; DeliverMessage adds it afterwards.
RAMReference MakeReceivedMessageCard(const rfc822::ReceivedCard& received, RAMReference near) {
  if (!Exists(near)) return nilObject;
  const RAMReference card = Object_NewNear(ClassNumber(Telecard_), near, kNoInitParameters);
  const RAMReference message = Object_NewNear(kPersonalMessageClass, card, kNoInitParameters);
  Ask(card, operation_SetMessage, Arguments(message.Value()));
  Ask(card, operation_SetSentFlag, Arguments(1u));
  SetPeople(message, operation_SetToRecipients, received.to);
  SetPeople(message, operation_SetFrom, received.from);
  // Read back from the message after SetFrom, so the sender is the contact the message now holds.
  // The list may be nil or empty, hence both tests before element 1 is taken.
  const RAMReference from = AskForObject(message, operation_From);
  if (Exists(from) && list_support::CountOf(from) != 0)
    Ask(message, operation_SetSenderWithAddress, Arguments(list_support::AtOf(from, 1).Value(), 1u));
  SetPeople(message, operation_SetCopyRecipients, received.cc);
  SetPeople(message, operation_SetBlindCopyRecipients, received.bcc);
  SetPeople(message, operation_SetReplyTo, received.replyTo);
  SetText(message, operation_SetSubject, received.subject);
  SetText(message, operation_SetMessageID, received.messageID);
  Ask(message, operation_SetDateSent, Arguments(uint32_t(received.dateSent), received.timeSent));
  // The text parts together are the card's main text, the message's first
  // element.
  const std::u16string text = ReceivedMainText(received.mainText);
  if (!text.empty()) {
    const RAMReference main = NewTextOfCharacters(text);
    // A copy made near the message goes into it, and the transient original is destroyed. An empty
    // main text adds no element at all.
    Ask(message, kAddLastOperation, Arguments(Object_CopyNear(main, message).Value()));
    Object_Destroy(main);
  }
  return card;
}

namespace internet_mail {

namespace {

// Where new items are made; without such a place (none chosen, or the
// chosen store gone), beside the In box.
RAMReference NewItemsPlace() {
  const RAMReference place = Exists(iSystem) ? Object_NewItemNear(iSystem) : nilObject;
  if (Exists(place)) return place;
  return Exists(iInBoxStack) ? iInBoxStack : nilObject;
}

}  // namespace

uint64_t InBoxDelivery::TotalFreeBytes() {
  // The free store of the container where new items are made, else the
  // system's own figure.
  if (!Exists(iSystem)) return 0;
  // Three cases: no system gives 0, a place with a container gives that container's figure, and a
  // missing place or container falls back to the system's figure.
  const RAMReference place = Object_NewItemNear(iSystem);
  const RAMReference container = Exists(place) ? AskForObject(place, kShadowContainerOperation) : nilObject;
  return Exists(container) ? Ask(container, kTotalFreeBytesOperation) : System_TotalFreeBytes(iSystem);
}

void InBoxDelivery::DeliverMessage(const std::string& bytes) {
  RAMReference memory;
  const RAMReference reader = ReaderOver(bytes, memory);
  rfc822::DecodingContext context;
  context.defaultDomain = DefaultDomain(ticket_);
  // The failure is caught here so that the reader and stream below are destroyed either way; it is
  // raised again at the end for the caller.
  const RAMReference failure = Try([&] {
    const rfc822::ReceivedCard received = rfc822::DecodeMessage(reader, context);
    const RAMReference card = MakeReceivedMessageCard(received, NewItemsPlace());
    // Leaves just the lambda: with nowhere to make a card the message is dropped without a
    // failure, and the cleanup still runs.
    if (card.IsNil()) return;
    MakeDeliveryChoiceForProvider(ticket_, AskForObject(card, operation_Message));
    Ask(card, operation_AddToMessageIndex);
    Ask(card, operation_ReceiveCard);
    // Added last, so a card that failed in an earlier step is not among those moved at commit.
    delivered_.push_back(card);
  });
  // The reader lets go of the stream before either is destroyed, so it never holds a reference to
  // a destroyed target.
  Ask(reader, operation_SetTarget, Arguments(0u));
  Object_Destroy(reader);
  Object_Destroy(memory);
  if (!failure.IsNil()) Fail(failure);
}

void InBoxDelivery::CommitInBox() {
  for (RAMReference card : delivered_) {
    // A card may have been destroyed since its delivery, so each is checked again before the move.
    if (Exists(card) && Exists(iInBoxStack)) Ask(card, operation_MoveToStack, Arguments(iInBoxStack.Value()));
  }
  // The commit must follow the moves, or the saved state could lack cards in the In box. It runs
  // even when nothing was delivered.
  System_CommitAllChanges(kSystemClass);
}

}  // namespace internet_mail
