// SuggestionsTextMapping (756): the values of the purging scene's texts,
// for a parameter that is the purging list view. The mapping's own text has
// nine lines: lines 1 to 4, 6 and 7 name the placeholders, lines 5, 8 and 9
// are templates, each copied and mapped again with this mapping:
//   1 emptyOrTemplate    template 5 while items are checked, else nil
//   2 availableMemory    built-in memory's free bytes in kilobytes
//   3 checkedCount       the number of checked items
//   4 itemOrItems        "item" for one checked item, else "items"
//   6 neededOrAvailable  template 8 when low on memory with a target, else 9
//   7 neededMemory       the target's bytes to recover, at least 1024, in
//                        kilobytes
// The target is the purging scene's PurgingTarget. Index 5, indexes beyond
// 7, and index 7 without a target give nil (the simulator build reports
// them).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "SuggestionsTextMapping.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSuggestionsTextMappingClass = SuggestionsTextMapping_;
// The least room a target is said to need.
inline constexpr uint32_t kLeastNeededMemory = 1024;

// The singular and plural word come from iItemOrItemsText (the standard
// text mapping's).
RAMReference SuggestionsTextMapping_ValueFromIndex(RAMReference self, RAMReference listView, uint32_t index);

std::span<const SystemMethod> SuggestionsTextMappingOperations();
void InstallSuggestionsTextMappingRoutines();
