// PurgeableSubviews (440): the contents of a scene, window, bar or card
// (not an envelope): the views under it that can be deleted with all they
// hold and whose destruction frees memory on the device searched. The walk
// gives such a view whole, without visiting what is inside it; a view that
// cannot be deleted is descended into, passing over cards and views already
// suggested. Nothing is yielded when the container, or a view above it, is
// already a suggestion: no view is offered twice.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "PurgeableSubviews.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPurgeableSubviewsClassNumber = PurgeableSubviews_;

uint32_t PurgeableSubviews_Each(RAMReference self, ObjectFunction function, void* parameters);
bool PurgeableSubviews_IsContainerPurgeable(RAMReference container);

std::span<const SystemMethod> PurgeableSubviewsOperations();
std::span<const SystemMethod> PurgeableSubviewsClassOperations();
void InstallPurgeableSubviewsRoutines();
