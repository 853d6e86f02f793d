// RenumberingSensitive (class 772): the mixin of objects that keep component
// numbers of their own (hash tables keyed by references, caches) and must
// re-derive them once the components were renumbered. Reinitializing such
// an object, as the boot does after renumbering, runs the reinitialization
// it inherits and then its own FinishRenumbering.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kRenumberingSensitiveClass{772};
inline constexpr OperationNumber kReinitializeOperation{0x10db};
inline constexpr OperationNumber kFinishRenumberingOperation{0x1061};

void RenumberingSensitive_Reinitialize(RAMReference self);
