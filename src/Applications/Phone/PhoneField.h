// Class PhoneField (235): the phone panel's display field. Its dial state
// says whether the number it shows was dialed: 0 at first, 1 after typing
// or deleting, 2 once the call road marked it dialed.
#pragma once

#include <cstdint>
#include <span>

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
// Whether the field's text has characters.
bool PhoneField_HasCharacters(RAMReference self);

std::span<const SystemMethod> PhoneFieldOperations();
void InstallPhoneFieldRoutines();
