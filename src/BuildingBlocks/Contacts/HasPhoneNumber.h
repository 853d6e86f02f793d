// Class HasPhoneNumber (438): the mixin of an object that stores one global
// phone number. The number's first part (index 0) is its country code, the second its
// domestic number. The mixin reads and writes the number only through the
// object's PhoneNumber and SetPhoneNumber, and the number's country only
// through the operations a dialing country answers, so that whatever keeps
// the field (a dial-up account, a speed-dial button) shares these rules.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

class IntrinsicTable;

#define TAVEL_GENERATED_HEADER "HasPhoneNumber.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHasPhoneNumberClass = HasPhoneNumber_;
inline constexpr IntrinsicNumber kAcceptPhoneNumberIntrinsic = intrinsic_AcceptPhoneNumber;

// The parts at 0 and 1 as new texts, nil when the number has no such part.
RAMReference HasPhoneNumber_CountryCode(RAMReference self);
RAMReference HasPhoneNumber_DomesticNumber(RAMReference self);
// The dialing country of the object's country code, nil when none has it.
RAMReference HasPhoneNumber_DialingCountry(RAMReference self);
// Replaces part 0 unless the code is similar (system sort order) to it.
void HasPhoneNumber_SetCountryCode(RAMReference self, RAMReference code);
void HasPhoneNumber_SetDialingCountry(RAMReference self, RAMReference country);
// Works on a copy: the country's national access code included or left
// out, then its check (which may rewrite the copy); part 1 becomes the
// copy when it passes or the object allows invalid numbers. True when the
// number changed.
bool HasPhoneNumber_SetDomesticNumber(RAMReference self, RAMReference number);
// The acceptance test of an edit of the DialingCountry, Telephone or
// DomesticNumber attribute. For DialingCountry `first` is the country
// chosen and `second` the number's text; for the others the other way
// round. The text may be rewritten in normal form.
bool HasPhoneNumber_AcceptPhoneNumber(RAMReference first, RAMReference second, uint32_t attribute);
// What an edit of one of those attributes starts from: an empty domestic
// number takes the country's suggested text into the field (a text); a
// country chosen for an object without a domestic number is the default.
void HasPhoneNumber_BeginEdit(RAMReference self, RAMReference field, uint32_t attribute);

std::span<const SystemMethod> HasPhoneNumberOperations();
void InstallHasPhoneNumberRoutines();
// The intrinsic's entry in the table (a world that makes its own).
void EnterHasPhoneNumberIntrinsics(IntrinsicTable table);
