/*
 * Keeps a personal message's recipient lists, subject and identifier, and publishes the operations
 * on them. Recipient places are inserted and removed through the Message functions, so that each
 * place in the To, Copy and BlindCopy lists keeps its delivery choice. Resolving the addressing
 * makes the identifier and then expands groups into their members, list by list. The method table
 * near the end binds operation numbers to these functions or to plain field accessors. The install
 * functions enter that table, and the intrinsic for expanding one list, at boot.
 */
#include "Corvane/Darezevor/PersonalMessage.h"

#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Corvane/Darezevor/DarezevorCodeWords.h"
#include "Corvane/Darezevor/MailAsking.h"
#include "Corvane/Darezevor/Message.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"

// The salutation works without the first two: with no marker a message without recipients gets an
// empty text, and with no separator the names follow each other directly.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSalutationMarkerForNoRecipient;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSalutationSeparator;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSalutationWithOthersTemplate;
// PersonalMessage_SalutationNames tests this for null before calling it, so a system that enters
// no reader names every recipient.
TAVEL_SYSTEM_GLOBAL constinit MailLabelEntriesReader gMailLabelEntriesReader = nullptr;

using namespace mail_asking;
namespace f = personal_message_fields;

void SetMailLabelEntriesReader(MailLabelEntriesReader reader) { gMailLabelEntriesReader = reader; }

namespace {

RAMReference Field(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }
// Reads the field of that kind directly; a kind outside the enumeration gives nil, which callers
// then treat like a list that is not there.
RAMReference ListField(RAMReference self, uint32_t kind) {
  switch (kind) {
    case kToList: return Field(self, f::kToRecipients);
    case kCopyList: return Field(self, f::kCopyRecipients);
    case kBlindCopyList: return Field(self, f::kBlindCopyRecipients);
    case kReplyToList: return Field(self, f::kReplyTo);
    case kFromList: return Field(self, f::kFrom);
    default: return nilObject;
  }
}
RAMReference Choices(RAMReference self) { return ReadReferenceField(self, message_fields::kDeliveryChoices); }
// An entry of a recipient list that the message made itself; a name card
// put there directly is not the message's to destroy.
void DestroyOwnEntry(RAMReference entry) {
  if (!Is(entry, kFullContactClass)) Destroy(entry);
}

// Removes from the list every entry the test picks, each with its place in
// the delivery choices (the removed choice is destroyed).
template <typename Test>
void RemoveEntries(RAMReference self, uint32_t kind, Test test) {
  // After a removal the next entry slides into position i, so i advances only past entries that
  // stay. With A, nil, nil, B, position 2 is removed twice and then holds B. The count is read
  // again on each turn because the list shrinks. The test gets the list as well as the position so
  // that it can compare an entry with earlier ones.
  const RAMReference list = ListField(self, kind);
  for (uint32_t i = 1; i <= Count(list);) {
    if (test(list, i)) {
      Destroy(Message_RemoveRecipient(self, kind, i));
    } else {
      ++i;
    }
  }
}

}  // namespace

// The identifier is made before the groups are expanded, so the checksum in a new one is taken
// over the unexpanded lists. ReplyTo and From are not expanded.
void PersonalMessage_ResolveAddressing(RAMReference self) {
  Message_ResolveAddressing(self);
  PersonalMessage_FindOrMakeMessageID(self);
  for (uint32_t kind : {kToList, kCopyList, kBlindCopyList}) PersonalMessage_ResolveAddressList(self, kind);
}

// Replaces the To recipients instead of adding to them. The new one goes through
// PersonalMessage_AddRecipient, so the list gets a simple contact made from the contact, not the
// contact itself; with a nil contact the list is emptied and nothing is added.
void PersonalMessage_SetReceiver(RAMReference self, RAMReference contact) {
  const RAMReference to = Field(self, f::kToRecipients);
  if (IsList(to)) {
    AskWord(to, operation_DestroyContents);
    const RAMReference choices = Choices(self);
    if (IsList(choices)) AskWord(choices, operation_DestroyContents);
  }
  PersonalMessage_AddRecipient(self, contact);
}

