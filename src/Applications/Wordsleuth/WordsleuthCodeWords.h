// The code words of the spelling application's native routines: one block
// of the system's index space (47700 to 47799), a range per class. Their
// routines are written in the contacts' table form.
#pragma once

#include "BuildingBlocks/Contacts/ContactsCodeWords.h"

namespace wordsleuth_code_words {
using contact_code_words::ContactMethod;
using contact_code_words::EnterIntrinsic;
using contact_code_words::InstallIntrinsic;
using contact_code_words::InstallMethods;
using contact_code_words::MethodEntries;

inline constexpr CodeWord kSpellingDictionaryFirst = SystemCode(47700);  // to 47719
}  // namespace wordsleuth_code_words
