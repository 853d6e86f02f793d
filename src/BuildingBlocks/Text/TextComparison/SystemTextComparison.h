// SystemTextComparison (667): a locale's table-driven collation (the table
// in CollationTable.h), the system's sort order and search criteria.
// Fields in order: localeCode (text), sortTable (object whose extra data is
// the table), sortValueToTextTable (text, one line per sort value),
// sortValueToComparableCharacterTable (16-bit characters by sort value),
// sortValueToComparableTextTable (text, one line per sort value),
// sortValueToAddressIndexTable (bytes by sort value - 1),
// numberOfContactLists, then HasContactSortOrder's addressListsTitles (a
// text, one title a line) and defaultListIndex.
//
// Texts are compared by their first lines that differ; each is read
// through a buffer of 256 characters, element by element: the first level
// at which two elements differ decides, level 1 at once, later pairs only
// by a more significant level; ignorable characters (space, hyphen) count
// only when nothing else differs. Searches read the text through a window
// of 512 characters (or twice the pattern) and compare the elements under
// the search mask's similarities (bit 12 anchors at the range's start).
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/TextComparison/SortOrder.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kSystemTextComparisonClass{667};
inline constexpr uint32_t kSystemTextComparisonWords = 9;

// Provisional numbers.
inline constexpr OperationNumber kFindTextBySearchCriteriaOperation{0x1f36};
inline constexpr OperationNumber kCompareSpecialRangeCharactersOperation{0x1f37};  // (a, b) -> -1, 0, 1
inline constexpr OperationNumber kContactListIndexOperation{0x1f38};              // (text) -> list
inline constexpr OperationNumber kInitialAsIndexTextOperation{0x1f39};            // (text) -> text or nil
inline constexpr IntrinsicNumber kInitialSortValueIntrinsic{0x4f5};               // (self, text)
inline constexpr IntrinsicNumber kSortValueToTextIntrinsic{0x4f6};                // (self, value)

int16_t SystemTextComparison_CompareTextBySortOrder(RAMReference self, RAMReference a, RAMReference b);
bool SystemTextComparison_FindTextBySearchCriteria(RAMReference self, RAMReference text, RAMReference pattern,
                                                   const TextRange* range, uint32_t searchMask, TextRange* found);
int16_t SystemTextComparison_CompareSpecialRangeCharacters(RAMReference self, char16_t a, char16_t b);
RAMReference SystemTextComparison_MakeComparableBySortOrder(RAMReference self, RAMReference text);
uint32_t SystemTextComparison_InitialSortValue(RAMReference self, RAMReference text);
RAMReference SystemTextComparison_SortValueToText(RAMReference self, uint32_t value);
RAMReference SystemTextComparison_InitialAsIndexText(RAMReference self, RAMReference text);
// The first character of the text InitialAsIndexText answers, without
// making that text; 0 when it would have none (or be nil).
char16_t SystemTextComparison_InitialIndexCharacter(RAMReference self, RAMReference text);
uint32_t SystemTextComparison_ContactListIndex(RAMReference self, RAMReference text);
RAMReference SystemTextComparison_ContactListTitle(RAMReference self, uint32_t index);
void SystemTextComparison_InstallInto(RAMReference self, RAMReference target);

// Makes the USA locale's sort order with its tables in the current cluster
// and binds it as the default sort order and search criteria.
RAMReference MakeUSSortOrder();

std::span<const SystemMethod> SystemTextComparisonOperations();
// With the other sort orders' and HasSortText's.
void InstallSystemTextComparisonRoutines();
// Enters the class's intrinsics in the table (those within its count).
void EnterSystemTextComparisonIntrinsics(IntrinsicTable table);
