// HasSortText (795, mixin): a separate sort name kept by the object (field
// sortText, a text or nil). SortName answers a copy of it, or the inherited
// sort name when none is kept; SetSortName keeps nothing for the name the
// object has anyway, else a copy made near the object.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kHasSortTextClass{795};
inline constexpr uint32_t kHasSortTextWords = 1;
inline constexpr OperationNumber kSetSortNameOperation{0x1f3a};  // (text); provisional

RAMReference HasSortText_SortName(RAMReference self);
void HasSortText_SetSortName(RAMReference self, RAMReference text);

std::span<const SystemMethod> HasSortTextOperations();
void InstallHasSortTextRoutines();
