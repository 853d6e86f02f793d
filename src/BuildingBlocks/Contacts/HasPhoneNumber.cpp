/*
 * Treats an object's stored phone number as two texts, a country code and a domestic number, and
 * changes one of them at a time. A change fetches the number, replaces the part and hands the
 * number back through the object's own setter. The dialing country is not kept but looked up from
 * the country code on each request, so the code has to be in place before a domestic number can be
 * checked against its country. Part texts read here are new objects, and the functions destroy
 * them once used. Edits of the phone attributes are prepared and judged here, while edits of other
 * attributes go to the inherited methods.
 */
#include "BuildingBlocks/Contacts/HasPhoneNumber.h"

#include <string>

#include "BuildingBlocks/Contacts/ContactsCodeWords.h"
#include "BuildingBlocks/Contacts/Dialing.h"
#include "BuildingBlocks/Contacts/PhoneAsks.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/Text.h"
#include "Runtime/System/SystemLocale.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

using namespace native_routine_table;
using namespace contact_code_words;

namespace asks = phone_asks;

inline constexpr CodeWord kHasPhoneNumberFirst = SystemCode(44100);  // to 44119

// The nil test comes first, so Object_HasObject is never asked about a nil reference.
bool Live(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

RAMReference StoredNumber(RAMReference self) {
  return RAMReference(uint32_t(ObjectMethod(self.Value(), operation_PhoneNumber)));
}

void StoreNumber(RAMReference self, RAMReference number) {
  ObjectMethod(self.Value(), operation_SetPhoneNumber, Arguments(number.Value()));
}

bool AllowsInvalidNumbers(RAMReference self) {
  // Only the low byte of the result word carries the answer: 0x0100 counts as false, 0x0001 as
  // true.
  return (ObjectMethod(self.Value(), operation_AllowInvalidPhoneNumbers) & 0xFF) != 0;
}

// Part `part` of the stored number replaced by the text; a missing number
// is made as a new text near the object first.
void ReplacePart(RAMReference self, uint32_t part, RAMReference text) {
  RAMReference number = StoredNumber(self);
  if (!Live(number)) {
    const RAMReference empty = NewTextOfCharacters(u"");
    number = Object_CopyNear(empty, self);
    // The first text served only as the source of the copy near the object. The copy becomes the
    // number, so the source is destroyed.
    Object_Destroy(empty);
  }
  SetPhoneNumberPartText(number, part, text);
  // The number is stored again even if it already existed, so the object's SetPhoneNumber runs on
  // each change of a part.
  StoreNumber(self, number);
}

bool IsPhoneAttribute(uint32_t attribute) {
  return attribute == operation_DialingCountry.Value() || attribute == asks::kTelephone.Value() ||
         attribute == operation_DomesticNumber.Value();
}

// The country's national access code in the text when the country does not
// write it apart from the area code, out of it when it does.
void IncludeOrOmitAccessCode(RAMReference country, RAMReference text) {
  const bool apart =
      (ObjectMethod(country.Value(), asks::kNationalAccessConsideredSeparateFromAreaCode) & 0xFF) != 0;
  // The flag is the reverse of the answer above: 1 asks for the code to be included, 0 for it to
  // be left out.
  ObjectMethod(country.Value(), asks::kIncludeOrOmitNationalAccessCode, Arguments(text.Value(), apart ? 0 : 1));
}

bool CheckedByCountry(RAMReference country, RAMReference text) {
  // The country receives the text itself and may rewrite it, so a caller that must keep its
  // original has to pass a copy.
  return (ObjectMethod(country.Value(), asks::kCheckPhoneNumberAndRememberDefaults,
                       Arguments(asks::kTelephone.Value(), text.Value())) &
          0xFF) != 0;
}

}  // namespace

RAMReference HasPhoneNumber_CountryCode(RAMReference self) { return PhoneNumberPartText(StoredNumber(self), 0); }

RAMReference HasPhoneNumber_DomesticNumber(RAMReference self) { return PhoneNumberPartText(StoredNumber(self), 1); }