// The base class is asked first, then the lists of this class. ReplyTo is not searched here.
bool PersonalMessage_HasCorrespondent(RAMReference self, RAMReference contact) {
  if (Message_HasCorrespondent(self, contact)) return true;
  for (uint32_t kind : {kToList, kCopyList, kBlindCopyList, kFromList})
    if (SearchByCorrespondent(ListField(self, kind), contact) != 0) return true;
  return false;
}

// The first list that exists decides the answer, in the order of the combined index; ReplyTo and
// From are not consulted.
RAMReference PersonalMessage_FirstRecipient(RAMReference self) {
  for (uint32_t kind : {kToList, kCopyList, kBlindCopyList}) {
    const RAMReference list = ListField(self, kind);
    if (Exists(list)) return At(list, 1);
  }
  return nilObject;
}

void PersonalMessage_AddRecipient(RAMReference self, RAMReference contact) {
  const RAMReference to = Message_MailList(self, kToList);
  // Only the To list is checked for duplicates, so a contact already in Copy or BlindCopy can
  // still be added here.
  if (!Exists(contact) || SearchByCorrespondent(to, contact) != 0) return;
  // The simple contact is made near the list that will hold it. If none can be made, the message
  // is left unchanged.
  const RAMReference simple = Ask(contact, operation_MakeSimpleContactNear, Arguments(to.Value()));
  if (!Exists(simple)) return;
  const uint32_t before = Message_DeliveryChoiceIndex(self);
  // Appends: with two recipients the new one goes to position 3. The nil choice still takes a
  // place, which keeps the later recipients matched with their own choices.
  Message_InsertRecipient(self, kToList, Count(to) + 1, simple, nilObject);
  WriteWordField(self, message_fields::kDeliveryChoiceIndex, before + 1);
}

// Answers a text built for this call and not stored in the message; the marker is copied so that
// the shared system text itself is not handed out.
RAMReference PersonalMessage_SalutationNames(RAMReference self) {
  const RAMReference list = Message_MailList(self, kToList);
  uint32_t count = Count(list);
  if (count == 0) return Exists(iSalutationMarkerForNoRecipient) ? CopyText(iSalutationMarkerForNoRecipient) : NewText();
  uint32_t others = 0;
  if (Exists(iCurrentMailLabel) && gMailLabelEntriesReader != nullptr) {
    const uint32_t shown = gMailLabelEntriesReader(iCurrentMailLabel);
    if (shown >= 1 && shown < count) {
      // When the label shows fewer entries than there are recipients, its last entry is given to
      // the count of the others. With 5 recipients and 3 entries shown, 2 are named and others is
      // 5 - 3 + 1 = 3. With 1 entry shown nobody is named and others is 5.
      others = count - shown + 1;
      count = shown - 1;
    }
  }
  const RAMReference text = NewText();
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference recipient = At(list, i);
    if (!Exists(recipient)) continue;
    // The length test keeps a separator from standing before the first name.
    if (HasText_TextLength(text) > 0 && Exists(iSalutationSeparator))
      InsertTextRange(text, HasText_TextLength(text), iSalutationSeparator, nullptr);
    const RAMReference name = Ask(recipient, operation_SalutationName);
    if (Exists(name) && HasText_TextLength(name) > 0) InsertTextRange(text, HasText_TextLength(text), name, nullptr);
  }
  if (others == 0) return text;
  // The names and the number in words only feed the template, so both are destroyed once the
  // finished text is made.
  const RAMReference words = RAMReference(uint32_t(Intrinsic(intrinsic_NumberAsWords, others)));
  const RAMReference made = GenerateMessage(iSalutationWithOthersTemplate, 0, text, words, nilObject, nilObject);
  Destroy(text);
  Destroy(words);
  return made;
}

