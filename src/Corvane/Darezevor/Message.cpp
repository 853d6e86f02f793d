/*
 * Keeps a message's sender, dates and delivery choices, and maps recipients to those choices.
 * Recipients stand in separate lists, while the choices form one flat list in the order To, copy,
 * blind copy, reply-to; a group's place can hold a nested list with one choice per member. A
 * stored index picks the current choice, and the routines for means, service choice and selected
 * recipient work through it. Recipient lists are reached by operation, so a class with its own
 * lists is served by the same code. The method table at the end makes the functions callable as
 * operations.
 */
#include "Corvane/Darezevor/Message.h"

#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "BuildingBlocks/Time/Time.h"
#include "Corvane/Darezevor/DarezevorCodeWords.h"
#include "Corvane/Darezevor/MailAsking.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

// Its address is registered by name in EnterDarezevorRoutines; Message_HandleBadContent appends
// the object it refers to.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPartRemovedConstant;

using namespace mail_asking;
namespace f = message_fields;

namespace {

// Message_MailList creates missing lists only for receivers that pass this class test.
constexpr ClassNumber kPersonalMessage{13};
constexpr ClassNumber kHasTextClass{249};
// Indexed by kind - 1, so the order must follow the kind numbers, and the setters below must keep
// the same order.
constexpr OperationNumber kListGetters[] = {operation_ToRecipients, operation_CopyRecipients,
                                            operation_BlindCopyRecipients, operation_ReplyTo, operation_From};
constexpr OperationNumber kListSetters[] = {operation_SetToRecipients, operation_SetCopyRecipients,
                                            operation_SetBlindCopyRecipients, operation_SetReplyTo, operation_SetFrom};

// Reads the field directly, without dispatch, so an overriding getter is not consulted.
RAMReference Field(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }
RAMReference Choices(RAMReference self) { return Field(self, f::kDeliveryChoices); }

// The list of the kind as the receiver answers it (nil on a plain message).
RAMReference ListOf(RAMReference self, uint32_t kind) {
  // Keeps kind - 1 inside the five entries of the table.
  if (kind < kToList || kind > kFromList) return nilObject;
  return Ask(self, kListGetters[kind - 1]);
}

// Anything in the field that is not an object list, nil included, is replaced by a new empty list,
// so the caller can add to the result at once.
RAMReference TheChoicesMade(RAMReference self) {
  RAMReference choices = Choices(self);
  if (!IsList(choices)) {
    choices = NewListNear(self);
    WriteReferenceField(self, f::kDeliveryChoices, choices);
  }
  return choices;
}

}  // namespace

// A full contact answers itself; another contact is asked for its full one, and the answer counts
// only if it passes the class test. Callers can therefore use any non-nil result as a full
// contact.
RAMReference FullContactOrNil(RAMReference contact) {
  if (!Exists(contact)) return nilObject;
  if (Is(contact, kFullContactClass)) return contact;
  const RAMReference full = Ask(contact, operation_FullContactIfAny);
  return Is(full, kFullContactClass) ? full : nilObject;
}

// The full contact's category is preferred, with the contact's own as the fallback. Only the low
// four bits are compared, so higher bits in the category word do not matter.
bool IsGroupContact(RAMReference contact) {
  if (!Exists(contact)) return false;
  const RAMReference full = FullContactOrNil(contact);
  return (AskWord(Exists(full) ? full : contact, operation_Category) & 0xF) == kCategoryGroup;
}

// Answers the position of the first match, counted from 1, or 0 for none. Nil and vanished
// elements are skipped but still count as positions.
uint32_t SearchByCorrespondent(RAMReference list, RAMReference contact) {
  if (!Exists(contact)) return 0;
  for (uint32_t i = 1; i <= Count(list); ++i) {
    const RAMReference element = At(list, i);
    if (Exists(element) && Contact_IsSameCorrespondent(element, contact)) return i;
  }
  return 0;
}

// A group known only by a contact without a full one gives nil, because the member list is asked
// of the full contact.
RAMReference GroupMembers(RAMReference group) {
  const RAMReference full = FullContactOrNil(group);
  return IsGroupContact(full) ? Ask(full, operation_MemberList) : nilObject;
}

