// The code words of the storeroom's low-memory classes: one block of the
// system's index space (40000 to 40299), twenty per class, in the table form
// of the storage boxes' routines. The tests' fixtures take 40200 on.
#pragma once

#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace low_memory_code_words {
using mail_code_words::InstallMethods;
using mail_code_words::MethodEntries;
using mail_code_words::NamedMethod;

inline constexpr CodeWord kKeySortedListFirst = SystemCode(40000);
inline constexpr CodeWord kPurgeableItemsProxyFirst = SystemCode(40020);
inline constexpr CodeWord kPurgeableContentsFirst = SystemCode(40040);
inline constexpr CodeWord kPurgeableSubviewsFirst = SystemCode(40060);
inline constexpr CodeWord kAbstractPurgeablePackageProxyFirst = SystemCode(40080);
inline constexpr CodeWord kPurgeablePackageProxyFirst = SystemCode(40100);
inline constexpr CodeWord kPurgeablePackageChangesProxyFirst = SystemCode(40120);
inline constexpr CodeWord kCanShowPurgingSuggestionsFirst = SystemCode(40140);
inline constexpr CodeWord kSuggestionsTextMappingFirst = SystemCode(40160);
inline constexpr CodeWord kPurgingListViewFirst = SystemCode(40180);
// The complete purging list, the out-of-memory window, the purging scene
// and its filing list: 43100 on, twenty each; their tests take 43200 on.
inline constexpr CodeWord kCanShowCompletePurgingListFirst = SystemCode(43100);
inline constexpr CodeWord kOutOfMemoryWindowFirst = SystemCode(43120);
inline constexpr CodeWord kPurgingSceneFirst = SystemCode(43140);
inline constexpr CodeWord kSuggestionFilingListFirst = SystemCode(43160);
}  // namespace low_memory_code_words
