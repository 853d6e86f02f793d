// Class PhoneField (235): the phone panel's display field. Its dial state
// says whether the number it shows was dialed: 0 at first, 1 after typing
// or deleting, 2 once the call road marked it dialed.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "PhoneField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPhoneFieldClass = PhoneField_;
inline constexpr uint32_t kPhoneFieldFixedWords = (_PhoneField_fixedOffset_ + _PhoneField_leafSize_ + 3) / 4;

namespace phone_field {
inline constexpr uint32_t kDialState = _PhoneField_dialState_fixedOffset_;
enum DialState : uint32_t { kUntouched = 0, kTyped = 1, kDialed = 2 };
// The most characters one AppendCharacters takes.
inline constexpr uint32_t kMostAppended = 253;
}  // namespace phone_field

bool PhoneField_WasDialed(RAMReference self);
// True marks the number dialed; false empties the field (DeleteText).
void PhoneField_SetWasDialed(RAMReference self, bool dialed);
// Whether every character is a decimal digit or one of ( ) space ' " + ,
// . / * - #.
bool PhoneField_IsValidTextRun(const char16_t* characters, uint32_t count);
// Refused characters beep and add nothing; a dialed number is emptied
// before the first character typed after it; at most kMostAppended
// characters of the call are taken.
void PhoneField_AppendCharacters(RAMReference self, const char16_t* characters, uint32_t count);
// Ends the call on the phone panel, then empties the field.
void PhoneField_ClearDialedNumber(RAMReference self);
// With the option key down at the start of the touch the number is torn
// off as a text coupon. Answers the field.
RAMReference PhoneField_Press(RAMReference self, RAMReference touch);
// A new name card with the field's number: the dialing prefix before the
// first comma and leading blanks go, a valid number is kept as its domestic
// part, an invalid one as written with its entry's editor opened.
void PhoneField_CreateNewContactFromPhoneNumber(RAMReference self);
// The same for a number as written.
void NewContactFromPhoneNumber(const std::u16string& text);
// The number as a new name card keeps: after the first comma (the dialing
// prefix), without leading blanks.
std::u16string PhoneField_NumberWithoutPrefix(const std::u16string& text);
// Whether the field's text has characters.
bool PhoneField_HasCharacters(RAMReference self);

std::span<const SystemMethod> PhoneFieldOperations();
// ClearDialedNumber, CreateNewContactFromPhoneNumber, HandleHotText, Press.
std::span<const SystemMethod> PhoneFieldMoreOperations();
void InstallPhoneFieldRoutines();
