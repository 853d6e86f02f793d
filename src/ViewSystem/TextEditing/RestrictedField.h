// RestrictedField (class 217) and its digit and time variants (218, 253):
// text fields that refuse a whole replacement when one of its characters
// is not theirs. Typing, retyping and pasting all end in ReplaceTextData,
// so a refused character leaves the text as it was, with a honk.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

inline constexpr ClassNumber kRestrictedFieldClass{217};
inline constexpr ClassNumber kDigitFieldClass{218};
inline constexpr ClassNumber kTimeFieldClass{253};

// Every character of the run passes `accepts` (an empty run passes).
template <class Accepts>
bool EveryCharacter(const char16_t* characters, uint32_t count, Accepts accepts) {
  if (count != 0 && characters == nullptr) return false;
  for (uint32_t i = 0; i < count; ++i)
    if (!accepts(characters[i])) return false;
  return true;
}

// The field's own question, dispatched, so that a subclass's answer holds.
bool RestrictedField_AcceptsRun(RAMReference field, const char16_t* characters, uint32_t count, RAMReference mark);
// Digits, white space and the default number formatter's thousands
// separator; without a formatter, digits and white space.
bool DigitField_IsValidTextRun(const char16_t* characters, uint32_t count);
// The inherited activation, then the current keyboard, when there is one,
// set to the numeric character set (2) with the don't-dirty level
// suspended.
void DigitField_Activate(RAMReference field, const ArgumentWords& arguments);
// The characters of a time the default date-time formatter takes; without
// a formatter, digits, white space, '-', '~' and ':'.
bool TimeField_IsValidTextRun(const char16_t* characters, uint32_t count);

void InstallRestrictedFieldRoutines();
