// Objects that may be purged when memory runs short: the heap's purger
// sends them Purge, and each asks its owner (PurgeableOwner) whether it may
// go before it is destroyed.
#pragma once

#include "Underpinnings/Kernel/Buffer.h"  // kPurgeableOwnerOperation
#include "Underpinnings/Kernel/Cache.h"   // kPurgingOperation
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "AutoPurgeable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kAutoPurgeableClass = AutoPurgeable_;
inline constexpr OperationNumber kPurgeOperation = operation_Purge;
static_assert(kPurgeOperation.Value() == 0x87);

// An owner that answers Purging false keeps the object; without an owner,
// or with a true answer, the object is destroyed if it still exists.
void AutoPurgeable_Purge(RAMReference object);

void InstallAutoPurgeableRoutines();