// Puts the recipient in its list and the choice at the matching place in the choices, which moves
// later choices along with their recipients. Position runs from 1 to the count + 1. Once the
// recipient is in, the choice is either placed or destroyed, so the caller must not go on using
// it.
void Message_InsertRecipient(RAMReference self, uint32_t kind, uint32_t position, RAMReference recipient,
                             RAMReference choice, bool makeChoices) {
  const RAMReference list = Message_MailList(self, kind);
  if (!IsList(list)) return;
  // The mapped index depends only on the lists before this one.
  const uint32_t index = Message_MapListToIndex(self, kind, position);
  AddAt(list, position, recipient);
  // From entries have no place among the choices. For the other kinds, a message without a choices
  // list gets one only if makeChoices asks for it.
  if (kind == kFromList || (!makeChoices && !IsList(Choices(self)))) return Destroy(choice);
  // The choices may be shorter than the recipients, so nil places are filled in up to the index.
  // With two To recipients and no choices yet, a first copy recipient maps to index 3: two nils
  // are added and the choice goes in at 3.
  const RAMReference choices = TheChoicesMade(self);
  while (Count(choices) + 1 < index) AddLast(choices, nilObject);
  AddAt(choices, index, choice);
}

// Takes out the recipient and its choice together, so later pairs stay aligned. The choice is
// handed back undestroyed; nil means that the position was out of range or that there was no
// choice for it.
RAMReference Message_RemoveRecipient(RAMReference self, uint32_t kind, uint32_t position) {
  const RAMReference list = ListOf(self, kind);
  if (position < 1 || position > Count(list)) return nilObject;
  const uint32_t index = Message_MapListToIndex(self, kind, position);
  RemoveAt(list, position);
  const RAMReference choices = Choices(self);
  // Recipients past the end of a short choices list have nothing to remove, and a From position
  // must not touch the choices at all.
  if (kind == kFromList || index > Count(choices)) return nilObject;
  const RAMReference removed = At(choices, index);
  RemoveAt(choices, index);
  return removed;
}

// An existing time object is changed in place, so a reference to it obtained earlier stays good;
// one is created only when the message has none.
void Message_SetDateSent(RAMReference self, int32_t date, uint32_t time) {
  RAMReference dispatch = Field(self, f::kDispatchTime);
  if (!Exists(dispatch)) {
    dispatch = NewTimeNear(self, date, time);
    WriteReferenceField(self, f::kDispatchTime, dispatch);
    return;
  }
  Time_SetDays(dispatch, date);
  Time_SetMilliseconds(dispatch, time);
}

// A sender that still exists is left alone. Otherwise the current user is set, with the flag for
// keeping the address, by operation so that an overriding class takes part.
void Message_ResolveAddressing(RAMReference self) {
  if (!Exists(Field(self, f::kSender)) && Exists(iCurrentUser))
    AskWord(self, operation_SetSenderWithAddress, Arguments(iCurrentUser.Value(), 1u));
}

// Without a dispatch time both the days and the time read as 0, which a caller cannot tell from a
// real zero date. The time pointer may be null.
int32_t Message_DateSent(RAMReference self, uint32_t* time) {
  const RAMReference dispatch = Field(self, f::kDispatchTime);
  const bool has = Exists(dispatch);
  if (time != nullptr) *time = has ? Time_Milliseconds(dispatch) : 0;
  return has ? Time_Days(dispatch) : 0;
}

// Unlike the sent date, this is kept as two plain words in the message, so no time object has to
// exist.
int32_t Message_DateReceived(RAMReference self, uint32_t* time) {
  if (time != nullptr) *time = ReadWordField(self, f::kTimeReceived);
  return int32_t(ReadWordField(self, f::kDateReceived));
}

void Message_SetDateReceived(RAMReference self, int32_t date, uint32_t time) {
  WriteWordField(self, f::kDateReceived, uint32_t(date));
  WriteWordField(self, f::kTimeReceived, time);
}

