// ProviderResourceListView (1447): the services list and the means list of
// the provider scene (see its .cdef).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "ProviderResourceListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kProviderResourceListViewClass = ProviderResourceListView_;
// The rows of the Internet center's lists are 38 pixels high.
inline constexpr int32_t kInternetCenterRowHeight = 0x2600;

// The touched item is selected and edited (its option steps with the
// option key).
void ProviderResourceListView_TouchedObject(RAMReference view, RAMReference item, uint32_t row);
// The steps edit the selected item beside its row; a second touch while
// their window is up closes it.
void ProviderResourceListView_EditSelection(RAMReference view, RAMReference steps);
bool ProviderResourceListView_Swallow(RAMReference view, RAMReference stamp, uint32_t dotWord, bool really);
// A new receiver named after the edited provider, made near the target.
RAMReference ProviderResourceListView_FindOrMakeInstallReceiver(RAMReference target);

std::span<const SystemMethod> ProviderResourceListViewOperations();
void InstallProviderResourceListViewRoutines();
