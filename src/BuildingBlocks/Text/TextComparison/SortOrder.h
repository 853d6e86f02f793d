// Sort orders: the frame that every locale's order shares and the plain
// order by character code.
//
// HasSortOrder (658, mixin): IsTextSimilarBySortOrder, InstallInto.
// ForwardSortOrder (659): CompareTextBySortOrder by pieces of 256 characters
// through the class's CompareCharacters.
// BinarySortOrder (661): CompareCharacters by 16-bit codes, LocaleCode,
// MakeComparableBySortOrder (a copy).
// HasContactSortOrder (801): the contact lists' titles (one a line) and the
// list for texts that have no list of their own.
//
// Comparison results are signed: 0 for equal, otherwise the level at which
// the texts differ (1 the letters), negative when the first sorts first.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kHasSortOrderClass{658};
inline constexpr ClassNumber kForwardSortOrderClass{659};
inline constexpr ClassNumber kBinarySortOrderClass{661};
inline constexpr ClassNumber kHasSearchCriteriaClass{666};
inline constexpr ClassNumber kHasLocaleClass{728};
inline constexpr ClassNumber kHasContactSortOrderClass{801};

// Provisional numbers, in the classes' slot order.
inline constexpr OperationNumber kIsTextSimilarBySortOrderOperation{0x1f30};  // (a, b) -> bool
inline constexpr OperationNumber kCompareTextBySortOrderOperation{0x1f31};    // (a, b) -> signed level
// (characters a, count a in/out, last a, characters b, count b in/out,
// last b, result out)
inline constexpr OperationNumber kCompareCharactersOperation{0x1f32};
inline constexpr OperationNumber kMakeComparableBySortOrderOperation{0x1f33};  // (text) -> text or nil
inline constexpr OperationNumber kContactListTitleOperation{0x1f34};          // (index) -> text
inline constexpr OperationNumber kDefaultListIndexOperation{0x1f35};
// The contacts master list's: how many letter lists it keeps.
inline constexpr OperationNumber kSetNumberOfComponentListsOperation{0x51d8};  // (count) provisional

// The code words of the sort orders' routines (from 0).
constexpr CodeWord SortOrderCode(uint32_t slot) { return SystemCode(5400) + slot; }

bool HasSortOrder_IsTextSimilarBySortOrder(RAMReference self, RAMReference a, RAMReference b);
// Re-sorts every alphabetical list of the system cluster when the target
// is the sort order itself, the target when it is an alphabetical list.
void HasSortOrder_InstallInto(RAMReference self, RAMReference target);
int16_t ForwardSortOrder_CompareTextBySortOrder(RAMReference self, RAMReference a, RAMReference b);
// Compares *countA and *countB characters; both counts become the number
// of equal characters compared, the result the sign of the first difference.
void BinarySortOrder_CompareCharacters(const char16_t* a, uint32_t* countA, bool lastA, const char16_t* b,
                                       uint32_t* countB, bool lastB, int16_t* result);

// Signed 16-bit results as argument words.
inline ArgumentWord SignedResult(int32_t value) { return ArgumentWord(uint32_t(value)); }
inline int16_t ResultOf(ArgumentWord word) { return int16_t(uint16_t(word)); }

// The operations of the classes with what they inherit, by number: the
// entries their class objects list.
std::span<const SystemMethod> BinarySortOrderOperations();
inline constexpr uint32_t kBinarySortOrderWords = 1;  // localeCode
std::span<const SystemMethod> HasSortOrderOperations();
void InstallSortOrderRoutines();