// Fits the stored index to the present choices without rewriting it. With three choices, a stored
// 0 gives 1, 2 gives 2 and 7 gives 3; with no choices the answer is 0.
uint32_t Message_DeliveryChoiceIndex(RAMReference self) {
  const uint32_t count = Count(Choices(self));
  if (count == 0) return 0;
  const uint32_t stored = ReadWordField(self, f::kDeliveryChoiceIndex);
  if (stored == 0) return 1;
  return stored < count ? stored : count;
}

// Nil at either step carries through, so a message without a current choice answers nil.
RAMReference Message_Means(RAMReference self) { return Ask(Ask(self, operation_DeliveryChoice), operation_Means); }

// Changes only an existing choice; with none selected the call has no effect.
void Message_SetMeans(RAMReference self, RAMReference means) {
  const RAMReference choice = Ask(self, operation_DeliveryChoice);
  if (Exists(choice)) AskWord(choice, operation_SetMeans, Arguments(means.Value()));
}

// Finds the contact at the current index and, for a group, goes on to its selected member. With no
// choices the index is 0, no list is found and the answer is nil.
RAMReference Message_SelectedRecipient(RAMReference self) {
  uint32_t position = 0;
  const RAMReference list = Message_MapIndexToList(self, Message_DeliveryChoiceIndex(self), &position);
  const RAMReference r = At(list, position);
  if (!IsGroupContact(r)) return r;
  const RAMReference group = FullContactOrNil(r);
  if (!Exists(group)) return nilObject;
  uint32_t m = AskWord(group, operation_SelectedMemberIndex);
  const RAMReference members = Ask(group, operation_MemberList);
  // Asking can change the group: if it has members but none is selected, the first becomes the
  // selection and is stored there. An empty group is answered itself.
  if (m == 0 && Count(members) > 0) {
    m = 1;
    AskWord(group, operation_SetSelectedMemberIndex, Arguments(1u));
  }
  if (m == 0) return r;
  return At(members, m);
}

// Adds the sizes of the earlier lists to the position. With two To and three copy recipients, the
// first blind copy recipient is 1 + 2 + 3 = 6. The position is not checked, and the result means
// nothing for the From list, so callers test for that kind themselves.
uint32_t Message_MapListToIndex(RAMReference self, uint32_t kind, uint32_t position) {
  uint32_t index = position;
  const uint32_t before = kind == kToList ? 0 : kind == kCopyList ? 1 : kind == kBlindCopyList ? 2 : 3;
  for (uint32_t k = 1; k <= before; ++k) index += Count(ListOf(self, k));
  return index;
}

// The inverse of Message_MapListToIndex. With list sizes 2, 3 and 1, index 6 leaves 4 after To and
// 1 after copy, which is position 1 of the blind copies. An index of 0 or past the last list gives
// nil and position 0.
RAMReference Message_MapIndexToList(RAMReference self, uint32_t index, uint32_t* position) {
  if (position != nullptr) *position = 0;
  if (index == 0) return nilObject;
  uint32_t remaining = index;
  for (uint32_t kind = kToList; kind <= kReplyToList; ++kind) {
    const RAMReference list = ListOf(self, kind);
    // A missing list adds nothing here, just as Count reads it as 0 in the opposite mapping; the
    // two must agree.
    if (!IsList(list)) continue;
    const uint32_t count = Count(list);
    if (remaining > count) {
      remaining -= count;
      continue;
    }
    if (position != nullptr) *position = remaining;
    return list;
  }
  return nilObject;
}

// Asking for a list can create it: a personal message gets a new empty list for a missing kind,
// stored through the matching setter. From is never created here, and other messages just answer
// nil.
RAMReference Message_MailList(RAMReference self, uint32_t kind) {
  if (kind < kToList || kind > kFromList) return nilObject;
  RAMReference list = ListOf(self, kind);
  if (Exists(list) || kind == kFromList || !Is(self, kPersonalMessage)) return list;
  list = NewListNear(self);
  AskWord(self, kListSetters[kind - 1], Arguments(list.Value()));
  return list;
}

