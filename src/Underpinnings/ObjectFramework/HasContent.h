// HasContent (class 657): descriptions of what an object holds. The short
// description is the full one (ContentDescription) until a class shortens
// it; the subject and the type description are nil.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "HasContent.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHasContentClass = HasContent_;
inline constexpr OperationNumber kShortContentDescriptionOperation = operation_ShortContentDescription;

RAMReference HasContent_ShortContentDescription(RAMReference self);

void InstallHasContentRoutines();
