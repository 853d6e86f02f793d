// The code words of the name cards' classes: one block of the system's
// index space (41400 to 41699), forty for the master list. The tests'
// fixtures take 41600 on.
#pragma once

#include "BuildingBlocks/Contacts/ContactsCodeWords.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace name_cards_code_words {
using contact_code_words::ContactMethod;
using contact_code_words::InstallMethods;
using contact_code_words::MethodEntries;

inline constexpr CodeWord kContactsMasterListFirst = SystemCode(41400);  // to 41439
inline constexpr uint32_t kFirstTestCode = 41600;
}  // namespace name_cards_code_words
