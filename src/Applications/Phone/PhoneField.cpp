/*
 * Runs the phone panel's number display: it filters what is typed, remembers whether the number
 * shown was dialed, and turns the number into a new name card. The dial state steers typing, since
 * the first accepted characters after a dialed number replace it instead of extending it. Emptying
 * goes through the DeleteText operation, whose routine in kMethods also resets the dial state.
 * NewContactFromPhoneNumber takes plain characters, so it serves numbers that are not in a field
 * as well. The routines are published in two tables with separate code word ranges.
 */
#include "Applications/Phone/PhoneField.h"

#include <algorithm>
#include <string_view>

#include "SystemNumbers.h"
#include "Applications/Phone/PhoneCodeWords.h"
#include "Applications/Phone/PhoneFields.h"
#include "Applications/Phone/DialingCountry.h"
#include "Applications/Phone/DialingLocation.h"
#include "Applications/Phone/PhonePanel.h"
#include "Applications/Phone/PhonePanelKeypad.h"
#include "BuildingBlocks/Contacts/AddressInfo.h"
#include "BuildingBlocks/Contacts/Dialing.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "BuildingBlocks/Text/Text.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Runtime/System/SystemLocale.h"
#include "Hardware/Telephony/PhoneServer.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/TextServices.h"

using namespace phone_field;

bool PhoneField_WasDialed(RAMReference self) { return ReadWordField(self, kDialState) == kDialed; }

// Marking as dialed touches the state alone. Clearing goes through DeleteText, which leaves the
// state at kTyped, not at kUntouched.
void PhoneField_SetWasDialed(RAMReference self, bool dialed) {
  if (dialed)
    WriteWordField(self, kDialState, kDialed);
  else
    ObjectMethod(self.Value(), operation_DeleteText);
}

// An empty run is valid. One bad character refuses the run: "555-1234" passes, "55a" fails at the
// "a".
bool PhoneField_IsValidTextRun(const char16_t* characters, uint32_t count) {
  static constexpr std::u16string_view kPunctuation = u"() '\"+,./*-#";
  for (uint32_t i = 0; i < count; ++i) {
    const char16_t c = characters[i];
    if ((c < u'0' || c > u'9') && kPunctuation.find(c) == std::u16string_view::npos) return false;
  }
  return true;
}

void PhoneField_AppendCharacters(RAMReference self, const char16_t* characters, uint32_t count) {
  // The whole run is checked first, even the part past kMostAppended. A refused key therefore
  // leaves a dialed number and its state as they were.
  if (!PhoneField_IsValidTextRun(characters, count)) {
    PhoneHonk();
    return;
  }
  // This must be asked before the state is overwritten below, or the old number would stay and the
  // new digits would be added to it.
  if (PhoneField_WasDialed(self)) ObjectMethod(self.Value(), operation_DeleteText);
  // Needed even though DeleteText sets the same state, because a field in the kUntouched state
  // does not pass through DeleteText here.
  WriteWordField(self, kDialState, kTyped);
  // The inherited operation does the appending, since sending to the object itself would come back
  // to this routine. Of a run of 300 characters the first 253 are passed on.
  InheritedObjectMethod(kPhoneFieldClass, self.Value(), operation_AppendCharacters,
                        Arguments(HostWord(characters), std::min(count, kMostAppended)));
}

bool PhoneField_HasCharacters(RAMReference self) { return TextHasCharacters(self); }

