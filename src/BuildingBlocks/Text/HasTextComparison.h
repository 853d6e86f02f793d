// HasText's comparisons, searches and comparable form, through the locale's
// delegates: the sort order iDefaultSortOrder and the search criteria
// iDefaultSearchCriteria. Without them texts are never similar, different
// texts compare as 1, searches find nothing and the comparable form is a
// copy; the simulator build says so in the debug log.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Text/HasText.h"
#include "Underpinnings/ObjectFramework/References.h"

// The locale's search criteria (nil until a locale binds it).
extern RAMReference iDefaultSearchCriteria;

inline constexpr IntrinsicNumber kMakeComparableIntrinsic{0x4f4};  // (text) -> text or nil; provisional

// The sign of the sort order's comparison; 0 for the same text.
int32_t HasText_CompareTextCharacters(RAMReference a, RAMReference b);
bool HasText_IsTextSimilar(RAMReference a, RAMReference b);
bool HasText_FindText(RAMReference text, RAMReference pattern, const TextRange* range, uint32_t searchMask,
                      TextRange* found);
bool HasText_ContainsText(RAMReference text, RAMReference pattern);
// The sort order's comparable form (a copy without one), without white
// space at either end.
RAMReference HasText_MakeComparable(RAMReference text);

std::span<const HasTextIntrinsic> HasTextComparisonIntrinsics();
void InstallHasTextComparisonRoutines();
