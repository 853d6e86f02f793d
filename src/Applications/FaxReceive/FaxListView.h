// FaxListView: the list of a fax's pages inside its message card (see
// FaxListView.cdef): rows 52 pixels high, each showing its page's
// thumbnail at the middle of its cell.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"
#include "SystemNumbers.h"

inline constexpr ClassNumber kFaxListViewClass = FaxListView_;
inline constexpr int32_t kFaxListRowHeight = 0x3400;

void FaxListView_DrawCell(RAMReference self, uint32_t column, uint32_t row, const Box& box);

std::span<const SystemMethod> FaxListViewOperations();
void InstallFaxListViewRoutines();
