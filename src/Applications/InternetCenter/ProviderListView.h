// ProviderListView (1448): the lobby's list of the user's providers (see
// its .cdef), and the opening of a provider's set-up beside its row.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "ProviderListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kProviderListViewClass = ProviderListView_;

namespace provider_list_view_fields {
inline constexpr uint32_t kProviderPrototype = _ProviderListView_providerPrototype_fixedOffset_;
}  // namespace provider_list_view_fields

bool ProviderListView_UseProviderPrototype(RAMReference view);
void ProviderListView_SetUseProviderPrototype(RAMReference view, bool use);
RAMReference ProviderListView_ProviderPrototype(RAMReference view);
void ProviderListView_SetProviderPrototype(RAMReference view, RAMReference prototype);
// An empty list honks and points at the sign-up forms; false leaves the
// touch to the list.
bool ProviderListView_Touch(RAMReference view);
// The touched provider's scene is gone to (its set-up, with the option key).
void ProviderListView_TouchedObject(RAMReference view, RAMReference provider, uint32_t row);
void ProviderListView_ShowPrototypesOrNewProvider(RAMReference view);
// A copy of the prototype joins the user's providers and is edited.
RAMReference ProviderListView_NewProvider(RAMReference view);
// The provider is selected and its set-up edits it from its row's right edge.
void SelectAndEditProvider(RAMReference view, RAMReference provider);

std::span<const SystemMethod> ProviderListViewOperations();
void InstallProviderListViewRoutines();
