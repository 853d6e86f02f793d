// Writer: a stream that collects the bytes written to it in a buffer
// object. The buffer holds the stream positions [low, current); high is the
// position at which it is full. When a write reaches high the subclass's
// drain, DoSeekWriter (current), takes the bytes between low and current
// out of the buffer and leaves room (low = current < high afterwards).
// DoFlushWriter writes everything held, as the end of the data.
//
// Fields, in order: target (the stream's), buffer, start (always 0), low,
// high, current, then the bits closed, seekable and unbuffered from the
// most significant bit of one word. An unbuffered writer flushes itself
// after every PutByte and PutBytes.
//
// A writer is open from Init until CloseWriter (Finalize closes it, so
// destroying a writer drains it); the buffer exists only while it is open.
// Every call on a nil or closed writer does nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "Writer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kWriterClass = Writer_;  // provisional

namespace writer_fields {
inline constexpr uint32_t kTarget = _Writer_target_fixedOffset_;
inline constexpr uint32_t kBuffer = _Writer_buffer_fixedOffset_;
inline constexpr uint32_t kStart = _Writer_start_fixedOffset_;
inline constexpr uint32_t kLow = _Writer_low_fixedOffset_;
inline constexpr uint32_t kHigh = _Writer_high_fixedOffset_;
inline constexpr uint32_t kCurrent = _Writer_current_fixedOffset_;
inline constexpr uint32_t kFlags = TAVEL_FIELD_BYTE(_Writer_closed_fixedOffset_);
inline constexpr uint32_t kClosedBit = 7 - TAVEL_FIELD_BIT(_Writer_closed_fixedOffset_);
inline constexpr uint32_t kSeekableBit = 7 - TAVEL_FIELD_BIT(_Writer_seekable_fixedOffset_);
inline constexpr uint32_t kUnbufferedBit = 7 - TAVEL_FIELD_BIT(_Writer_unbuffered_fixedOffset_);
inline constexpr uint32_t kFixedWords = 7;
static_assert(kTarget == 0 && kBuffer == 4 && kStart == 8 && kLow == 12 && kHigh == 16 && kCurrent == 20 &&
              kFlags == 24 && kClosedBit == 7 && kSeekableBit == 6 && kUnbufferedBit == 5);
static_assert(_Writer_fixedOffset_ + _Writer_leafSize_ == 4 * kFixedWords);
}  // namespace writer_fields

inline constexpr OperationNumber kDoSeekWriterOperation = operation_DoSeekWriter;
inline constexpr OperationNumber kDoFlushWriterOperation = operation_DoFlushWriter;
inline constexpr OperationNumber kDoCloseWriterOperation = operation_DoCloseWriter;
inline constexpr OperationNumber kDoOpenWriterOperation = operation_DoOpenWriter;
inline constexpr IntrinsicNumber kSeekWriterIntrinsic = intrinsic_SeekWriter;
inline constexpr IntrinsicNumber kFlushWriterIntrinsic = intrinsic_FlushWriter;
inline constexpr IntrinsicNumber kCloseWriterIntrinsic = intrinsic_CloseWriter;
inline constexpr IntrinsicNumber kPutByteIntrinsic = intrinsic_PutByte;
inline constexpr IntrinsicNumber kPutBytesIntrinsic = intrinsic_PutBytes;
inline constexpr IntrinsicNumber kOpenWriterIntrinsic = intrinsic_OpenWriter;

// The size of the buffer a writer makes for itself.
inline constexpr uint32_t kWriterBufferBytes = 240;

// The buffer discipline (the intrinsics).
void Writer_OpenWriter(RAMReference self);
void Writer_PutByte(RAMReference self, uint8_t byte);
void Writer_PutBytes(RAMReference self, const uint8_t* source, uint32_t count);
void Writer_FlushWriter(RAMReference self);
void Writer_SeekWriter(RAMReference self, uint32_t position);
// DoFlushWriter and DoCloseWriter (a failure of either is raised again
// after the writer is closed), then closed and the buffer destroyed.
void Writer_CloseWriter(RAMReference self);

// The operations.
void Writer_Write(RAMReference self, const uint8_t* source, uint32_t count);
void Writer_Flush(RAMReference self);
void Writer_Open(RAMReference self, uint32_t parameter, bool truncate);
void Writer_Close(RAMReference self);
void Writer_Init(RAMReference self, ArgumentWord parameters);
void Writer_Finalize(RAMReference self);
// Makes the 240-byte buffer near the writer when it has none; high becomes
// its size.
void Writer_DoOpenWriter(RAMReference self);

// For drains: the bytes held, [low, current), copied out.
std::vector<uint8_t> Writer_PendingBytes(RAMReference self);
// For drains: keeps the bytes [from, current) at the front of the buffer,
// low = from and high = from + the buffer's size.
void Writer_KeepFrom(RAMReference self, uint32_t from);
void Writer_SetUnbuffered(RAMReference self, bool unbuffered);
bool Writer_Closed(RAMReference self);

std::span<const SystemMethod> WriterOperations();
void InstallWriterRoutines();
