/*
 * Reads and writes the fields of a call record and offers them to the object system as operations.
 * Plain word fields go straight through WordGetter and WordSetter, while setting the dialed
 * number, the incoming flag, the called number and the deletion test have routines of their own.
 * The kMethods table ties operations to routines. PhoneCallCardOperations hands out its entries
 * and InstallPhoneCallCardRoutines installs the code, both counted from the same first code word.
 */
#include "Applications/Phone/PhoneCallCard.h"

#include "SystemNumbers.h"
#include "Applications/Phone/PhoneCodeWords.h"
#include "Applications/Phone/PhoneFields.h"
#include "Applications/Phone/PhonePanel.h"
#include "BuildingBlocks/Contacts/Dialing.h"
#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

using namespace phone_call_card;

namespace {

bool Live(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// The answer is a new text that the caller may destroy without touching the source, or nil when
// there are no characters to copy.
RAMReference CopyOf(RAMReference text) {
  return Text_HasCharacters(text) ? NewTextOfCharacters(TextCharacters(text)) : nilObject;
}

}  // namespace

bool IsPhoneCallCard(RAMReference object) { return Live(object) && Object_Implements(object, kPhoneCallCardClass); }

bool PhoneCallCard_IsIncoming(RAMReference self) { return ReadPhoneFlag(self, kIsIncoming); }
void PhoneCallCard_SetIsIncoming(RAMReference self, bool incoming) { WritePhoneFlag(self, kIsIncoming, incoming); }

void PhoneCallCard_SetDialedNumber(RAMReference self, RAMReference text) {
  const RAMReference old = ReadReferenceField(self, kDialedNumber);
  // The copy is made and stored before the old text is destroyed. The field thus never names a
  // destroyed object, and passing the card's own dialed number as the text still works.
  WriteReferenceField(self, kDialedNumber, Text_HasCharacters(text) ? KeptTextNear(TextCharacters(text), self) : nilObject);
  if (Live(old)) Object_Destroy(old);
}

// Tries three sources in turn: the telephone entry, a callee that is itself a text, then the
// dialed number. A source without a usable number falls through to the next.
RAMReference PhoneCallCard_CalledNumber(RAMReference self) {
  const RAMReference label = ReadReferenceField(self, kPhoneLabel);
  if (Live(label)) {
    const RAMReference global = Dialing_GlobalPhoneNumber(label);
    const RAMReference localised = Dialing_LocalizedPhoneNumber(global, nullptr);
    // The global form is just a step towards the localised one, so it goes as soon as that has
    // been made.
    if (!global.IsNil()) Object_Destroy(global);
    if (Text_HasCharacters(localised)) return localised;
  }
  const RAMReference callee = ReadReferenceField(self, kCallee);
  // A callee need not be a text; another kind of object is passed over here and the dialed number
  // answers instead.
  if (Live(callee) && Object_Implements(callee, kTextClass)) return CopyOf(callee);
  return CopyOf(ReadReferenceField(self, kDialedNumber));
}

bool PhoneCallCard_CanDelete(RAMReference self) {
  // The current call is refused before the inherited rule is asked, so that rule cannot allow it.
  if (self == iCurrentPhoneCall) return false;
  // The Boolean answer is taken from the low byte of the word.
  return (InheritedObjectMethod(kPhoneCallCardClass, self.Value(), operation_CanDelete) & 0xFF) != 0;
}

namespace {

using namespace native_routine_table;
using namespace phone_code_words;

inline constexpr CodeWord kPhoneCallCardFirst = SystemCode(44625);  // to 44639

// Answers the stored word itself. For a reference field this is the card's own object, not a copy
// as from CalledNumber.
template <uint32_t offset>
ArgumentWord WordGetter(ArgumentWord s, A, uint32_t) {
  return ReadWordField(Ref(s), offset);
}
// Stores the word as it comes, neither copying the new value nor destroying the old one, which is
// why the dialed number has its own setter.
template <uint32_t offset>
ArgumentWord WordSetter(ArgumentWord s, A a, uint32_t) {
  WriteWordField(Ref(s), offset, uint32_t(a.words[0]));
  return 0;
}

constexpr ContactMethod kMethods[] = {
    {operation_CanDelete.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PhoneCallCard_CanDelete(Ref(s)); },
     "PhoneCallCard_CanDelete"},
    {operation_Duration.Value(), &WordGetter<kDuration>, "PhoneCallCard_Duration"},
    {operation_SetDuration.Value(), &WordSetter<kDuration>, "PhoneCallCard_SetDuration"},
    {operation_IsIncoming.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PhoneCallCard_IsIncoming(Ref(s)); },
     "PhoneCallCard_IsIncoming"},
    {operation_SetIsIncoming.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Just the low byte counts as the Boolean: a word of 0x100 reads as false.
       PhoneCallCard_SetIsIncoming(Ref(s), uint8_t(a.words[0]) != 0);
       return 0;
     },
     "PhoneCallCard_SetIsIncoming"},
    {operation_CalledNumber.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PhoneCallCard_CalledNumber(Ref(s)).Value(); },
     "PhoneCallCard_CalledNumber"},
    {operation_Caller.Value(), &WordGetter<kCaller>, "PhoneCallCard_Caller"},
    {operation_SetCaller.Value(), &WordSetter<kCaller>, "PhoneCallCard_SetCaller"},
    {operation_DialedNumber.Value(), &WordGetter<kDialedNumber>, "PhoneCallCard_DialedNumber"},
    {operation_SetDialedNumber.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhoneCallCard_SetDialedNumber(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "PhoneCallCard_SetDialedNumber"},
};
constexpr auto kEntries = MethodEntries(kMethods, kPhoneCallCardFirst);

}  // namespace

std::span<const SystemMethod> PhoneCallCardOperations() { return kEntries; }
void InstallPhoneCallCardRoutines() { InstallMethods(kMethods, kPhoneCallCardFirst); }
