/*
 * Wraps an address in a RAMHeap view: the holder's is a board constant, the main heap's a global
 * that SetMainRAMHeap stores.
 */
#include "Underpinnings/MemoryManager/MainRAMHeap.h"

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SystemGlobals.h"

static_assert(RAMHeap::size <= Board::kMainRAMHeapHolderSize);

TAVEL_SYSTEM_GLOBAL constinit Address mainRAMHeap;

RAMHeap MainRAMHeapHolder() { return RAMHeap(Board::kMainRAMHeapHolderAddress); }

RAMHeap MainRAMHeap() { return RAMHeap(mainRAMHeap); }

void SetMainRAMHeap(RAMHeap heap) { mainRAMHeap = heap.GetAddress(); }
