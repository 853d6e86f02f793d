/*
 * Fills the text fields of the call announcement's window, and draws the call's indicator and
 * answers touches on it. An update reads the current call card, chooses a template number from it,
 * then maps a copy of that template with the party's name, location and number into the first
 * field; the second and third are filled or emptied to match. Nothing is kept here between
 * updates: card, window and dialing location are looked up each time. A touch reaches Action by
 * dispatch, which presents the announcement.
 */
#include "Applications/Phone/PhoneStatus.h"

#include <vector>

#include "SystemNumbers.h"
#include "Applications/Phone/DialingLocation.h"
#include "Applications/Phone/PhoneCallCard.h"
#include "Applications/Phone/PhoneCodeWords.h"
#include "Applications/Phone/PhoneFields.h"
#include "Applications/Phone/PhonePanel.h"
#include "BuildingBlocks/Contacts/AddressInfo.h"
#include "BuildingBlocks/Contacts/Contact.h"
#include "BuildingBlocks/Contacts/Dialing.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Hardware/Telephony/PhoneServer.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "ViewSystem/TextEditing/TextField.h"

using namespace phone_status;

namespace {

bool Live(RAMReference object) { return PhoneLive(object); }
ArgumentWord Send(RAMReference target, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return PhoneSend(target, operation, arguments);
}
RAMReference Ask(RAMReference target, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return RAMReference(uint32_t(Send(target, operation, arguments)));
}

// A field that is not live is passed over, so a StatusFields member that was never found can be
// handed in unchecked.
void Empty(RAMReference field) {
  if (!Live(field)) return;
  const TextRange all{0, HasText_TextLength(field)};
  DeleteTextRange(field, &all);
}

// The status window's text fields: the first text field, the view after
// it when that is a text field, and on the calling-card window the view
// after that.
struct StatusFields {
  RAMReference first, second, third;
};
// Positions count from 1. With an image at 1 and text fields at 2, 3 and 4, the calling-card
// window gives first 2, second 3 and third 4, another window only 2 and 3. Were view 3 not a text
// field, second would stay nil and view 4 would not be looked at.
StatusFields FieldsOf(RAMReference window, bool callingCardWindow) {
  StatusFields fields;
  const uint32_t count = uint32_t(Send(window, operation_Count));
  uint32_t at = 1;
  for (; at <= count; ++at)
    if (const RAMReference view = Ask(window, operation_At, Arguments(at)); Object_Implements(view, kTextFieldClass)) {
      fields.first = view;
      break;
    }
  if (fields.first.IsNil()) return fields;
  if (at + 1 <= count) {
    const RAMReference next = Ask(window, operation_At, Arguments(at + 1));
    if (Object_Implements(next, kTextFieldClass)) fields.second = next;
  }
  if (callingCardWindow && !fields.second.IsNil() && at + 2 <= count) {
    const RAMReference third = Ask(window, operation_At, Arguments(at + 2));
    if (Object_Implements(third, kTextFieldClass)) fields.third = third;
  }
  return fields;
}

// Template n of messages mapped with the lines given (the mapping drops its
// values after every mapping, so they are set each time) into the field.
void MapInto(RAMReference self, uint32_t number, const std::vector<std::pair<MappingLine, RAMReference>>& lines,
             RAMReference field) {
  if (!Live(field)) return;
  const RAMReference mapping = ReadReferenceField(self, kStatusMapping);
  const RAMReference templateText = Ask(ReadReferenceField(self, kMessages), operation_At, Arguments(number));
  // Without a template the field is emptied, so no line of an earlier call stays in it.
  if (!Live(templateText)) {
    Empty(field);
    return;
  }
  for (const auto& [line, text] : lines)
    if (Live(text)) TextMapping_ReplaceLine(mapping, uint32_t(line), text);
  // The mapping changes the text it is given, so it gets a copy and the template keeps its form
  // for the next call. The copy is destroyed here once the field has been given its text.
  const RAMReference message = CopyText(templateText);
  TextMapping_MapText(mapping, message, nilObject);
  ReplaceText(field, message);
  Object_Destroy(message);
}

// Looks up the method from the object's own class, so a caller can learn whether an operation may
// be sent before sending it.
bool Answers(RAMReference object, OperationNumber operation) {
  if (!Live(object)) return false;
  const ClassNumber k = Object_ClassNumberOfObject(object);
  return !RealSearchForMethod(k, operation.Value(), kObjectDispatch, k).IsNil();
}

// A contact's identifying name, else its name.
RAMReference NameOf(RAMReference contact) {
  const RAMReference name = Answers(contact, operation_IdentifyingName) ? Ask(contact, operation_IdentifyingName) : nilObject;
  return Live(name) ? name : Ask(contact, operation_Name);
}

}  // namespace