// An identifier that exists is returned as it is, so it stays the same when the message changes
// later. A new one joins the current time and a checksum of the message, both as hexadecimal
// numerals, and is stored so that the next call finds it.
RAMReference PersonalMessage_FindOrMakeMessageID(RAMReference self) {
  const RAMReference stored = Field(self, f::kMessageID);
  if (Exists(stored)) return stored;
  const std::u16string characters = math::HexNumeral(Now(), 8) + math::HexNumeral(Object_ComputeCRC(self), 8);
  const RAMReference made = NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
  // The text is first made as a temporary and then copied near the message; only the copy is
  // stored.
  const RAMReference kept = CopyTextNear(made, self);
  Destroy(made);
  WriteReferenceField(self, f::kMessageID, kept);
  return kept;
}

// A subject identical to the stored one changes nothing, and a nil subject clears the field.
// Otherwise the message keeps its own plain copy, so the caller's text is not taken over.
void PersonalMessage_SetSubject(RAMReference self, RAMReference subject) {
  const RAMReference old = Field(self, f::kSubject);
  if (Exists(old) && Exists(subject) && IsTextIdentical(old, subject)) return;
  RAMReference kept = nilObject;
  if (Exists(subject)) {
    const RAMReference plain = CopyPlainText(subject);
    kept = CopyTextNear(plain, self);
    Destroy(plain);
  }
  // The field is switched to the new text before the old one is destroyed, so it does not refer to
  // a destroyed text in between.
  WriteReferenceField(self, f::kSubject, kept);
  Destroy(old);
}

// Removes empty entries and turns name cards put directly into a list into simple contacts. The
// base class runs last and so sees the repaired lists.
void PersonalMessage_MakeValid(RAMReference self) {
  for (uint32_t kind : {kBlindCopyList, kCopyList, kFromList, kReplyToList, kToList}) {
    const RAMReference list = ListField(self, kind);
    if (!IsList(list)) continue;
    // Runs from the back so that a removal moves only entries already visited: if entry 2 of 3
    // goes, the old entry 3 becomes 2 and entry 1 is next. The unsigned counter ends the loop at
    // 0.
    for (uint32_t i = Count(list); i >= 1; --i) {
      const RAMReference entry = At(list, i);
      if (!Exists(entry)) {
        Destroy(Message_RemoveRecipient(self, kind, i));
      } else if (Is(entry, kFullContactClass)) {
        // The name card is replaced but not destroyed, as it does not belong to the message. The
        // place stays, so its delivery choice does too.
        ReplaceAt(list, i, Ask(entry, operation_MakeSimpleContactNear, Arguments(list.Value())));
      }
    }
  }
  Message_MakeValid(self);
}