namespace {

bool Live(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Nil and vanished targets are skipped with the answer 0, so the steps below can be chained and
// their results tested with Live afterwards.
ArgumentWord Send(RAMReference target, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  if (!Live(target)) return 0;
  return ObjectMethod(target.Value(), operation, arguments);
}
RAMReference RefOf(ArgumentWord word) { return RAMReference(uint32_t(word)); }

// Where an invalid number's entry editor opens, from the card's content
// box's top left.
constexpr int32_t kEditorRight = 0x5000, kEditorDown = 0x2000;
// The telephone entries' address type.
constexpr uint32_t kTelephoneType = 1;

}  // namespace

void PhoneField_ClearDialedNumber(RAMReference self) {
  // Goes through Send because the panel may not exist; the field is then still emptied.
  Send(iPhonePanel, operation_StopPhoneCall, Arguments(1u));
  ObjectMethod(self.Value(), operation_DeleteText);
}

RAMReference PhoneField_Press(RAMReference self, RAMReference touch) {
  // A touch that is nil or gone makes Send answer 0, so nothing is torn off.
  if ((Send(touch, operation_StartOptionKey) & 0xFF) != 0)
    ObjectMethod(self.Value(), operation_TearOffTextCoupon, Arguments(touch.Value(), 0u, 0u));
  return self;
}

// For "9, 555-1234" the comma is at 1, the rest is " 555-1234" and the answer is "555-1234". Later
// commas stay: "9,1,555" gives "1,555". With nothing but blanks after the comma the answer is
// empty.
std::u16string PhoneField_NumberWithoutPrefix(const std::u16string& text) {
  const size_t comma = text.find(u',');
  std::u16string number = comma == std::u16string::npos ? text : text.substr(comma + 1);
  const size_t first = number.find_first_not_of(u" \t");
  return first == std::u16string::npos ? std::u16string() : number.substr(first);
}

void PhoneField_CreateNewContactFromPhoneNumber(RAMReference self) {
  NewContactFromPhoneNumber(TextCharacters(self));
}

// Makes the contact, fills one telephone entry and shows the card, then opens either the name
// editor or the entry's editor. Without a live contact nothing further happens.
void NewContactFromPhoneNumber(const std::u16string& text) {
  const RAMReference scene = IndexicalByName("iNameCardsScene");
  const RAMReference contact = RefOf(Send(scene, operation_CreateNewContact));
  if (!Live(contact)) return;
  const RAMReference country = PhonePanel_DialingCountry();
  const std::u16string typed = PhoneField_NumberWithoutPrefix(text);
  const RAMReference written = NewTextOfCharacters(typed);
  // Without a dialing country no global form can be made, so the number counts as invalid and is
  // kept as written.
  const RAMReference global = Live(country) ? Dialing_GlobalPhoneNumberFromDomesticNumber(country, written) : nilObject;
  const bool valid = Live(global) && Dialing_IsValidPhoneNumber(global, nullptr, nullptr);
  // Part 1 is the domestic number, the same part that NormalizePhoneNumber lays out.
  const RAMReference domestic = valid ? PhoneNumberPartText(global, 1) : nilObject;
  const uint32_t index = uint32_t(Send(contact, operation_AddNewAddress, Arguments(kTelephoneType)));
  // The entry is asked for in the transient cluster and belongs to this function, which must
  // destroy it or hand it on along every path below.
  const RAMReference entry = RefOf(Send(contact, operation_AddressInfoNear, Arguments(transientCluster.Value(), index)));
  if (Live(entry)) {
    if (Live(country)) {
      const std::u16string code = DialingCountry_CountryCode(country);
      const RAMReference codeText = NewTextOfCharacters(code);
      Send(entry, operation_SetCountryCode, Arguments(codeText.Value()));
      Object_Destroy(codeText);
    }
    Send(entry, operation_SetDescription, Arguments(iDefaultPhoneDescriptionText.Value()));
    Send(entry, operation_SetTelephone, Arguments((valid ? domestic : written).Value()));
    // Sent after the setters, so that the contact is told of an entry that is already complete.
    Send(contact, operation_ChangedAddress, Arguments(entry.Value()));
  }
  // These texts go once the last operation that receives them has run. The Live test passes over
  // those that were not made.
  for (RAMReference made : {domestic, global, written})
    if (Live(made)) Object_Destroy(made);
  Send(scene, operation_GoTo);
  // The scene has been shown by now, so a contact without an entry still appears, but no editor
  // opens.
  if (!Live(entry)) return;
  if (valid) {
    // A valid number needs no correction, so the entry is finished with and the user goes on to
    // the name.
    Object_Destroy(entry);
    Send(scene, operation_EditName);
    return;
  }
  // The number could not be read: its editor opens on the card, and the
  // entry goes when the editor closes.
  const RAMReference card = IndexicalByName("iCurrentCard");
  // Zeroed because Send does nothing when there is no current card; the editor then opens at the
  // bare offsets.
  Box content{};
  Send(card, operation_ContentBox, Arguments(HostWord(&content)));
  // With a content box at left 0x1000 and top 0x800 the editor opens at 0x6000, 0x2800.
  const Dot at{content.left + kEditorRight, content.top + kEditorDown};
  const RAMReference steps = RefOf(Send(entry, operation_EditSteps));
  if (Live(steps))
    Send(steps, operation_EditAttributeThenDestroyTarget, Arguments(entry.Value(), card.Value(), HostWord(&at)));
  else
    Object_Destroy(entry);
}

namespace {

using namespace native_routine_table;
using namespace phone_code_words;

// The five entries of kMethods fill this range. A sixth would run into 44625, where the call
// card's range starts, so further methods belong in kMoreMethods.
inline constexpr CodeWord kPhoneFieldFirst = SystemCode(44620);  // to 44624
inline constexpr CodeWord kPhoneFieldMoreFirst = SystemCode(46450);  // to 46459

constexpr ContactMethod kMethods[] = {
    {operation_WasDialed.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PhoneField_WasDialed(Ref(s)); }, "PhoneField_WasDialed"},
    {operation_SetWasDialed.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhoneField_SetWasDialed(Ref(s), uint8_t(a.words[0]) != 0);
       return 0;
     },
     "PhoneField_SetWasDialed"},
    {operation_IsValidTextRun.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The test depends on the characters alone, so the object it is sent to is ignored.
       return PhoneField_IsValidTextRun(HostPointer<const char16_t*>(a.words[0]), uint32_t(a.words[1]));
     },
     "PhoneField_IsValidTextRun"},
    {operation_AppendCharacters.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhoneField_AppendCharacters(Ref(s), HostPointer<const char16_t*>(a.words[0]), uint32_t(a.words[1]));
       return 0;
     },
     "PhoneField_AppendCharacters"},
    // Deleting is typing: a number dialed before is no longer offered for
    // redialing.
    {operation_DeleteText.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // SetWasDialed(false), AppendCharacters and ClearDialedNumber rely on this write when they
       // send DeleteText. The inherited call then removes the text without entering this routine
       // again.
       WriteWordField(Ref(s), kDialState, kTyped);
       return InheritedObjectMethod(kPhoneFieldClass, s, operation_DeleteText, a);
     },
     "PhoneField_DeleteText"},
};
constexpr ContactMethod kMoreMethods[] = {
    {operation_ClearDialedNumber.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PhoneField_ClearDialedNumber(Ref(s));
       return 0;
     },
     "PhoneField_ClearDialedNumber"},
    {operation_CreateNewContactFromPhoneNumber.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PhoneField_CreateNewContactFromPhoneNumber(Ref(s));
       return 0;
     },
     "PhoneField_CreateNewContactFromPhoneNumber"},
    // The field offers no actions on hot text.
    {operation_HandleHotText.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "PhoneField_HandleHotText"},
    {operation_Press.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return PhoneField_Press(Ref(s), Ref(a.words[0])).Value(); },
     "PhoneField_Press"},
};
constexpr auto kEntries = MethodEntries(kMethods, kPhoneFieldFirst);
constexpr auto kMoreEntries = MethodEntries(kMoreMethods, kPhoneFieldMoreFirst);

}  // namespace

std::span<const SystemMethod> PhoneFieldOperations() { return kEntries; }
std::span<const SystemMethod> PhoneFieldMoreOperations() { return kMoreEntries; }
// Each table must be installed with the same first code word that its entries were built with
// above.
void InstallPhoneFieldRoutines() {
  InstallMethods(kMethods, kPhoneFieldFirst);
  InstallMethods(kMoreMethods, kPhoneFieldMoreFirst);
}