// Looks at the sender only; recipients are not searched.
bool Message_HasCorrespondent(RAMReference self, RAMReference contact) {
  const RAMReference sender = Field(self, f::kSender);
  return Exists(sender) && Exists(contact) && Contact_IsSameCorrespondent(sender, contact);
}

// Depends on the receiver's answer to FirstRecipient, which is not in this class's method table;
// the interface default answers 0.
bool Message_HasRecipients(RAMReference self) { return Exists(Ask(self, operation_FirstRecipient)); }

RAMReference Message_ServiceChoice(RAMReference self) {
  return Ask(Ask(self, operation_DeliveryChoice), operation_ServiceChoice);
}

// Replaces the service choice inside the current delivery choice, destroying the old one first.
// Without a current delivery choice it builds one and passes it to SetDeliveryChoice.
void Message_SetServiceChoice(RAMReference self, RAMReference choice) {
  const RAMReference current = Ask(self, operation_DeliveryChoice);
  if (Exists(current)) {
    Destroy(Ask(current, operation_ServiceChoice));
    AskWord(current, operation_SetServiceChoice, Arguments(choice.Value()));
    return;
  }
  const RAMReference made = Object_NewNear(ClassNumber(535), self, 0);
  AskWord(made, operation_SetServiceChoice, Arguments(choice.Value()));
  AskWord(self, operation_SetDeliveryChoice, Arguments(made.Value()));
  // Message_SetDeliveryChoice stores a copy, so the one made here is no longer needed.
  Destroy(made);
}

// A place holds either a choice, answered directly, or a nested list for a group, from which the
// selected member's choice is taken. With no member selected, At gets 0 and answers nil.
RAMReference Message_DeliveryChoice(RAMReference self) {
  const RAMReference choices = Choices(self);
  const uint32_t i = Message_DeliveryChoiceIndex(self);
  if (!IsList(choices)) return nilObject;
  const RAMReference c = At(choices, i);
  if (!IsList(c)) return c;
  uint32_t position = 0;
  const RAMReference list = Message_MapIndexToList(self, i, &position);
  const RAMReference group = FullContactOrNil(At(list, position));
  // A member added after the choices were made has none yet: At answers
  // nil past the nested list's end.
  return At(c, AskWord(group, operation_SelectedMemberIndex));
}

// Replaces the choice at the current index, or inside a group's nested list at the selected
// member. It does nothing when there are no choices to index.
void Message_SetDeliveryChoice(RAMReference self, RAMReference choice) {
  const uint32_t i = Message_DeliveryChoiceIndex(self);
  const RAMReference choices = Choices(self);
  if (i == 0 || !Exists(choices)) return;
  uint32_t position = 0;
  const RAMReference list = Message_MapIndexToList(self, i, &position);
  const RAMReference r = At(list, position);
  RAMReference target = choices;
  uint32_t at = i;
  if (IsGroupContact(r)) {
    const RAMReference group = FullContactOrNil(r);
    const uint32_t members = Count(Ask(group, operation_MemberList));
    RAMReference nested = At(choices, i);
    // First choice for this group: a list with a nil place for each member is put where the single
    // choice would stand.
    if (!Exists(nested)) {
      nested = NewListNear(self);
      for (uint32_t n = 0; n < members; ++n) AddLast(nested, nilObject);
      ReplaceAt(choices, i, nested);
    }
    const uint32_t m = AskWord(group, operation_SelectedMemberIndex);
    // Unlike Message_SelectedRecipient, no member is selected on the caller's behalf, so nothing
    // is stored until the group has a selection.
    if (m == 0 || !IsList(nested)) return;
    // Members added since the list was made get their places now.
    while (Count(nested) < m || Count(nested) < members) AddLast(nested, nilObject);
    target = nested;
    at = m;
  }
  // The old choice must be read and destroyed before its place is overwritten, since the reference
  // would be lost.
  Destroy(At(target, at));
  // Stores a copy near the message, so the caller keeps its own object. A nil choice empties the
  // place but does not remove it, which keeps the later indexes in line with their recipients.
  ReplaceAt(target, at, Exists(choice) ? Object_CopyNear(choice, self) : nilObject);
}