// Replaces each group by its members at the group's position, handing each member its own delivery
// choice. Nested groups are expanded as the scan reaches them, and the list of groups seen ends
// the expansion of groups that contain each other.
void PersonalMessage_ResolveAddressList(RAMReference self, uint32_t kind) {
  const RAMReference list = Message_MailList(self, kind);
  if (!IsList(list)) return;
  // Noted before anything changes and passed to each insertion, so that expanding a message
  // without delivery choices does not create them.
  const bool hadChoices = Exists(Choices(self));
  // The list does not own its elements, so destroying it at the end leaves the groups alone.
  const RAMReference seen = ObjectList_NewNonOwningList();
  for (uint32_t i = 1; i <= Count(list);) {
    const RAMReference e = At(list, i);
    if (!IsGroupContact(e)) {
      ++i;
      continue;
    }
    const RAMReference g = FullContactOrNil(e);
    if (Exists(g) && FindAfter(seen, g, 0) != 0) {
      // A group named twice contributes its members once: its place is
      // emptied here and removed by the cleanup below.
      ReplaceAt(list, i, nilObject);
      DestroyOwnEntry(e);
      ++i;
      continue;
    }
    // The members are fetched before the entry is removed and destroyed, because the group is
    // reached through that entry.
    const RAMReference members = Exists(g) ? Ask(g, operation_MemberList) : nilObject;
    const uint32_t n = Count(members);
    RAMReference perMember = Message_RemoveRecipient(self, kind, i);
    DestroyOwnEntry(e);
    // A group's choice is used only if it is a list with one choice per member. Any other choice
    // is destroyed, and the members start with nil.
    if (Exists(perMember) && !IsList(perMember)) {
      Destroy(perMember);
      perMember = nilObject;
    }
    for (uint32_t t = 1; t <= n; ++t) {
      const RAMReference member = At(members, t);
      const RAMReference full = FullContactOrNil(member);
      const RAMReference source = Exists(full) ? full : member;
      const RAMReference simple =
          Exists(source) ? Ask(source, operation_MakeSimpleContactNear, Arguments(list.Value())) : nilObject;
      // The choice moves out of the nested list into its member's place.
      const RAMReference choice = At(perMember, 1);
      // Taking the choice out of the nested list keeps it from being destroyed with that list
      // below, and brings the next member's choice to position 1.
      RemoveAt(perMember, 1);
      // Members keep their order from the group's place on: for a group at position 2 with three
      // members, they go to 2, 3 and 4.
      Message_InsertRecipient(self, kind, i + t - 1, simple, choice, hadChoices);
    }
    // What is left here is at most the choices beyond the number of members.
    Destroy(perMember);
    // A group without a full contact leaves nothing behind; i is not
    // advanced, so the first member (perhaps a group) is looked at next.
    if (Exists(g)) AddLast(seen, g);
  }
  const bool expanded = Count(seen) > 0;
  Destroy(seen);
  // A list in which no group was expanded skips the cleanup, so its own empty or repeated entries
  // stay.
  if (!expanded) return;
  // Only the places the expansion emptied go; a recipient without a name
  // card stays with its choice.
  RemoveEntries(self, kind, [](RAMReference l, uint32_t i) { return !Exists(At(l, i)); });
  // Of repeated recipients the first stays with its choice: in A, B, A the third entry goes. Empty
  // places are already gone by now, so they are not compared with each other.
  RemoveEntries(self, kind, [](RAMReference l, uint32_t i) {
    for (uint32_t before = 1; before < i; ++before)
      if (Same(At(l, before), At(l, i))) return true;
    return false;
  });
}

