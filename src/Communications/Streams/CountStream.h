// CountStream: a stream that measures what is written to it. Each Write adds
// its count to `length` and the bytes go nowhere; Length and SetLength are
// the field's accessors, so a user sets it to 0, writes, and reads the sum.
//
// Fields, in order: target (the stream's, unused), length.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "CountStream.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kCountStreamClass = CountStream_;  // provisional

namespace count_stream_fields {
inline constexpr uint32_t kTarget = _CountStream_target_fixedOffset_;
inline constexpr uint32_t kLength = _CountStream_length_fixedOffset_;
inline constexpr uint32_t kFixedWords = 2;
static_assert(kTarget == 0 && kLength == 4);
}  // namespace count_stream_fields

// length += count (wrapping as a 32-bit count does); the bytes are not read.
void CountStream_Write(RAMReference self, uint32_t count);

std::span<const SystemMethod> CountStreamOperations();
void InstallCountStreamRoutines();
