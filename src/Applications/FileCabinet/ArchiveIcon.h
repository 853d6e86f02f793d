// ArchiveIcon: the file cabinet's icon on the desk (see ArchiveIcon.cdef).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "ArchiveIcon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kArchiveIconClass = ArchiveIcon_;

namespace archive_icon_fields {
inline constexpr uint32_t kHighlightOffset = _ArchiveIcon_highlightOffset_h_fixedOffset_;
inline constexpr uint32_t kFolderTray = _ArchiveIcon_folderTray_fixedOffset_;
}  // namespace archive_icon_fields

RAMReference ArchiveIcon_FolderTray(RAMReference icon);
// Files the card into the icon's tray; a message card also enters the
// message index.
void ArchiveIcon_FileCard(RAMReference icon, RAMReference card);
// A mini card is taken (and its card filed) when the icon has a tray that
// has drawers or can sort by date; anything else only with the option key,
// as any icon takes it.
bool ArchiveIcon_Swallow(RAMReference icon, RAMReference dragged, const Dot& dot, bool doSwallow);
// The inherited origin moved by highlightOffset.
void ArchiveIcon_HighlightOrigin(RAMReference icon, Dot* dot);
// A locked file cabinet stays out of the history.
void ArchiveIcon_SetLock(RAMReference icon, RAMReference lock);

std::span<const SystemMethod> ArchiveIconOperations();
void InstallArchiveIconRoutines();
