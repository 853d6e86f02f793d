// The code words of the autocompletion word lists' native routines: one
// block of the system's index space (41800 to 41849), a range per class.
// Their routines are written in the contacts' table form.
#pragma once

#include "BuildingBlocks/Contacts/ContactsCodeWords.h"

namespace autocompletion_code_words {
using contact_code_words::ContactMethod;
using contact_code_words::InstallMethods;
using contact_code_words::MethodEntries;

inline constexpr CodeWord kDatedWordListFirst = SystemCode(41800);         // to 41814
inline constexpr CodeWord kAlphabeticalWordListFirst = SystemCode(41815);  // to 41819
inline constexpr CodeWord kWordGuessListFirst = SystemCode(41820);         // to 41849
}  // namespace autocompletion_code_words