namespace {

using namespace native_routine_table;
using namespace darezevor_code_words;

// The offset is a template parameter, so each field gets a plain function that fits the method
// table. The same getter serves numbers and references, since both are returned as a word.
template <uint32_t Offset>
ArgumentWord GetField(ArgumentWord s, A, uint32_t) {
  return ReadWordField(Ref(s), Offset);
}
template <uint32_t Offset>
ArgumentWord SetWord(ArgumentWord s, A a, uint32_t) {
  WriteWordField(Ref(s), Offset, W(a.words[0]));
  return 0;
}
template <uint32_t Offset>
ArgumentWord SetReference(ArgumentWord s, A a, uint32_t) {
  WriteReferenceField(Ref(s), Offset, Ref(a.words[0]));
  return 0;
}

// Each row gives an operation number, its routine and the routine's name. Functions that return
// nothing are followed by a comma and 0, because every routine must answer a word.
constexpr ContactMethod kMethods[] = {
    {operation_ResolveAddressing.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PersonalMessage_ResolveAddressing(Ref(s)), 0; },
     "PersonalMessage_ResolveAddressing"},
    {operation_SetReceiver.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return PersonalMessage_SetReceiver(Ref(s), Ref(a.words[0])), 0; },
     "PersonalMessage_SetReceiver"},
    {operation_HasCorrespondent.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PersonalMessage_HasCorrespondent(Ref(s), Ref(a.words[0]));
     },
     "PersonalMessage_HasCorrespondent"},
    {operation_Importance.Value(), GetField<f::kImportance>, "PersonalMessage_Importance"},
    {operation_SetImportance.Value(), SetWord<f::kImportance>, "PersonalMessage_SetImportance"},
    {operation_Confidentiality.Value(), GetField<f::kConfidentiality>, "PersonalMessage_Confidentiality"},
    {operation_SetConfidentiality.Value(), SetWord<f::kConfidentiality>, "PersonalMessage_SetConfidentiality"},
    {operation_BlindCopyRecipients.Value(), GetField<f::kBlindCopyRecipients>, "PersonalMessage_BlindCopyRecipients"},
    {operation_SetBlindCopyRecipients.Value(), SetReference<f::kBlindCopyRecipients>,
     "PersonalMessage_SetBlindCopyRecipients"},
    {operation_CopyRecipients.Value(), GetField<f::kCopyRecipients>, "PersonalMessage_CopyRecipients"},
    {operation_SetCopyRecipients.Value(), SetReference<f::kCopyRecipients>, "PersonalMessage_SetCopyRecipients"},
    {operation_From.Value(), GetField<f::kFrom>, "PersonalMessage_From"},
    {operation_SetFrom.Value(), SetReference<f::kFrom>, "PersonalMessage_SetFrom"},
    {operation_InReplyTo.Value(), GetField<f::kInReplyTo>, "PersonalMessage_InReplyTo"},
    {operation_SetInReplyTo.Value(), SetReference<f::kInReplyTo>, "PersonalMessage_SetInReplyTo"},
    {operation_MessageID.Value(), GetField<f::kMessageID>, "PersonalMessage_MessageID"},
    {operation_SetMessageID.Value(), SetReference<f::kMessageID>, "PersonalMessage_SetMessageID"},
    {operation_RelatedMessages.Value(), GetField<f::kRelatedMessages>, "PersonalMessage_RelatedMessages"},
    {operation_SetRelatedMessages.Value(), SetReference<f::kRelatedMessages>, "PersonalMessage_SetRelatedMessages"},
    {operation_ReplyTo.Value(), GetField<f::kReplyTo>, "PersonalMessage_ReplyTo"},
    {operation_SetReplyTo.Value(), SetReference<f::kReplyTo>, "PersonalMessage_SetReplyTo"},
    {operation_ToRecipients.Value(), GetField<f::kToRecipients>, "PersonalMessage_ToRecipients"},
    {operation_SetToRecipients.Value(), SetReference<f::kToRecipients>, "PersonalMessage_SetToRecipients"},
    {operation_FirstRecipient.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PersonalMessage_FirstRecipient(Ref(s)).Value(); },
     "PersonalMessage_FirstRecipient"},
    {operation_AddRecipient.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PersonalMessage_AddRecipient(Ref(s), Ref(a.words[0])), 0;
     },
     "PersonalMessage_AddRecipient"},
    {operation_SalutationNames.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PersonalMessage_SalutationNames(Ref(s)).Value(); },
     "PersonalMessage_SalutationNames"},
    {operation_FindOrMakeMessageID.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PersonalMessage_FindOrMakeMessageID(Ref(s)).Value(); },
     "PersonalMessage_FindOrMakeMessageID"},
    {operation_Subject.Value(), GetField<f::kSubject>, "PersonalMessage_Subject"},
    {operation_SetSubject.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return PersonalMessage_SetSubject(Ref(s), Ref(a.words[0])), 0; },
     "PersonalMessage_SetSubject"},
    {operation_MakeValid.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PersonalMessage_MakeValid(Ref(s)), 0; },
     "PersonalMessage_MakeValid"},
};
// Built from the same table and first code word as the installation below, which keeps the
// published entries and the installed routines in step.
constexpr auto kEntries = MethodEntries(kMethods, kPersonalMessageFirst);
constexpr CodeWord kResolveAddressListCode = kDarezevorIntrinsicsFirst;

// The receiver word is the message and the first argument is the list kind.
const NativeRoutine kResolveAddressList = [](ArgumentWord message, A a, uint32_t) -> ArgumentWord {
  PersonalMessage_ResolveAddressList(Ref(message), W(a.words[0]));
  return 0;
};

}  // namespace

std::span<const SystemMethod> PersonalMessageOperations() { return kEntries; }

void InstallPersonalMessageRoutines() {
  InstallMethods(kMethods, kPersonalMessageFirst);
  InstallIntrinsic(kResolveAddressListCode, kResolveAddressList, "PersonalMessage_ResolveAddressList");
}

// The routines are installed first, so the code word entered in the table already has its routine.
void EnterPersonalMessageIntrinsics(IntrinsicTable table) {
  InstallPersonalMessageRoutines();
  EnterIntrinsic(table, intrinsic_ResolveAddressList, kResolveAddressListCode);
}
