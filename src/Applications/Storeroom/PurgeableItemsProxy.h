// PurgeableItemsProxy (707): the mixin of the suggestions that stand for a
// group of objects. By default a proxy belongs to no package, is not
// untouched package data, and stands for the same things as another proxy
// whose fields are all equal to its own.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "PurgeableItemsProxy.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPurgeableItemsProxyClass = PurgeableItemsProxy_;

bool PurgeableItemsProxy_RepresentsSameContents(RAMReference self, RAMReference other);

std::span<const SystemMethod> PurgeableItemsProxyOperations();
void InstallPurgeableItemsProxyRoutines();