RAMReference HasPhoneNumber_DialingCountry(RAMReference self) {
  const RAMReference code = HasPhoneNumber_CountryCode(self);
  if (code.IsNil()) return nilObject;
  // Uses the code only for the lookup; the text was made for this call and is destroyed right
  // after.
  const RAMReference country = Dialing_FindDialingCountryByCountryCode(code);
  Object_Destroy(code);
  return country;
}

void HasPhoneNumber_SetCountryCode(RAMReference self, RAMReference code) {
  const RAMReference current = HasPhoneNumber_CountryCode(self);
  // A nil on either side never counts as the same, so a nil code still reaches ReplacePart. The
  // comparison has to finish before the current text is destroyed.
  const bool same = !current.IsNil() && !code.IsNil() && HasText_IsTextSimilar(current, code);
  if (!current.IsNil()) Object_Destroy(current);
  if (!same) ReplacePart(self, 0, code);
}

void HasPhoneNumber_SetDialingCountry(RAMReference self, RAMReference country) {
  // A missing country leaves the stored country code untouched instead of clearing it.
  if (!Live(country)) return;
  const RAMReference code = RAMReference(uint32_t(ObjectMethod(country.Value(), asks::kCountryCode)));
  HasPhoneNumber_SetCountryCode(self, code);
  // The code text is still needed by the setter above, so it is destroyed only after that call.
  if (Live(code)) Object_Destroy(code);
}

bool HasPhoneNumber_SetDomesticNumber(RAMReference self, RAMReference number) {
  const RAMReference copy = NewTextOfCharacters(TextCharacters(number));
  const RAMReference country = HasPhoneNumber_DialingCountry(self);
  bool valid = false;
  // With no country found for the stored code, the number stays unproven and is kept only if the
  // object allows invalid numbers.
  if (Live(country)) {
    // The access code is settled before the check, so the country judges the same form that will
    // be stored.
    IncludeOrOmitAccessCode(country, copy);
    // An empty text fails without the country being asked, so an empty number is kept only where
    // invalid numbers are allowed.
    valid = Text_HasCharacters(copy) && CheckedByCountry(country, copy);
  }
  const bool kept = valid || AllowsInvalidNumbers(self);
  // What is stored is the copy with the country's changes, not the caller's characters; this holds
  // for an invalid number that is allowed too.
  if (kept) ReplacePart(self, 1, copy);
  Object_Destroy(copy);
  return kept;
}

bool HasPhoneNumber_AcceptPhoneNumber(RAMReference first, RAMReference second, uint32_t attribute) {
  const bool choosingCountry = attribute == operation_DialingCountry.Value();
  const RAMReference text = choosingCountry ? second : first;
  const RAMReference country = choosingCountry ? first : second;
  // With the country or the text missing there is nothing to check: choosing a country is
  // accepted, entering a number is refused.
  if (!Live(country) || !Live(text)) return choosingCountry;
  IncludeOrOmitAccessCode(country, text);
  const bool accepted = CheckedByCountry(country, text);
  // A chosen country is accepted whatever the check says, but the check has run by then, so its
  // changes to the text still take effect.
  return choosingCountry || accepted;
}

void HasPhoneNumber_BeginEdit(RAMReference self, RAMReference field, uint32_t attribute) {
  const RAMReference domestic = HasPhoneNumber_DomesticNumber(self);
  const bool empty = !Text_HasCharacters(domestic);
  if (!domestic.IsNil()) Object_Destroy(domestic);
  // An object that already has a domestic number keeps both its number and its country; the
  // defaults below are only for an empty one.
  if (!empty) return;
  if (attribute == operation_DialingCountry.Value()) {
    // The default country is written to the object at once, before the edit is accepted.
    if (Live(iDefaultDialingCountry)) HasPhoneNumber_SetDialingCountry(self, iDefaultDialingCountry);
    return;
  }
  if (attribute != operation_DomesticNumber.Value() && attribute != asks::kTelephone.Value()) return;
  const RAMReference country = HasPhoneNumber_DialingCountry(self);
  // The suggestion comes from the country, so without a country code that leads to one the field
  // stays as it is.
  if (!Live(country) || !Live(field)) return;
  const RAMReference suggested =
      RAMReference(uint32_t(ObjectMethod(country.Value(), asks::kSuggestedPhoneNumberText)));
  // The characters are copied into a string of their own, so the suggested text can be destroyed
  // after the field is filled.
  const std::u16string characters = TextCharacters(suggested);
  ReplaceTextWithCharacters(field, characters.data(), uint32_t(characters.size()));
  if (Live(suggested)) Object_Destroy(suggested);
}

