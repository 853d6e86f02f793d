// FolderTrayListView: the folders of a tray's current drawer (see
// FolderTrayListView.cdef).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "FolderTrayListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kFolderTrayListViewClass = FolderTrayListView_;

namespace folder_tray_list_view_fields {
inline constexpr uint32_t kFolderTray = _FolderTrayListView_folderTray_fixedOffset_;
}  // namespace folder_tray_list_view_fields

// The tray's current drawer becomes the view's list when it is not that
// already; then the inherited list.
RAMReference FolderTrayListView_List(RAMReference view);
// A change of the tray clears the selection and dirties the content.
void FolderTrayListView_Notice(RAMReference view, RAMReference changed, bool destroyed);
void FolderTrayListView_AboutToShow(RAMReference view);
void FolderTrayListView_AboutToHide(RAMReference view);

std::span<const SystemMethod> FolderTrayListViewOperations();
void InstallFolderTrayListViewRoutines();
