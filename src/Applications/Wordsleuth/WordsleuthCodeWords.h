// The code words of the spelling application's native routines: two blocks
// of the system's index space (47700 to 47799, 49900 to 49999), a range per
// class. Their routines are written in the contacts' table form.
#pragma once

#include "BuildingBlocks/Contacts/ContactsCodeWords.h"

namespace wordsleuth_code_words {
using contact_code_words::ContactMethod;
using contact_code_words::EnterIntrinsic;
using contact_code_words::InstallIntrinsic;
using contact_code_words::InstallMethods;
using contact_code_words::MethodEntries;

inline constexpr CodeWord kSpellingDictionaryFirst = SystemCode(47700);  // to 47719
inline constexpr CodeWord kCorrectWindowFirst = SystemCode(49900);         // to 49919
inline constexpr CodeWord kCorrectionCouponFirst = SystemCode(49920);      // to 49924
inline constexpr CodeWord kSpellingToolFirst = SystemCode(49925);          // to 49929
inline constexpr CodeWord kStartSpellingButtonFirst = SystemCode(49930);   // to 49931
inline constexpr CodeWord kRethinkTextFieldFirst = SystemCode(49932);      // to 49934
inline constexpr CodeWord kOptionalActionButtonFirst = SystemCode(49935);  // to 49939
}  // namespace wordsleuth_code_words
