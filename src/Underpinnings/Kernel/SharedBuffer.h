// SharedBuffer (class 222, a Buffer): a ring of bytes, its extra data,
// through which one actor hands a byte stream to another. The writer waits
// while the ring is full, the reader while it is empty, each on a
// TimeoutSemaphore of the buffer's; a waiting flag makes sure a semaphore
// is released only for a side that waits. The ring holds at most its size
// less one byte, so that head = tail means empty.
//
// The writer can end the transfer, after which reads drain the ring and
// answer short counts; either side can fail the reader with an exception,
// which stays in the not-empty semaphore (and fails every later operation)
// until its ClearFail. Read answers 0 for iErrorConnectionTerminated.
//
// Sources and destinations are addresses in simulated memory.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kSharedBufferClass{222};

inline constexpr OperationNumber kSharedBufferReadOperation{0x272};
inline constexpr OperationNumber kSharedBufferWriteOperation{0x273};
inline constexpr OperationNumber kByteCountOperation{0x35d};
inline constexpr OperationNumber kSharedBufferReleaseAndFailOperation{0x48e};
inline constexpr OperationNumber kEndOfTransferOperation{0x55e};
inline constexpr OperationNumber kSetEndOfTransferOperation{0x55f};

// Field offsets.
namespace shared_buffer_fields {
inline constexpr uint32_t kNotEmptySemaphore = 0;
inline constexpr uint32_t kNotFullSemaphore = 4;
inline constexpr uint32_t kWaitingNotEmpty = 8;
inline constexpr uint32_t kWaitingNotFull = 12;
inline constexpr uint32_t kEndOfTransfer = 16;
inline constexpr uint32_t kHead = 20;
inline constexpr uint32_t kTail = 24;
inline constexpr uint32_t kWords = 7;
}  // namespace shared_buffer_fields

// Raised when a connection ends under a reader or writer (bound with the
// system image's exceptions; nil until then).
extern RAMReference iErrorConnectionTerminated;

// A new shared buffer of `size` bytes near `near`.
RAMReference NewSharedBuffer(RAMReference near, uint32_t size);

void SharedBuffer_Init(RAMReference self, ArgumentWord parameters);
uint32_t SharedBuffer_Read(RAMReference self, Address destination, uint32_t count);
void SharedBuffer_Write(RAMReference self, Address source, uint32_t count);
uint32_t SharedBuffer_ByteCount(RAMReference self);
void SharedBuffer_ReleaseAndFail(RAMReference self, RAMReference exception);
void SharedBuffer_SetEndOfTransfer(RAMReference self, bool terminate);

void InstallSharedBufferRoutines();
