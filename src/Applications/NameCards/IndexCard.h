// IndexCard: the index page of the name-cards scene, listing the sections
// from its first section index on.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "IndexCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kIndexCardClass = IndexCard_;  // provisional
inline constexpr uint32_t kIndexCardFirstSectionField = _IndexCard_firstSectionIndex_fixedOffset_;

std::span<const SystemMethod> IndexCardOperations();
void InstallIndexCardRoutines();
