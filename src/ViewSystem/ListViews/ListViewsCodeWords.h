// The code words of the grid and list views' native routines, one range per
// class, so that no two routines of this module share a word.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace list_views_code_words {

constexpr CodeWord GridViewCode(uint32_t slot) { return SystemCode(19740 + slot); }
constexpr CodeWord GridViewDrawingCode(uint32_t slot) { return SystemCode(19660 + slot); }
// The column title band.
constexpr CodeWord GridViewTitlesCode(uint32_t slot) { return SystemCode(45600 + slot); }
constexpr CodeWord ListViewCode(uint32_t slot) { return SystemCode(19680 + slot); }
// The list view's touch, cell drawing and sizing.
constexpr CodeWord ListViewCellsCode(uint32_t slot) { return SystemCode(20900 + slot); }
// The list view's column titles, name editing and widths.
constexpr CodeWord ListViewTitlesCode(uint32_t slot) { return SystemCode(45620 + slot); }
// The variants: 20 words each.
constexpr CodeWord FixedHeightListViewCode(uint32_t slot) { return SystemCode(20930 + slot); }
constexpr CodeWord TargetedListViewCode(uint32_t slot) { return SystemCode(20940 + slot); }
constexpr CodeWord SynchedListViewCode(uint32_t slot) { return SystemCode(20960 + slot); }
constexpr CodeWord CheckboxListViewCode(uint32_t slot) { return SystemCode(20980 + slot); }
constexpr CodeWord IndexedListViewCode(uint32_t slot) { return SystemCode(21000 + slot); }
constexpr CodeWord OutlineListViewCode(uint32_t slot) { return SystemCode(21020 + slot); }
constexpr CodeWord ViewableListViewCode(uint32_t slot) { return SystemCode(21040 + slot); }
constexpr CodeWord BrowsingListViewSceneCode(uint32_t slot) { return SystemCode(21080 + slot); }
constexpr CodeWord ChoiceBoxListViewCode(uint32_t slot) { return SystemCode(22140 + slot); }
constexpr CodeWord IndexTabMappingTableCode(uint32_t slot) { return SystemCode(32960 + slot); }
constexpr CodeWord IndexTabCode(uint32_t slot) { return SystemCode(38800 + slot); }
constexpr CodeWord ListViewIndexTabCode(uint32_t slot) { return SystemCode(38840 + slot); }

}  // namespace list_views_code_words
