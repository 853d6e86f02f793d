// HasGoTo (class 647): an object the user can be taken to. GoToVia is GoTo
// (0x159) with the very same arguments, for classes that go there by way of
// another object; every such object can be gone to unless its class says
// otherwise.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "HasGoTo.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHasGoToClass = HasGoTo_;
inline constexpr OperationNumber kGoToViaOperation = operation_GoToVia;
inline constexpr OperationNumber kGoToOfHasGoToOperation{0x159};

ArgumentWord HasGoTo_GoToVia(RAMReference self, const ArgumentWords& arguments);

void InstallHasGoToRoutines();