namespace {

constexpr ContactMethod kMethods[] = {
    {operation_DialingCountry.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasPhoneNumber_DialingCountry(Ref(s)).Value(); },
     "HasPhoneNumber_DialingCountry"},
    {operation_SetDialingCountry.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasPhoneNumber_SetDialingCountry(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "HasPhoneNumber_SetDialingCountry"},
    {operation_CountryCode.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasPhoneNumber_CountryCode(Ref(s)).Value(); },
     "HasPhoneNumber_CountryCode"},
    {operation_SetCountryCode.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasPhoneNumber_SetCountryCode(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "HasPhoneNumber_SetCountryCode"},
    {operation_BeginEdit.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The preparation comes before the inherited BeginEdit, which runs for every attribute,
       // phone or not.
       if (IsPhoneAttribute(W(a.words[2]))) HasPhoneNumber_BeginEdit(Ref(s), Ref(a.words[0]), W(a.words[2]));
       return InheritedObjectMethod(kHasPhoneNumberClass, s, operation_BeginEdit, a);
     },
     "HasPhoneNumber_BeginEdit"},
    {operation_AcceptEdit.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Unlike BeginEdit, a phone attribute is decided here alone and the inherited AcceptEdit is
       // not called.
       if (IsPhoneAttribute(W(a.words[2])))
         return HasPhoneNumber_AcceptPhoneNumber(Ref(a.words[0]), Ref(a.words[1]), W(a.words[2])) ? 1 : 0;
       return InheritedObjectMethod(kHasPhoneNumberClass, s, operation_AcceptEdit, a);
     },
     "HasPhoneNumber_AcceptEdit"},
    {operation_AllowInvalidPhoneNumbers.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "HasPhoneNumber_AllowInvalidPhoneNumbers"},
    {operation_DomesticNumber.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasPhoneNumber_DomesticNumber(Ref(s)).Value(); },
     "HasPhoneNumber_DomesticNumber"},
    {operation_SetDomesticNumber.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The answer is dropped here: a caller through the operation gets 0 whether or not the
       // number was kept.
       HasPhoneNumber_SetDomesticNumber(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "HasPhoneNumber_SetDomesticNumber"},
};
constexpr auto kEntries = MethodEntries(kMethods, kHasPhoneNumberFirst);

// Takes the code word just after the table's nine methods, that is SystemCode(44100) plus 9. A row
// added to the table moves it along, so it never collides with a method.
inline constexpr CodeWord kAcceptPhoneNumberCode = kHasPhoneNumberFirst + uint32_t(std::size(kMethods));

ArgumentWord AcceptPhoneNumberRoutine(ArgumentWord first, A a, uint32_t) {
  // The first argument arrives in the place where a method has its object, so the attribute is
  // word 1 here but word 2 in AcceptEdit.
  return HasPhoneNumber_AcceptPhoneNumber(Ref(first), Ref(a.words[0]), W(a.words[1])) ? 1 : 0;
}

}  // namespace

std::span<const SystemMethod> HasPhoneNumberOperations() { return kEntries; }

void InstallHasPhoneNumberRoutines() {
  InstallMethods(kMethods, kHasPhoneNumberFirst);
  InstallIntrinsic(kAcceptPhoneNumberCode, AcceptPhoneNumberRoutine, "HasPhoneNumber_AcceptPhoneNumber");
}

void EnterHasPhoneNumberIntrinsics(IntrinsicTable table) {
  // The table entry refers to the routine by its code word, which must be the one
  // InstallHasPhoneNumberRoutines installs it under.
  EnterIntrinsic(table, kAcceptPhoneNumberIntrinsic, kAcceptPhoneNumberCode);
}
