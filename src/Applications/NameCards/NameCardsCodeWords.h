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
// The scene and its cards, in a block of their own.
inline constexpr CodeWord kNameCardsSceneFirst = SystemCode(42710);      // to 42749
inline constexpr CodeWord kNameCardFirst = SystemCode(42750);            // to 42759
inline constexpr CodeWord kIndexCardFirst = SystemCode(42760);           // to 42769
inline constexpr uint32_t kFirstTestCode = 41600;
}  // namespace name_cards_code_words