// An incoming call gets 3 unless both the entry and the caller are live. With both, a caller's
// name similar to iUnknownPersonText gives 7 and any other 4, which is also the answer when either
// of the two texts is missing.
uint32_t PhoneStatus_TemplateFor(RAMReference card, bool callingCardWindow) {
  const RAMReference label = ReadReferenceField(card, phone_call_card::kPhoneLabel);
  if (PhoneCallCard_IsIncoming(card)) {
    const RAMReference caller = ReadReferenceField(card, phone_call_card::kCaller);
    if (!Live(label) || !Live(caller)) return kIncomingUnknown;
    const RAMReference name = NameOf(caller);
    const RAMReference unknown = IndexicalByName("iUnknownPersonText");
    return Live(name) && Live(unknown) && HasText_IsTextSimilar(name, unknown) ? kIncomingFromUnknownPerson
                                                                               : kIncomingFromCaller;
  }
  const RAMReference callee = ReadReferenceField(card, phone_call_card::kCallee);
  // On the calling-card window the callee's class is not looked at: the label alone decides
  // between 2 and 1, even for a callee that is no contact.
  if (callingCardWindow || Object_Implements(callee, kContactClass)) return Live(label) ? kToContactsEntry : kToContact;
  return kToNumber;
}

void PhoneStatus_UpdateStatusMessage(RAMReference self) {
  const RAMReference card = iCurrentPhoneCall;
  // Leaving here touches no field, so the window keeps its text.
  if (!Live(ReadReferenceField(self, kStatusMapping)) || !Live(card)) return;
  const RAMReference window = Ask(iPhoneStatusAnnouncement, operation_PublicAddress);
  // The live test is needed because a nil window would equal a calling-card window that is nil
  // too.
  const bool cardWindow = Live(window) && window == iCallingCardStatusWindow;
  const StatusFields fields = FieldsOf(window, cardWindow);
  const bool incoming = PhoneCallCard_IsIncoming(card);
  const uint32_t chosen = PhoneStatus_TemplateFor(card, cardWindow);
  // Stays false for an incoming call, whose third field is then emptied at the end even on the
  // calling-card window.
  bool cardLine = false;
  if (!incoming) {
    Empty(fields.first);
    Empty(fields.second);
    if (cardWindow) {
      Empty(fields.third);
      cardLine = true;
    }
  }
  const RAMReference label = ReadReferenceField(card, phone_call_card::kPhoneLabel);
  const RAMReference party = NameOf(ReadReferenceField(card, incoming ? phone_call_card::kCaller : phone_call_card::kCallee));
  // The contact location: the description of the entry called.
  const RAMReference location = Live(label) ? NewTextOfCharacters(AddressInfo_Description(label)) : nilObject;
  const RAMReference dialed = ReadReferenceField(card, phone_call_card::kDialedNumber);
  const RAMReference number = incoming ? (Live(label) ? Dialing_GlobalPhoneNumber(label) : nilObject) : dialed;
  MapInto(self, chosen, {{kPartyName, party}, {kContactLocation, location}, {kNumber, number}}, fields.first);
  // The number dialed goes into the second field for templates 1 and 2; for 3, 4, 6 and 7 that
  // field is emptied.
  if (chosen == kToContact || chosen == kToContactsEntry)
    MapInto(self, kNumberDialed, {{kNumber, dialed}}, fields.second);
  else
    Empty(fields.second);
  const RAMReference cardTemplate =
      cardLine ? Ask(ReadReferenceField(self, kMessages), operation_At, Arguments(uint32_t(kCallingCardLine))) : nilObject;
  if (Live(cardTemplate) && HasText_TextLength(cardTemplate) != 0) {
    const RAMReference here = iCurrentDialingLocation;
    const RAMReference callingCard = Live(here) ? ReadReferenceField(here, dialing_location::kCallingCard) : nilObject;
    MapInto(self, kCallingCardLine, {{kCardName, Ask(callingCard, operation_Name)}}, fields.third);
  } else {
    Empty(fields.third);
  }
}

