// What the core asks of streams, which live above it: the numbers of the
// stream operations and covers that send them. Every stream class answers
// them by dispatch; the core never links a stream's code.
//
// Byte buffers passed to Read, ReadBytes and Write are host pointers to the
// caller's own bytes (a transient native record), never simulated
// addresses: the caller stores what it read into objects itself, through
// the store hook.
//
// The typed reads are big-endian (memory order) and fail with iStreamError
// when the stream holds fewer bytes than they need.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kMemoryStreamClass{427};

// The stream operations whose numbers the system gives.
inline constexpr OperationNumber kDiscardPendingDataOperation{0x5};
inline constexpr OperationNumber kStreamLengthOperation{0x1a};
inline constexpr OperationNumber kStreamSetLengthOperation{0x1b};
inline constexpr OperationNumber kStreamReadOperation{0x272};    // (bytes, count) -> count read
inline constexpr OperationNumber kStreamWriteOperation{0x273};   // (bytes, count)
inline constexpr OperationNumber kCountReadPendingOperation{0x363};
inline constexpr OperationNumber kStreamFlushOperation{0x3d9};
inline constexpr OperationNumber kStreamOpenOperation{0x4b8};    // (parameter, truncate flag)
inline constexpr OperationNumber kStreamCloseOperation{0x4bb};
inline constexpr OperationNumber kStreamPositionOperation{0x599};
inline constexpr OperationNumber kStreamSetPositionOperation{0x59a};  // (position)
inline constexpr OperationNumber kStreamTargetOperation{0x1024};
inline constexpr OperationNumber kStreamSetTargetOperation{0x1025};    // (target)
// Provisional numbers, until the stream framework's own are known: the core
// uses these by name only so far. They lie apart from every number that
// other classes' operations are known to have (0x1380 and 0x1381 are the
// number formatter's, 0x1385 the serial servers').
inline constexpr OperationNumber kReadBytesOperation{0x2a50};          // (bytes, count)
inline constexpr OperationNumber kReadWordOperation{0x2a51};           // -> word
inline constexpr OperationNumber kReadHalfwordOperation{0x2a52};       // -> halfword
inline constexpr OperationNumber kReadByteOperation{0x2a53};           // -> byte
inline constexpr OperationNumber kSkipBytesOperation{0x2a54};          // (count)
inline constexpr OperationNumber kReadTextAsUnicodeOperation{0x2a55};  // (character count) -> text or nil
inline constexpr OperationNumber kWriteWordOperation{0x13e2};           // (word)
inline constexpr OperationNumber kWriteHalfwordOperation{0x13e3};       // (halfword)
inline constexpr OperationNumber kWriteByteOperation{0x13e4};           // (byte)
inline constexpr OperationNumber kWriteTextAsUnicodeOperation{0x13e5};  // (text): its characters, no count

// Exception of every short read of a stream (bound at bring-up).
extern RAMReference iStreamError;

// Covers that send the operations to a stream.
uint32_t StreamCountReadPending(RAMReference stream);
void StreamReadBytes(RAMReference stream, uint8_t* bytes, uint32_t count);
uint32_t StreamReadWord(RAMReference stream);
uint16_t StreamReadHalfword(RAMReference stream);
uint8_t StreamReadByte(RAMReference stream);
void StreamSkipBytes(RAMReference stream, uint32_t count);
RAMReference StreamReadTextAsUnicode(RAMReference stream, uint32_t characterCount);
void StreamWriteBytes(RAMReference stream, const uint8_t* bytes, uint32_t count);
void StreamWriteWord(RAMReference stream, uint32_t word);
void StreamWriteHalfword(RAMReference stream, uint16_t halfword);
void StreamWriteByte(RAMReference stream, uint8_t byte);
void StreamWriteTextAsUnicode(RAMReference stream, RAMReference text);
