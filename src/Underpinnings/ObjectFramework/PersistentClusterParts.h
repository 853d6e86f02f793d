// What the persistent cluster's files share: its tables and heap, the
// locator words its atomic writes store, and the steps that both the
// commit and the abort take.
#pragma once

#include <cstdint>

#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/AtomicWrite.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"

namespace persistent_cluster {

// The pristine table for a pristine object, the committed table otherwise.
RAMReference TableFor(RAMReference cluster, Locator::GenerationKind generation);
AtomicWriteState Journal(RAMHeap heap);

// A flags word as SetUncommitted would leave it, for a locator whose RAM
// block (if it has one) is `block`.
uint32_t UncommittedFlags(uint32_t flags, Address block);
// A deleted locator keeping the generation bits, made uncommitted.
DoubleWord DeletedUncommitted(uint32_t flags);

bool IsUnattached(uint32_t flags);
// An unattached locator that a deletion (data kDeleted) or the boot's
// early deletion (kEarlyDeleted) left.
bool IsDeletedLocator(Locator locator);
bool IsEarlyDeleted(Locator locator);

// Gives a locator back to its page.
void ReleaseLocator(RAMHeap heap, RAMReference reference);
// Frees the RAM block behind a locator (nothing for other kinds); answers
// its physical size.
uint32_t FreeBlockOf(RAMHeap heap, RAMReference reference);

// Puts the saved version back on the public locator with one locator
// swap: new gets old's contents (archive bit clear), old gets new's (archive
// bit set), and both blocks' back references follow.
void SwapOldGenerationOnTopOfNew(RAMHeap heap, RAMReference newer, RAMReference older);
// Drops a pristine-table entry's shadow: the original goes back on the
// public locator and the shadow's block is freed. Answers the bytes freed.
uint32_t UnshadowOnePristineEntry(ShadowTableEntry entry, RAMHeap heap);
// Whether the current version equals its saved one; the walk position, if
// given, is closed before anything that may move the table.
bool ObjectEqualsShadow(RAMReference newer, RAMReference older, bool compareWithROM,
                        ShadowTableEachEntryPointer* position);

}  // namespace persistent_cluster
