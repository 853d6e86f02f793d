// A storage card mounted the way a card server mounts one once the system
// runs: iCardSlots becomes a list of one slot with the number given, and a
// new card of that slot has the slot's volume mounted. For tests and for
// the programs that write their fixtures.
#pragma once

#include <cstdint>

#include "Hardware/MemoryDevices/StorageCardDriver.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/World.h"
#define TAVEL_GENERATED_HEADER "StorageCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The failure the mount gives (nil when it mounted); the card object.
inline RAMReference MountCardInSlotGivingFailure(uint32_t slotNumber, RAMReference* mounted) {
  iCardSlots = ObjectList_NewNonOwningList();
  const RAMReference slot = Object_NewTransient(kCardSlotClass, 0);
  WriteWordField(slot, 0, slotNumber);
  ObjectMethod(iCardSlots.Value(), kAddLastOperation, Arguments(slot.Value()));
  const RAMReference card = Object_NewTransient(kStorageCardClass, 0);
  WriteWordField(card, _StorageCard_slot_fixedOffset_, slot.Value());
  if (mounted) *mounted = card;
  RAMVolumeRoster roster;
  return MountStorageCard(slotNumber, card, &roster);
}
