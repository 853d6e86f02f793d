// What a heap's repair lost, told to the user once the desk is up: the
// repair itself is a member of the heap (RAMHeap::RepairHeap); it leaves its
// findings in the heap's flags until AnnounceHeapRepairs reads and clears
// them.
//
// The announcements live above the core: they are reached only through
// their operations, by number, and the indexicals below, which the bring-up
// binds to objects of the system image.
#pragma once

#include <cstdint>

#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Underpinnings/ObjectFramework/References.h"

// The flag bits of the heap's flags word that the repair sets.
inline constexpr uint32_t kRepairFoundMovableDamage = 0x800;    // damaged memory that looked like a movable block
inline constexpr uint32_t kRepairDeletedUncommitted = 0x1000;   // an uncommitted object, or one without generation
inline constexpr uint32_t kRepairDeletedCommitted = 0x2000;     // a committed or pristine object
static_assert((kRepairFoundMovableDamage | kRepairDeletedUncommitted | kRepairDeletedCommitted) ==
              RAMHeap::kRepairFlagsMask);

// Announcement operations and what they are sent with (Announce comes with
// the exceptions' header).
using memory_reports::kSetTargetOperation;
// A storage card's slot, and a slot's number (1 or 2).
inline constexpr OperationNumber kCardSlotOperation{0x441};

extern RAMReference iMainHeapWasRepaired;
extern RAMReference iCardHeapWasRepaired;
// The text the card announcements show for the slot, and its two values.
extern RAMReference iCurrentPCCard;
extern RAMReference iCardSlotOneText;
extern RAMReference iCardSlotTwoText;

// Announces lost committed data of the heap (flag bit 13): for the main RAM
// heap iMainHeapWasRepaired, for any other iCardHeapWasRepaired targeted at
// the heap's container with iCurrentPCCard naming its slot. Clears the
// three repair flags whatever they were. Always 1, so that a walk over the
// heaps goes on.
uint32_t AnnounceHeapRepairs(RAMHeap heap, void* passThru);
