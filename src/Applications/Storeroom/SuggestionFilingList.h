// SuggestionFilingList (754): the suggestions (or the checked ones) of a
// purge handler as the file command's content. When the items themselves
// are filed they leave the handler's suggestion list and its checked list,
// from the last to the first; then they are filed as any object list files.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "SuggestionFilingList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSuggestionFilingListClass = SuggestionFilingList_;
inline constexpr uint32_t kSuggestionFilingListPurgeHandler = _SuggestionFilingList_purgeHandler_fixedOffset_;

// A list near `near`, not owning its elements, for the handler.
RAMReference SuggestionFilingList_New(RAMReference near, RAMReference purgeHandler);
uint32_t SuggestionFilingList_FileTo(RAMReference self, RAMReference destination, RAMReference identity, bool move);

std::span<const SystemMethod> SuggestionFilingListOperations();
void InstallSuggestionFilingListRoutines();
