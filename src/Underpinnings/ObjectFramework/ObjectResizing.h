// Growing an object: the object-size and append operations of the root
// class, over the memory manager's resizing of the object's block.
//
// The block is the memory manager's to resize (it may move it and re-point
// the locator); it is reached through one installed routine, which the RAM
// heap provides, so that the layers above never touch block lengths.
// Without a routine, or when the block cannot grow, an object cannot change
// size.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr OperationNumber kSetExtraSizeOperation{0xa};
inline constexpr OperationNumber kSetObjectSizeOperation{0x1d};
inline constexpr OperationNumber kAppendBytesOperation{0x224};

// Sets the logical length of the object's block (the bytes kept, the new
// ones zero); false when the block could not be resized.
using ResizeObjectBlockRoutine = bool (*)(RAMReference object, uint32_t newLogicalLength);
void SetResizeObjectBlockRoutine(ResizeObjectBlockRoutine routine);

// Fails with iCannotAllocateMemory when the object cannot take the size.
// An object of a cluster is resized by its cluster (SetObjectSizeInCluster).
void Object_SetObjectSize(RAMReference object, uint32_t newSize);
// Sets the size of the extra part (a list header not counted), through the
// dispatched SetObjectSize.
void Object_SetExtraSize(RAMReference object, uint32_t extraSize);
// Appends the bytes (host bytes, copied in memory order) and answers the
// size before; fails with iCannotAllocateMemory.
uint32_t Object_AppendBytes(RAMReference object, const uint8_t* bytes, uint32_t count);

// The class-object builders' appenders: two bytes (big-endian), and padding
// with zero bytes to an even size or to a multiple of 4.
void AppendHalfword(RAMReference object, uint16_t value);
void AlignHalfword(RAMReference object);
void AlignWord(RAMReference object);
