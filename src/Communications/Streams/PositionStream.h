// PositionStream: a stream that keeps count of the bytes passed through it.
// `position` counts the bytes read or written since it was opened, `length`
// the highest position reached. Its own Read and Write hand the bytes on to
// the target first (Stream's forwarding: with no target a Read answers the
// count asked for and a Write goes nowhere), then count them, so a subclass
// whose other end is elsewhere (a host file) calls them as its inherited
// Read and Write with the count it really moved.
//
// Fields, in order: target (Stream's), position, length.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// Provisional: the class has no number of its own in the system's tables.
inline constexpr ClassNumber kPositionStreamClass{1392};

#define TAVEL_GENERATED_HEADER "PositionStream.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace position_stream_fields {
inline constexpr uint32_t kTarget = _PositionStream_target_fixedOffset_;
inline constexpr uint32_t kPosition = _PositionStream_position_fixedOffset_;
inline constexpr uint32_t kLength = _PositionStream_length_fixedOffset_;
static_assert(kTarget == 0 && kPosition == 4 && kLength == 8);
inline constexpr uint32_t kFixedWords = 3;
}  // namespace position_stream_fields

// The target's Read (or count with no target); position += the answer.
uint32_t PositionStream_Read(RAMReference self, uint8_t* bytes, uint32_t count);
// The target's Write; position += count, length follows a position past it.
void PositionStream_Write(RAMReference self, const uint8_t* bytes, uint32_t count);
// Truncate: SetLength (0) on the stream. The position is 0; the target is
// opened with the same parameter and flag.
void PositionStream_Open(RAMReference self, uint32_t parameter, bool truncate);
// Fails with iStreamError beyond the stream's Length; the target is not told.
void PositionStream_SetPosition(RAMReference self, uint32_t position);
// Stream's forwarding of Close and Flush to the target (none: nothing).
void Stream_Close(RAMReference self);
void Stream_Flush(RAMReference self);
