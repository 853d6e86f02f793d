// MemoryPipe: one side writes bytes into it (it is a Writer: PutBytes,
// Write, Flush) and the other reads them back in the order written (Read, or
// the refill DoRefillPipe). The bytes live in the pipe's own extra data,
// which always holds a whole number of 256-byte pages, so the extra data is
// resized at most once per 256 bytes:
//   - while nothing has been read the pages are in writing order, the
//     newest last, its free tail counted by `unwrittenBytes`;
//   - the first refill reverses the page order once (`flipped`): the oldest
//     page is then last, `readBytes` of it already consumed, and consumed
//     pages are dropped by shrinking the extra data from its end;
//   - bytes written after that fill the free tail of the first (newest)
//     page, then go in front of it as new pages, so reading keeps the order.
// A refill hands out at most the bytes written and not yet read, never the
// slack of the newest page, and reports the end (kReaderEndOfData) there.
// Read first moves the writer's buffered bytes into the pipe, so a reader
// sees everything written before it.
//
// Fields, in order: the writer's; readBytes, unwrittenBytes, flipped; then
// the read window: readerBuffer (a Buffer of 240 bytes made on the first
// read), readLow, readHigh, readCurrent (stream positions of the bytes
// read, as a Reader keeps them).
//
// SlowMemoryPipe waits 150 ms (a transient Timer's BlockFor, so only the
// calling actor waits) before each refill that may wait and before each
// drain of a full write buffer; a flush does not wait.
#pragma once

#include <cstdint>
#include <span>

#include "Communications/Streams/Writer.h"

#define TAVEL_GENERATED_HEADER "MemoryPipe.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "SlowMemoryPipe.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kMemoryPipeClass = MemoryPipe_;          // provisional
inline constexpr ClassNumber kSlowMemoryPipeClass = SlowMemoryPipe_;  // provisional

namespace memory_pipe_fields {
inline constexpr uint32_t kReadBytes = _MemoryPipe_readBytes_fixedOffset_;
inline constexpr uint32_t kUnwrittenBytes = _MemoryPipe_unwrittenBytes_fixedOffset_;
inline constexpr uint32_t kFlags = TAVEL_FIELD_BYTE(_MemoryPipe_flipped_fixedOffset_);
inline constexpr uint32_t kFlippedBit = 7 - TAVEL_FIELD_BIT(_MemoryPipe_flipped_fixedOffset_);
inline constexpr uint32_t kReaderBuffer = _MemoryPipe_readerBuffer_fixedOffset_;
inline constexpr uint32_t kReadLow = _MemoryPipe_readLow_fixedOffset_;
inline constexpr uint32_t kReadHigh = _MemoryPipe_readHigh_fixedOffset_;
inline constexpr uint32_t kReadCurrent = _MemoryPipe_readCurrent_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_MemoryPipe_fixedOffset_ + _MemoryPipe_leafSize_) / 4;
static_assert(kReadBytes == 4 * writer_fields::kFixedWords && kUnwrittenBytes == kReadBytes + 4);
}  // namespace memory_pipe_fields

// The pipe's refill (a Reader's DoSeekReader, under a name of its own: the
// pipe is a Writer, and Reader is a class, not a mixin).
inline constexpr OperationNumber kDoRefillPipeOperation = operation_DoRefillPipe;

inline constexpr uint32_t kMemoryPipePageBytes = 256;
inline constexpr uint32_t kSlowMemoryPipeWait = 150;  // milliseconds

// A new transient memory pipe (or slow one), open for writing.
RAMReference NewMemoryPipe(bool slow = false);

// Writing side.
void MemoryPipe_DoOpenWriter(RAMReference self);
// Both the drain and the flush: the buffered bytes go into the pipe.
void MemoryPipe_Drain(RAMReference self);
// Appends host bytes to the pipe's pages directly.
void MemoryPipe_Append(RAMReference self, const uint8_t* bytes, uint32_t count);

// Reading side. The refill: the window from `position` holds the next
// bytes; answers kReaderFilled or kReaderEndOfData.
uint32_t MemoryPipe_DoRefillPipe(RAMReference self, uint32_t position);
// Up to `count` bytes in the order written; a short count is the end.
uint32_t MemoryPipe_Read(RAMReference self, uint8_t* destination, uint32_t count);
// Bytes written (drained into the pages) and not yet taken by a refill.
uint32_t MemoryPipe_Unread(RAMReference self);

void SlowMemoryPipe_DoSeekWriter(RAMReference self);
uint32_t SlowMemoryPipe_DoRefillPipe(RAMReference self, uint32_t position, bool noWait);

std::span<const SystemMethod> MemoryPipeOperations();
std::span<const SystemMethod> SlowMemoryPipeOperations();
void InstallMemoryPipeRoutines();