// Answers false without a sender or without any elements in the message. Otherwise it answers
// true, whether or not the notice was added.
bool Message_HandleBadContent(RAMReference self) {
  if (!Exists(Field(self, f::kSender)) || Count(self) == 0) return false;
  // Only the first element decides: the notice is appended when that element is of the text class.
  if (Is(At(self, 1), kHasTextClass)) AddLast(self, iPartRemovedConstant);
  return true;
}

namespace {

// Calls the function on each choice in order and enters nested lists. Nil places are skipped, and
// the first nonzero answer ends the walk and is passed up through all levels. Lists below depth 8
// are not entered, which bounds the recursion if a list contains itself.
uint32_t WalkChoices(RAMReference list, DeliveryChoiceFunction function, void* parameters, uint32_t depth) {
  for (uint32_t i = 1; i <= Count(list); ++i) {
    const RAMReference element = At(list, i);
    if (!Exists(element)) continue;
    uint32_t stop = 0;
    if (IsList(element))
      stop = depth < 8 ? WalkChoices(element, function, parameters, depth + 1) : 0;
    else
      stop = function(element, parameters);
    if (stop != 0) return stop;
  }
  return 0;
}

// Descends through groups to the first member that is not a group.
bool IsEmptyGroup(RAMReference r) {
  // Only the first member is followed at each level, so a group that begins with an empty group
  // counts as empty whatever comes after. The limit of 16 ends the descent when groups contain
  // each other; the contact reached then counts as present.
  for (uint32_t depth = 0; IsGroupContact(r) && depth < 16; ++depth) {
    const RAMReference members = Ask(FullContactOrNil(r), operation_MemberList);
    if (Count(members) == 0) return true;
    r = At(members, 1);
    if (!Exists(r)) return true;
  }
  return !Exists(r);
}

}  // namespace

// Answers 0 when no call stopped the walk, and also for a null function or a message without
// choices.
uint32_t Message_EachDeliveryChoice(RAMReference self, DeliveryChoiceFunction function, void* parameters) {
  return function == nullptr ? 0 : WalkChoices(Choices(self), function, parameters, 0);
}

// Checks To, copy and blind copy recipients in that order; reply-to is left out. The answer is the
// element as it stands in its list, not its full contact. The reason is written only when a bad
// recipient is found, so the caller should set it beforehand.
RAMReference Message_FirstBadRecipient(RAMReference self, uint32_t* reason) {
  for (uint32_t kind = kToList; kind <= kBlindCopyList; ++kind) {
    const RAMReference list = ListOf(self, kind);
    for (uint32_t p = 1; p <= Count(list); ++p) {
      const RAMReference element = At(list, p);
      const RAMReference full = FullContactOrNil(element);
      const RAMReference r = Exists(full) ? full : element;
      uint32_t why = 0;
      if (IsGroupContact(r)) {
        if (IsEmptyGroup(r)) why = kEmptyGroupReason;
      }
      // An empty group is reported as such even if its choice is missing too.
      if (why == 0) {
        const uint32_t index = Message_MapListToIndex(self, kind, p);
        // For a group, an existing nested list is enough here; its members' places are not looked
        // into.
        if (!Exists(At(Choices(self), index))) {
          why = kNoDeliveryChoiceReason;
          // Makes the recipient without a choice the current one, so a following SetDeliveryChoice
          // fills that very place.
          WriteWordField(self, f::kDeliveryChoiceIndex, index);
        }
      }
      if (why != 0) {
        if (reason != nullptr) *reason = why;
        return element;
      }
    }
  }
  return nilObject;
}

// Clears a sender whose object is gone and turns a full contact into a simple one made from it.
// The inherited list check comes last.
void Message_MakeValid(RAMReference self) {
  const RAMReference sender = Field(self, f::kSender);
  if (!sender.IsNil() && (!Exists(sender) || Is(sender, kFullContactClass))) {
    // Clearing the field first keeps Message_SetSenderWithAddress from finding the full contact as
    // the old sender and destroying it.
    WriteReferenceField(self, f::kSender, nilObject);
    if (Exists(sender)) Message_SetSenderWithAddress(self, sender, true);
  }
  ObjectList_MakeValid(self);
}

