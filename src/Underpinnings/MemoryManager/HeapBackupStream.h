// A whole heap as a backup stream and back: the stream header, an entry
// per locator page of the locator array, then the trailer; reading builds
// an empty heap at the stream's addresses (the locator array where it was,
// the blocks area from the old first block) and fills it page by page.
//
// These walks neither give blocks up while they write nor keep the work
// resumable: they are the stream's format over a heap, which the boot-time
// backup and restore wrap in their checkpoints.
#pragma once

#include <cstdint>

#include "Underpinnings/MemoryManager/CompressedBackupBlockBitStream.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"

// False when the stream ran out of room.
bool WriteHeapToBackupStream(CompressedBackupBlockBitStream& stream, RAMHeap heap, uint32_t sizeOfFreeSpace,
                             uint32_t classBits);

// The heap record is built at `record`, over [heapBegin, heapEnd); nil when
// the stream does not describe a heap that fits there or cannot be read.
RAMHeap ReadHeapFromBackupStream(CompressedBackupBlockBitStream& stream, Address record, Address heapBegin,
                                 Address heapEnd);
