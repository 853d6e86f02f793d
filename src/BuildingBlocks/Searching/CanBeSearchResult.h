// CanBeSearchResult (747, a mixin without fields): an object that can stand
// in the search's results list. Chosen there, it shows itself (by default
// nothing happens). Once it is no longer listed it is told so, and a class
// that held something while listed lets it go there.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kCanBeSearchResultClass{747};
inline constexpr OperationNumber kDisplaySearchResultOperation{0xc25};
inline constexpr OperationNumber kDoneListingSearchResultOperation{0xc26};

std::span<const SystemMethod> CanBeSearchResultOperations();
void InstallCanBeSearchResultRoutines();
