// CanShowPurgingSuggestions (751): the mixin of the purge handlers. The
// suggestion list is the list of the host's PurgingListView, the checked
// list its CheckedItems; neither owns its elements. A proxy is added unless
// a listed suggestion stands for the same things (the new proxy is then
// destroyed, leaving its contents), any other item once. The purgers are
// asked in the order of iLowMemoryPurgers, then iFinalLowMemoryPurger, with
// the list's sort key cleared, so suggestions keep the order they came in.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "CanShowPurgingSuggestions.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kCanShowPurgingSuggestionsClass = CanShowPurgingSuggestions_;

// The ordered purgers (a list of the system image) and the one asked last.
extern RAMReference iLowMemoryPurgers;
extern RAMReference iFinalLowMemoryPurger;

RAMReference CanShowPurgingSuggestions_SuggestionList(RAMReference self);
RAMReference CanShowPurgingSuggestions_CheckedSuggestionList(RAMReference self);
void CanShowPurgingSuggestions_AddSuggestion(RAMReference self, RAMReference item);
void CanShowPurgingSuggestions_ResetSuggestionList(RAMReference self);
bool CanShowPurgingSuggestions_ValidateSuggestionList(RAMReference self);
void CanShowPurgingSuggestions_MakeSuggestionsForDiscarding(RAMReference self, RAMReference containerDevice,
                                                            bool recommendedOnly);

std::span<const SystemMethod> CanShowPurgingSuggestionsOperations();
void InstallCanShowPurgingSuggestionsRoutines();
