// IndexTabMappingTable (class 800): a short-integer list that maps texts to
// the sections and tabs of an index tab. Its 16-bit elements, by format:
//   0  {startCharacter}: section s is the character startCharacter + s - 1;
//   1  one {tabIndex, firstCharacter, lastCharacter} per section;
//   2  the positions p1 ... pn (the record of section s starts at element
//      ps - 1), then the records {tabIndex, nFirst, nLast, the first
//      initial's characters, the last initial's}; at most 32 characters of
//      an initial count.
// Initials are taken in the default sort order, so case and accents fold
// as sorting folds them.
//
// Tables come from packages, so every read is checked against the list's
// length and the table's own counts: a table that does not hold what its
// format needs (too few elements, a position outside the list, a record
// running past its end, no sections or no tabs, a tab byte beyond the tab
// table) answers the defaults, as an unsupported format does.
//
// Fields: the list's, then format, numberOfSections, defaultSection,
// numberOfTabs, defaultTab and tabToSectionTable (a byte list: byte t - 1
// is the first section of tab t).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kIndexTabMappingTableClass{800};

struct IndexTabPlace {
  uint32_t section = 0;
  uint32_t tab = 0;
};

uint32_t IndexTabMappingTable_SectionsPerTab(RAMReference self);
IndexTabPlace IndexTabMappingTable_Place(RAMReference self, RAMReference text);
RAMReference IndexTabMappingTable_SectionIndexToIndexText(RAMReference self, uint32_t section);
bool IndexTabMappingTable_TabIndexInRange(RAMReference self, uint32_t tab);
uint32_t IndexTabMappingTable_FindSectionIndex(RAMReference self, uint32_t tab);
uint32_t IndexTabMappingTable_FindTabIndex(RAMReference self, uint32_t section);

std::span<const SystemMethod> IndexTabMappingTableOperations();
void EnterIndexTabMappingTableRoutines();
