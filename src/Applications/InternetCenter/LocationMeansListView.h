// LocationMeansListView (1449): the table of dialing locations against the
// edited provider's means (see its .cdef), and the means reference each
// location keeps for a provider.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

#define TAVEL_GENERATED_HEADER "LocationMeansListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kLocationMeansListViewClass = LocationMeansListView_;

namespace location_means_list_view_fields {
inline constexpr uint32_t kSpecialMessage = _LocationMeansListView_specialMessage_fixedOffset_;
inline constexpr uint32_t kLastListColumn = _LocationMeansListView_lastListColumn_fixedOffset_;
inline constexpr uint32_t kMeansReferenceList = _LocationMeansListView_meansReferenceList_fixedOffset_;
}  // namespace location_means_list_view_fields

// The location's reference for the provider, made when missing; a
// reference without a means, or with one the provider no longer has, takes
// the preferred means.
RAMReference FindOrMakeMeansReference(RAMReference location, RAMReference provider, RAMReference preferred);

RAMReference LocationMeansListView_MeansReferenceList(RAMReference view);
void LocationMeansListView_SetMeansReferenceList(RAMReference view, RAMReference list);
// One reference per dialing location for the edited provider, in the
// order of the locations.
void LocationMeansListView_UpdateMeansReferenceList(RAMReference view);
void LocationMeansListView_ClearMeansReferenceList(RAMReference view);
// The reference of the row, nil outside the table.
RAMReference LocationMeansListView_ReferenceAt(RAMReference view, uint32_t row);
// Columns after the list's own show the row's means (the dummy means when
// the location has none).
RAMReference LocationMeansListView_CellValue(RAMReference view, uint32_t column, uint32_t row, bool* inherited);
// The tiny dot marks the current location in column 1; false leaves the
// cell to the list view.
bool LocationMeansListView_DrawCell(RAMReference view, uint32_t column, uint32_t row, const Box& box);
// The special message, below the rows when a row's height is free there.
void LocationMeansListView_DrawSpecialMessage(RAMReference view);
// After the list's own touch: the means window for the touched row.
void LocationMeansListView_TouchedRow(RAMReference view, RAMReference touch);
void LocationMeansListView_MakeValid(RAMReference view);

std::span<const SystemMethod> LocationMeansListViewOperations();
void InstallLocationMeansListViewRoutines();
