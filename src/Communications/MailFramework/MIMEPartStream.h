// MIMEPartStream (375): a reader over a multipart body (its target, read a
// byte at a time) that delivers one part and ends at the next divider line
// of its boundary. Each refill delivers at most one line, so that a divider
// is always seen whole; the line break in front of a line travels with that
// line, since a divider owns the CR LF before it. At the first position a
// CR LF that is not data stands in front, so that a divider on the first
// line is found too. A closing divider ("--" after the boundary) sets
// lastDividerFound. A divider in another letter case is data.
//
// Fields: Reader's, then mIMEBoundary (a text) and the bits
// lastDividerFound, messageDone, sawCR, sawCRLF.
#pragma once

#include <cstdint>
#include <span>

#include "Communications/Streams/Reader.h"

#define TAVEL_GENERATED_HEADER "MIMEPartStream.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kMIMEPartStreamClass = MIMEPartStream_;
inline constexpr OperationNumber kMIMEBoundaryOperation = operation_MIMEBoundary;
inline constexpr OperationNumber kSetMIMEBoundaryOperation = operation_SetMIMEBoundary;
inline constexpr OperationNumber kLastDividerFoundOperation = operation_LastDividerFound;
inline constexpr OperationNumber kSetLastDividerFoundOperation = operation_SetLastDividerFound;

namespace mime_part_stream_fields {
inline constexpr uint32_t kMIMEBoundary = _MIMEPartStream_mIMEBoundary_fixedOffset_;
inline constexpr uint32_t kFlags = TAVEL_FIELD_BYTE(_MIMEPartStream_lastDividerFound_fixedOffset_);
inline constexpr uint32_t kLastDividerFoundBit = 7 - TAVEL_FIELD_BIT(_MIMEPartStream_lastDividerFound_fixedOffset_);
inline constexpr uint32_t kMessageDoneBit = 7 - TAVEL_FIELD_BIT(_MIMEPartStream_messageDone_fixedOffset_);
inline constexpr uint32_t kSawCRBit = 7 - TAVEL_FIELD_BIT(_MIMEPartStream_sawCR_fixedOffset_);
inline constexpr uint32_t kSawCRLFBit = 7 - TAVEL_FIELD_BIT(_MIMEPartStream_sawCRLF_fixedOffset_);
inline constexpr uint32_t kFixedWords = reader_fields::kFixedWords + 2;
static_assert(kMIMEBoundary == 4 * reader_fields::kFixedWords);
static_assert(_MIMEPartStream_fixedOffset_ + _MIMEPartStream_leafSize_ == 4 * kFixedWords);
}  // namespace mime_part_stream_fields

// The gathering buffer of one refill, the leading CR LF included.
inline constexpr uint32_t kMIMEPartGatherBytes = 237;

// The refill: answers kReaderFilled or kReaderEndOfData.
uint32_t MIMEPartStream_DoSeekReader(RAMReference self, uint32_t position);
// The boundary is copied (the old copy destroyed).
void MIMEPartStream_SetBoundary(RAMReference self, RAMReference boundary);
bool MIMEPartStream_LastDividerFound(RAMReference self);
// Whether the part ended at a divider or with the data (read to its end).
bool MIMEPartStream_MessageDone(RAMReference self);

std::span<const SystemMethod> MIMEPartStreamOperations();
void InstallMIMEPartStreamRoutines();
