// PurgingListView (468): a checkbox list view of suggestions (rows from 1
// in the order of its List). Checking a package proxy's row checks the rows
// of that package's items: for the whole package every one, for its changes
// only those that are not pristine. Unchecking an item of a package unchecks
// the whole-package row, and also the changes row unless the item is
// pristine (or a proxy of pristine items only); unchecking a whole-package
// row unchecks nothing else. The rows tied to a row are checked and
// unchecked as a checkbox list view does it, so nothing propagates further.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "PurgingListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPurgingListViewClass = PurgingListView_;

void PurgingListView_CheckRow(RAMReference self, uint32_t row);
void PurgingListView_UncheckRow(RAMReference self, uint32_t row);

std::span<const SystemMethod> PurgingListViewOperations();
void InstallPurgingListViewRoutines();
