// MemoryStream (class 427): a position stream whose bytes live in the extra
// data of its target (a Buffer, say), or in its own extra data when it has
// no target. `length` counts the valid bytes, `position` the next one.
//
// Fields, in order: target (the store, or nil), position, length.
//
// The bytes held are never taken on trust: a read is bounded by the store's
// extra size as well as by `length`, so a store that shrank under the
// stream reads short instead of past its block.
#pragma once

#include <cstdint>

#include "Communications/Streams/PositionStream.h"
#include "Underpinnings/ObjectFramework/References.h"

// A position stream's fields, and no more.
namespace memory_stream_fields {
using namespace position_stream_fields;
}  // namespace memory_stream_fields

// The object that holds the bytes: the target, or the stream itself.
RAMReference MemoryStream_Store(RAMReference self);
// Truncate: the store's extra size and `length` become 0. Otherwise
// `length` becomes the store's extra size. Either way the position is 0;
// the target is not opened.
void MemoryStream_Open(RAMReference self, uint32_t parameter, bool truncate);
void MemoryStream_Close(RAMReference self);
// Copies min(count, length - position) bytes from the store at the
// position into the host bytes and advances; answers how many.
uint32_t MemoryStream_Read(RAMReference self, uint8_t* bytes, uint32_t count);
// Copies the host bytes into the store at the position, growing it (and
// `length`) to exactly position + count when that is beyond `length`.
// Fails with iStreamError when that end would not fit in 32 bits.
void MemoryStream_Write(RAMReference self, const uint8_t* bytes, uint32_t count);
uint32_t MemoryStream_CountReadPending(RAMReference self);
// Fails with iStreamError beyond `length`.
void MemoryStream_SetPosition(RAMReference self, uint32_t position);
