// Reader: a stream that reads through a window of bytes held in a buffer
// object. The window covers the stream positions [lowPosition,
// highPosition); currentPosition is the next one to read. When the window
// is used up the subclass's refill, DoSeekReader (position, no-wait), puts
// the bytes from that position into the buffer and sets lowPosition and
// highPosition; it answers 0 when at least one byte came, 2 at the end of
// the data.
//
// Fields, in order: target (the stream's), readerBuffer, start (offset in
// the buffer's extra data of the byte at lowPosition, always 0),
// lowPosition, highPosition, currentPosition, then the bits closed,
// seekable and intermittent from the most significant bit of one word.
//
// A reader is open from Init until CloseReader; its buffer exists only
// while it is open. A closed reader answers 0 (or does nothing) to every
// call. A nil reader likewise.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "Reader.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kReaderClass = Reader_;  // provisional

namespace reader_fields {
inline constexpr uint32_t kTarget = _Reader_target_fixedOffset_;
inline constexpr uint32_t kReaderBuffer = _Reader_readerBuffer_fixedOffset_;
inline constexpr uint32_t kStart = _Reader_start_fixedOffset_;
inline constexpr uint32_t kLowPosition = _Reader_lowPosition_fixedOffset_;
inline constexpr uint32_t kHighPosition = _Reader_highPosition_fixedOffset_;
inline constexpr uint32_t kCurrentPosition = _Reader_currentPosition_fixedOffset_;
inline constexpr uint32_t kFlags = TAVEL_FIELD_BYTE(_Reader_closed_fixedOffset_);
// Bit numbers within the flag byte, counted from its least significant bit.
inline constexpr uint32_t kClosedBit = 7 - TAVEL_FIELD_BIT(_Reader_closed_fixedOffset_);
inline constexpr uint32_t kSeekableBit = 7 - TAVEL_FIELD_BIT(_Reader_seekable_fixedOffset_);
inline constexpr uint32_t kIntermittentBit = 7 - TAVEL_FIELD_BIT(_Reader_intermittent_fixedOffset_);
inline constexpr uint32_t kFixedWords = 7;
static_assert(kTarget == 0 && kReaderBuffer == 4 && kStart == 8 && kLowPosition == 12 && kHighPosition == 16 &&
              kCurrentPosition == 20 && kFlags == 24 && kClosedBit == 7 && kSeekableBit == 6 &&
              kIntermittentBit == 5);
static_assert(_Reader_fixedOffset_ + _Reader_leafSize_ == 4 * kFixedWords);
}  // namespace reader_fields

inline constexpr OperationNumber kDoSeekReaderOperation = operation_DoSeekReader;
inline constexpr OperationNumber kDoOpenReaderOperation = operation_DoOpenReader;
inline constexpr OperationNumber kDoCloseReaderOperation = operation_DoCloseReader;
inline constexpr OperationNumber kGetBytesOperation = operation_GetBytes;
inline constexpr OperationNumber kLowPositionOperation = operation_LowPosition;
inline constexpr OperationNumber kSetLowPositionOperation = operation_SetLowPosition;
inline constexpr OperationNumber kHighPositionOperation = operation_HighPosition;
inline constexpr OperationNumber kSetHighPositionOperation = operation_SetHighPosition;
inline constexpr OperationNumber kCurrentPositionOperation = operation_CurrentPosition;
inline constexpr OperationNumber kSetCurrentPositionOperation = operation_SetCurrentPosition;
inline constexpr OperationNumber kReaderBufferOperation = operation_ReaderBuffer;
inline constexpr OperationNumber kSetReaderBufferOperation = operation_SetReaderBuffer;
inline constexpr OperationNumber kSeekableOperation = operation_Seekable;
inline constexpr OperationNumber kSetSeekableOperation = operation_SetSeekable;
inline constexpr IntrinsicNumber kEndOfFileIntrinsic = intrinsic_EndOfFile;
inline constexpr IntrinsicNumber kSeekReaderIntrinsic = intrinsic_SeekReader;
inline constexpr IntrinsicNumber kCloseReaderIntrinsic = intrinsic_CloseReader;
inline constexpr IntrinsicNumber kGetByteIntrinsic = intrinsic_GetByte;
inline constexpr IntrinsicNumber kOpenReaderIntrinsic = intrinsic_OpenReader;
inline constexpr IntrinsicNumber kUnGetByteIntrinsic = intrinsic_UnGetByte;
inline constexpr IntrinsicNumber kLookAheadIntrinsic = intrinsic_LookAhead;

// The size of the buffer a reader makes for itself.
inline constexpr uint32_t kReaderBufferBytes = 240;
// DoSeekReader's answers.
inline constexpr uint32_t kReaderFilled = 0;
inline constexpr uint32_t kReaderEndOfData = 2;

// The window discipline (the intrinsics).
// Positions 0; DoOpenReader; open.
void Reader_OpenReader(RAMReference self);
// The next byte, refilling when the window is used up; fails with
// iStreamError at the end of the data. A closed reader answers 0.
uint8_t Reader_GetByte(RAMReference self);
// Up to `count` bytes, refilling as often as needed; a short count is the
// end of the data. A null destination skips the bytes.
uint32_t Reader_GetBytes(RAMReference self, uint8_t* destination, uint32_t count);
// The bytes of the current window (refilled once when it is empty), not
// consumed.
uint32_t Reader_LookAhead(RAMReference self, uint8_t* destination, uint32_t count);
// Steps back one byte within the current window.
void Reader_UnGetByte(RAMReference self);
bool Reader_EndOfFile(RAMReference self);
void Reader_SeekReader(RAMReference self, uint32_t position);
// DoCloseReader (a failure is raised again after the reader is closed),
// then closed, positions at highPosition, the buffer destroyed.
void Reader_CloseReader(RAMReference self);

// The operations.
uint32_t Reader_Read(RAMReference self, uint8_t* destination, uint32_t count);
void Reader_Open(RAMReference self, uint32_t parameter, bool truncate);
void Reader_Close(RAMReference self);
void Reader_Init(RAMReference self, ArgumentWord parameters);
// Makes the 240-byte buffer near the reader when it has none.
void Reader_DoOpenReader(RAMReference self);

// For refills: the window becomes `count` bytes from `position`, copied
// into the buffer (grown when it is too small). currentPosition is not
// touched.
void Reader_SetWindow(RAMReference self, uint32_t position, const uint8_t* bytes, uint32_t count);
bool Reader_Closed(RAMReference self);
void Reader_SetSeekable(RAMReference self, bool seekable);

std::span<const SystemMethod> ReaderOperations();
// Enters Reader's routines and intrinsics under the names the system image
// binds them by.
void InstallReaderRoutines();
