// FolderTrayScene: the file cabinet's scene (see FolderTrayScene.cdef).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "FolderTrayScene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kFolderTraySceneClass = FolderTrayScene_;

namespace folder_tray_scene_fields {
inline constexpr uint32_t kFolderTray = _FolderTrayScene_folderTray_fixedOffset_;
}  // namespace folder_tray_scene_fields

// What is installed into the scene goes to the main tray.
RAMReference FolderTrayScene_InstalledReceiver(RAMReference scene);
// Every slot of every drawer of the scene's tray is handed to the search
// window as a candidate; then the scene's own search.
void FolderTrayScene_SearchForObject(RAMReference scene, RAMReference criteria, RAMReference window);

std::span<const SystemMethod> FolderTraySceneOperations();
void InstallFolderTraySceneRoutines();
