// IndexTab (class 125): a strip of tabs drawn from one image, each tab one
// or more sections of an alphabetical list through its mapping table. The
// lit tab (tabHighlight, from 1; 0 for none) follows the section of the
// element at the top of the target while the strip is shown; a touch lights
// the tab under the pen as it moves and, released on a tab, hands that tab's
// first section to TabSelected. What the list is and how to scroll it is the
// subclass's (ListViewIndexTab).
//
// A strip whose table is missing or has no tabs draws no highlight and
// takes no touch.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kIndexTabClass{125};

// The system's alphabet tables: A to Z on 13 tabs of two letters, and on
// 26 tabs of one.
extern RAMReference iTwoLetterIndexTabTable;
extern RAMReference iOneLetterIndexTabTable;

// The flag byte, from its most significant bit down.
namespace index_tab_flags {
inline constexpr uint8_t kTwoPerTab = 0x80;
inline constexpr uint8_t kHorizontal = 0x40;
inline constexpr uint8_t kAlternate = 0x20;
inline constexpr uint8_t kBigFirstTab = 0x10;
inline constexpr uint8_t kThreePerTab = 0x08;
inline constexpr uint8_t kAlwaysShowFirstMatch = 0x04;
inline constexpr uint8_t kSupressHighlight = 0x02;
inline constexpr uint8_t kNameCardIndexTab = 0x01;
}  // namespace index_tab_flags

uint8_t IndexTab_Flags(RAMReference self);
RAMReference IndexTab_Table(RAMReference self);
uint32_t IndexTab_Highlight(RAMReference self);
void IndexTab_SetTabHighlight(RAMReference self, uint32_t tab);
void IndexTab_UpdateIndexTab(RAMReference self);
bool IndexTab_UnhighlightBecauseNoScroll(RAMReference self);
bool IndexTab_Disabled(RAMReference self);
// The box the highlight of tab (from 1) is copied into.
Box IndexTab_HighlightBox(RAMReference self, uint32_t tab);
// The tab (from 1) under a dot, 0 for none.
uint32_t IndexTab_TabAt(RAMReference self, Dot dot);
void IndexTab_Draw(RAMReference self);
RAMReference IndexTab_Touch(RAMReference self, RAMReference touchInput);

std::span<const SystemMethod> IndexTabOperations();
void EnterIndexTabRoutines();