// With a content right of 0x5000 and an image box from 0x400 to 0x1400, the right edge moves by
// 0x800 - 0x1800 and ends at 0x4000. An image sum below 0x800 moves it outward instead.
Box PhoneStatus_StatusBox(RAMReference self) {
  Box content{}, image{};
  Send(self, operation_ContentBox, Arguments(HostWord(&content)));
  Send(self, operation_ImageBox, Arguments(HostWord(&image)));
  content.right += 0x800 - (image.left + image.right);
  return content;
}

// Take a content box from 0x1000 to 0x5000 across and 0x100 to 0x900 down, and an image box from
// 0x400 to 0x1400 across. Measured from the left the dot is at 0x1400, from the right at 0x3C00,
// and in both cases at 0x500 down.
Dot PhoneStatus_ImageOrigin(RAMReference self) {
  Box content{}, image{};
  Send(self, operation_ContentBox, Arguments(HostWord(&content)));
  Send(self, operation_ImageBox, Arguments(HostWord(&image)));
  const bool fromRight = (Send(self, operation_Orientation) & 2) != 0;
  return Dot{fromRight ? content.right - image.right : content.left + image.left, (content.top + content.bottom) / 2};
}

void PhoneStatus_Touch(RAMReference self, RAMReference touch) {
  Send(IndexicalByName("iTouchSound"), operation_PlaySound);
  // Redrawn at once, so the inverted box is seen while the action runs; otherwise the highlight
  // could be set and taken back before any drawing.
  Send(self, operation_SetHighlighted, Arguments(1u));
  IntrinsicIfEntered(intrinsic_RedrawNow);
  if ((Send(touch, operation_StartOptionKey) & 0xFF) != 0)
    Send(iPhonePanel, operation_StopPhoneCall, Arguments(1u));
  else
    Send(self, operation_Action);
  Send(self, operation_SetHighlighted, Arguments(0u));
}

namespace {

using namespace native_routine_table;
using namespace phone_code_words;

inline constexpr CodeWord kPhoneStatusFirst = SystemCode(47090);  // to 47099

constexpr ContactMethod kMethods[] = {
    {operation_BalloonDot.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *HostPointer<Dot*>(a.words[0]) = PhoneStatus_ImageOrigin(Ref(s));
       // Writes the same dot as ImageOrigin but answers 1 where that answers 0.
       return 1;
     },
     "PhoneStatus_BalloonDot"},
    {operation_UpdateStatusMessage.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PhoneStatus_UpdateStatusMessage(Ref(s));
       return 0;
     },
     "PhoneStatus_UpdateStatusMessage"},
    {operation_Draw.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited drawing comes first because the inversion works on what is already on the
       // canvas.
       InheritedObjectMethod(kPhoneStatusClass, s, operation_Draw, a);
       if ((Send(Ref(s), operation_Highlighted) & 0xFF) != 0) {
         Box box = PhoneStatus_StatusBox(Ref(s));
         Send(CurrentCanvas(), operation_InvertBox, Arguments(CurrentClip().Value(), HostWord(&box)));
       }
       return 0;
     },
     "PhoneStatus_Draw"},
    {operation_Touch.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhoneStatus_Touch(Ref(s), Ref(a.words[0]));
       return s;
     },
     "PhoneStatus_Touch"},
    {operation_Action.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       Send(iPhoneStatusAnnouncement, operation_Present);
       return 0;
     },
     "PhoneStatus_Action"},
    {operation_ImageOrigin.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *HostPointer<Dot*>(a.words[0]) = PhoneStatus_ImageOrigin(Ref(s));
       return 0;
     },
     "PhoneStatus_ImageOrigin"},
};
constexpr auto kEntries = MethodEntries(kMethods, kPhoneStatusFirst);

}  // namespace

std::span<const SystemMethod> PhoneStatusOperations() { return kEntries; }
void InstallPhoneStatusRoutines() { InstallMethods(kMethods, kPhoneStatusFirst); }