// Stores a simple contact made from the given one, with or without its address; a nil contact
// clears the sender.
void Message_SetSenderWithAddress(RAMReference self, RAMReference contact, bool withAddress) {
  const RAMReference old = Field(self, f::kSender);
  const RAMReference made =
      !Exists(contact) ? nilObject
      : withAddress    ? Ask(contact, operation_MakeSimpleContactNear, Arguments(self.Value()))
                       : Ask(contact, operation_MakeSimpleContactWithNoAddressNear, Arguments(self.Value()));
  WriteReferenceField(self, f::kSender, made);
  // The old sender goes last, because the new one may have been made from it. If both are the same
  // object it must stay, as the field now refers to it.
  if (!Same(old, made)) Destroy(old);
}

namespace {

using namespace native_routine_table;
using namespace darezevor_code_words;

// Each row joins an operation to a routine that unpacks the argument words. The five recipient
// list getters answer nil here, so only a class that overrides them has lists to map.
constexpr ContactMethod kMethods[] = {
    {operation_SetDateSent.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Message_SetDateSent(Ref(s), int32_t(W(a.words[0])), W(a.words[1]));
       return 0;
     },
     "Message_SetDateSent"},
    {operation_ResolveAddressing.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Message_ResolveAddressing(Ref(s)), 0; },
     "Message_ResolveAddressing"},
    {operation_Sender.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), f::kSender).Value(); },
     "Message_Sender"},
    {operation_DateSent.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The cast keeps a negative day count to 32 bits: -1 becomes 0xFFFFFFFF and is not
       // sign-extended into a wider word.
       return uint32_t(Message_DateSent(Ref(s), P<uint32_t>(a.words[0])));
     },
     "Message_DateSent"},
    {operation_DateReceived.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(Message_DateReceived(Ref(s), P<uint32_t>(a.words[0])));
     },
     "Message_DateReceived"},
    {operation_SetDateReceived.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Message_SetDateReceived(Ref(s), int32_t(W(a.words[0])), W(a.words[1]));
       return 0;
     },
     "Message_SetDateReceived"},
    {operation_DeliveryChoiceIndex.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Message_DeliveryChoiceIndex(Ref(s)); },
     "Message_DeliveryChoiceIndex"},
    {operation_SetDeliveryChoiceIndex.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Stored unchecked; Message_DeliveryChoiceIndex fits it to the choices on each read.
       WriteWordField(Ref(s), f::kDeliveryChoiceIndex, W(a.words[0]));
       return 0;
     },
     "Message_SetDeliveryChoiceIndex"},
    {operation_IsReadyToSend.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; },
     "Message_IsReadyToSend"},
    {operation_Means.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Message_Means(Ref(s)).Value(); },
     "Message_Means"},
    {operation_SetMeans.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Message_SetMeans(Ref(s), Ref(a.words[0])), 0; },
     "Message_SetMeans"},
    {operation_SelectedRecipient.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Message_SelectedRecipient(Ref(s)).Value(); },
     "Message_SelectedRecipient"},
    {operation_MapListToIndex.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Message_MapListToIndex(Ref(s), W(a.words[0]), W(a.words[1]));
     },
     "Message_MapListToIndex"},
    {operation_MapIndexToList.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Message_MapIndexToList(Ref(s), W(a.words[0]), P<uint32_t>(a.words[1])).Value();
     },
     "Message_MapIndexToList"},
    {operation_MailList.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Message_MailList(Ref(s), W(a.words[0])).Value(); },
     "Message_MailList"},
    {operation_HasCorrespondent.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Message_HasCorrespondent(Ref(s), Ref(a.words[0])); },
     "Message_HasCorrespondent"},
    {operation_BlindCopyRecipients.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "Message_BlindCopyRecipients"},
    {operation_CopyRecipients.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "Message_CopyRecipients"},
    {operation_From.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "Message_From"},
    {operation_ReplyTo.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "Message_ReplyTo"},
    {operation_ToRecipients.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "Message_ToRecipients"},
    {operation_DispatchTime.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), f::kDispatchTime).Value(); },
     "Message_DispatchTime"},
    {operation_SetDispatchTime.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), f::kDispatchTime, Ref(a.words[0]));
       return 0;
     },
     "Message_SetDispatchTime"},
    {operation_HasRecipients.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Message_HasRecipients(Ref(s)); },
     "Message_HasRecipients"},
    {operation_ServiceChoice.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Message_ServiceChoice(Ref(s)).Value(); },
     "Message_ServiceChoice"},
    {operation_SetServiceChoice.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Message_SetServiceChoice(Ref(s), Ref(a.words[0])), 0; },
     "Message_SetServiceChoice"},
    {operation_DeliveryChoice.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Message_DeliveryChoice(Ref(s)).Value(); },
     "Message_DeliveryChoice"},
    {operation_SetDeliveryChoice.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Message_SetDeliveryChoice(Ref(s), Ref(a.words[0])), 0; },
     "Message_SetDeliveryChoice"},
    {operation_DeliveryChoices.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Choices(Ref(s)).Value(); }, "Message_DeliveryChoices"},
    {operation_SetDeliveryChoices.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The earlier list is not destroyed here.
       WriteReferenceField(Ref(s), f::kDeliveryChoices, Ref(a.words[0]));
       return 0;
     },
     "Message_SetDeliveryChoices"},
    {operation_HandleBadContent.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Message_HandleBadContent(Ref(s)); },
     "Message_HandleBadContent"},
    {operation_EachDeliveryChoice.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The first word carries the function's address and the second is passed to it untouched,
       // so both must be valid in the caller's process for the whole walk.
       return Message_EachDeliveryChoice(Ref(s), reinterpret_cast<DeliveryChoiceFunction>(a.words[0]),
                                         P<void>(a.words[1]));
     },
     "Message_EachDeliveryChoice"},
    {operation_FirstBadRecipient.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Message_FirstBadRecipient(Ref(s), P<uint32_t>(a.words[0])).Value();
     },
     "Message_FirstBadRecipient"},
    {operation_MakeValid.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Message_MakeValid(Ref(s)), 0; },
     "Message_MakeValid"},
    {operation_SetSenderWithAddress.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Message_SetSenderWithAddress(Ref(s), Ref(a.words[0]), Yes(W(a.words[1])));
       return 0;
     },
     "Message_SetSenderWithAddress"},
};
constexpr auto kEntries = MethodEntries(kMethods, kMessageFirst);

