// ZOZuriCrcStream: the frame layer of the desktop link, a communication
// stream in front of the serial port (its target).
//
// On the line each direction is a stream of escaped bytes cut into frames:
//   2 bytes   N, the frame's length, 1 to 256 (big-endian)
//   N bytes   the escaped bytes
//   4 bytes   CalcCRC32 of those N bytes (register preset to 0xFFFFFFFF,
//             no final complement), big-endian
// A data byte 0x0E, 0x0F or 0x10 travels as 0x10 and itself; an unescaped
// 0x0F (end of data) or 0x0E (abort transfer) ends a frame. An escape byte
// and the byte it escapes may fall into two frames.
//
//   Write (bytes, count)   escapes into outBuffer; each time it holds 256
//                          bytes they go out as one frame. A partial frame
//                          waits for the next write, a special character or
//                          a flush.
//   WriteSpecialCharacter (byte)
//                          the byte unescaped after what is pending, and
//                          that frame sent at once
//   SendOutBuffer          the pending bytes as one frame (none: nothing)
//   Flush                  SendOutBuffer, then the target's Flush
//   Read (bytes, count)    exactly count data bytes, reading frames as
//                          needed; fails with iZOZuriTransmissionError on a
//                          length of 0 or above 256, a checksum that does
//                          not match, an escape before anything but 0x0E,
//                          0x0F or 0x10, or an unescaped 0x0F, and with
//                          iZOZuriTransferAborted on an unescaped 0x0E. A
//                          failed read leaves inCount and inPosition as
//                          they were.
//   CountReadPending       inCount - inPosition
//   Open, Close            the buffer controls reset, then the target's;
//                          Close flushes first
//   Connect (a, b)         the target's Connect
// Without a target Write, WriteSpecialCharacter, SendOutBuffer, Flush and
// Read fail with iServerAborted before touching anything.
//
// Write, WriteSpecialCharacter and SendOutBuffer hold writeSemaphore for
// their whole run: a flush from another actor never sends a frame that a
// writer is still filling, nor drops its count.
//
// Fields, in order: the communication stream's (target first), outBuffer
// and inBuffer (256-byte locked buffers made by Init, freed by Finalize),
// outCount, inCount, inPosition, writeSemaphore.
#pragma once

#include <cstdint>
#include <span>

#include "Communications/Streams/CommunicationStream.h"
#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "ZOZuriCrcStream.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kZOZuriCrcStreamClass = ZOZuriCrcStream_;  // provisional

namespace zozuri_crc_stream_fields {
inline constexpr uint32_t kOutBuffer = _ZOZuriCrcStream_outBuffer_fixedOffset_;
inline constexpr uint32_t kOutCount = _ZOZuriCrcStream_outCount_fixedOffset_;
inline constexpr uint32_t kInBuffer = _ZOZuriCrcStream_inBuffer_fixedOffset_;
inline constexpr uint32_t kInCount = _ZOZuriCrcStream_inCount_fixedOffset_;
inline constexpr uint32_t kInPosition = _ZOZuriCrcStream_inPosition_fixedOffset_;
inline constexpr uint32_t kWriteSemaphore = _ZOZuriCrcStream_writeSemaphore_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_ZOZuriCrcStream_fixedOffset_ + _ZOZuriCrcStream_leafSize_ + 3) / 4;
}  // namespace zozuri_crc_stream_fields

inline constexpr OperationNumber kSendOutBufferOperation = operation_SendOutBuffer;
inline constexpr OperationNumber kWriteSpecialCharacterOperation = operation_WriteSpecialCharacter;
inline constexpr OperationNumber kInitOutBufferControlsOperation = operation_InitOutBufferControls;
inline constexpr OperationNumber kInitInBufferControlsOperation = operation_InitInBufferControls;

inline constexpr uint32_t kZOZuriFrameBytes = 256;
inline constexpr uint8_t kZOZuriEscape = 0x10;
inline constexpr uint8_t kZOZuriEndOfData = 0x0F;
inline constexpr uint8_t kZOZuriAbortTransfer = 0x0E;

// The link's failures (bound from the image's indexicals).
extern RAMReference iZOZuriTransmissionError;
extern RAMReference iZOZuriTransferAborted;
extern RAMReference iZOZuriReadTimeout;

// A new transient stream, no target, buffers made.
RAMReference NewZOZuriCrcStream();

void ZOZuriCrcStream_Init(RAMReference self);
void ZOZuriCrcStream_Finalize(RAMReference self);
void ZOZuriCrcStream_Write(RAMReference self, const uint8_t* bytes, uint32_t count);
void ZOZuriCrcStream_WriteSpecialCharacter(RAMReference self, uint8_t byte);
void ZOZuriCrcStream_SendOutBuffer(RAMReference self);
void ZOZuriCrcStream_Flush(RAMReference self);
uint32_t ZOZuriCrcStream_Read(RAMReference self, uint8_t* bytes, uint32_t count);
uint32_t ZOZuriCrcStream_CountReadPending(RAMReference self);
void ZOZuriCrcStream_Open(RAMReference self, uint32_t parameter, bool truncate);
void ZOZuriCrcStream_Close(RAMReference self);

std::span<const SystemMethod> ZOZuriCrcStreamOperations();
void InstallZOZuriCrcStreamRoutines();
// Every class of the desktop link, and the failures' indexicals.
void InstallDesktopLinkRoutines();
