// ProviderScene (1445): the scene of the edited provider (see its .cdef).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

#define TAVEL_GENERATED_HEADER "ProviderScene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kProviderSceneClass = ProviderScene_;
// The scene's three views.
inline constexpr uint32_t kServicesMode = 1;
inline constexpr uint32_t kMeansMode = 2;
inline constexpr uint32_t kLocationsMode = 3;
// Where the rename steps' balloon points, from the name bar's origin.
inline constexpr Dot kRenameSpout{0x5F00, 0x1400};

uint32_t ProviderScene_ViewMode(RAMReference scene);
// Shows the view of the mode alone and closes the scene's windows.
void ProviderScene_SetViewMode(RAMReference scene, uint32_t mode);
// The lists show the provider's; the windows of prototypes get their stamps.
void ProviderScene_OpenScene(RAMReference scene);
void ProviderScene_CloseScene(RAMReference scene);
RAMReference ProviderScene_PlaceName(RAMReference scene);
void ProviderScene_ConfirmRemoveEditedProvider(RAMReference scene);
// The provider leaves the user's providers and its package, the scene
// steps back and the provider's stamp hops to the trash.
void ProviderScene_RemoveEditedProvider(RAMReference scene);
void ProviderScene_RenameEditedProvider(RAMReference scene);
void ProviderScene_GoToNameCard(RAMReference scene);

std::span<const SystemMethod> ProviderSceneOperations();
void InstallProviderSceneRoutines();