// The interface's own methods, one routine that does nothing and answers 0.
constexpr CodeWord kAddressingDefaultCode = kMessageFirst + 39;
// Twelve names share one code word, so a routine added for one of them needs a code word of its
// own.
constexpr const char* kAddressingDefaultNames[] = {
    "HasMailAddressing_SetReceiver",   "HasMailAddressing_DateReceived",     "HasMailAddressing_SetDateReceived",
    "HasMailAddressing_FirstRecipient", "HasMailAddressing_HasRecipients",   "HasMailAddressing_AddRecipient",
    "HasMailAddressing_InReplyTo",     "HasMailAddressing_SetInReplyTo",     "HasMailAddressing_DeliveryChoice",
    "HasMailAddressing_SetDeliveryChoice", "HasMailAddressing_ServiceChoice", "HasMailAddressing_SetServiceChoice",
};
// Code word 39 of the range, 41239, belongs to the default routine, so the table must end before
// it.
static_assert(std::size(kMethods) < 39);

}  // namespace

std::span<const SystemMethod> MessageOperations() { return kEntries; }
// Installs the class's own routines, then the shared default and the names that lead to it.
void InstallMessageRoutines() {
  InstallMethods(kMethods, kMessageFirst);
  NativeCodeTable::RegisterSystemRoutine(kAddressingDefaultCode,
                                         [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; });
  for (const char* name : kAddressingDefaultNames) NativeCodeTable::RegisterRoutineName(name, kAddressingDefaultCode);
}
