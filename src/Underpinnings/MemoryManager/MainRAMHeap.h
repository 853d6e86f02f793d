// The main RAM heap: the heap whose record lies in the static holder (a
// slot of the system globals block), from which native allocation and the
// dispatcher's tables come. MainRAMHeap is nil until the bring-up has built
// or taken over the heap; every boot sets it again.
#pragma once

#include "Platform/Board/Address.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"

// The address of the main RAM heap's record, nil before it exists (a system
// global; SetMainRAMHeap is its writer).
extern Address mainRAMHeap;

// The holder's record, whether a heap has been built in it or not.
RAMHeap MainRAMHeapHolder();
// The main RAM heap, nil before it exists.
RAMHeap MainRAMHeap();
// The bring-up's: names the heap built in the holder (nil: none).
void SetMainRAMHeap(RAMHeap heap);
