/*
 * Puts escaping, framing and checksums between callers and a target stream. Outgoing bytes gather
 * in outBuffer under the write semaphore and leave through SendFrame when the buffer fills, a
 * special character is written or a flush is asked for. Incoming frames arrive through ReadFrame
 * in inBuffer, from which Read takes bytes and undoes the escapes, fetching another frame whenever
 * it runs out. The tables at the end bind these functions to code words, names and operations, and
 * InstallDesktopLinkRoutines registers them with the rest of the desktop link.
 */
#include "Communications/DesktopLink/ZOZuriCrcStream.h"

#include <array>
#include <functional>

#include "Communications/DesktopLink/DesktopLinkCodeWords.h"
#include "Communications/DesktopLink/ZOZuriListenerActor.h"
#include "Communications/DesktopLink/ZOZuriServer.h"
#include "Communications/DesktopLink/ZOZuriStamp.h"
#include "Communications/DesktopLink/ZOZuriTimeoutStream.h"
#include "Communications/DesktopLink/ZOZuriTransmitterActor.h"
#include "Communications/Streams/EscapedStream.h"
#include "Communications/Streams/PositionStream.h"
#include "Hardware/Servers/HardwareStream.h"
#include "Communications/Streams/StreamForwarding.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Utilities/Checksums.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iZOZuriTransmissionError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iZOZuriTransferAborted;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iZOZuriReadTimeout;

using namespace zozuri_crc_stream_fields;

namespace {

using Frame = std::array<uint8_t, kZOZuriFrameBytes>;

RAMReference Target(RAMReference self) { return StreamForward_Target(self); }
// The writing functions call this before they take the semaphore, so a stream without a target
// fails with the lock free and the buffers unchanged.
RAMReference TargetOrFail(RAMReference self) {
  const RAMReference target = Target(self);
  if (target.IsNil()) Fail(iServerAborted);
  return target;
}
Address OutBuffer(RAMReference self) { return Address(ReadWordField(self, kOutBuffer)); }
Address InBuffer(RAMReference self) { return Address(ReadWordField(self, kInBuffer)); }

// Write escapes exactly these bytes and Read accepts nothing else after an escape, so both
// directions must go on sharing this one test.
bool IsReserved(uint8_t byte) {
  return byte == kZOZuriEscape || byte == kZOZuriEndOfData || byte == kZOZuriAbortTransfer;
}

// The writers' lock, given back however the work ends.
void Locked(RAMReference self, const std::function<void()>& work) {
  // Init makes the semaphore with a count of 1, so the work must not enter Locked again on the
  // same stream: it would wait for itself.
  const RAMReference semaphore = ReadReferenceField(self, kWriteSemaphore);
  if (!semaphore.IsNil()) Semaphore_Access(semaphore);
  // A failure is held here until the semaphore is released; raised directly, it would leave later
  // writers waiting.
  const RAMReference failure = Try(work);
  if (!semaphore.IsNil()) Semaphore_Release(semaphore);
  if (!failure.IsNil()) Fail(failure);
}

// One frame of the first `count` bytes of outBuffer: length, bytes, CRC.
void SendFrame(RAMReference target, Address buffer, uint32_t count) {
  // The bytes are copied out of board memory because the stream calls take a host pointer. The
  // count must be 1 to 256: Frame holds no more, and ReadFrame refuses other lengths. Pending
  // bytes 41 10 0E go out as 00 03, then 41 10 0E, then four checksum bytes, 9 bytes in all.
  Frame bytes;
  Board::ReadBytes(buffer, bytes.data(), count);
  StreamWriteHalfword(target, uint16_t(count));
  StreamWriteBytes(target, bytes.data(), count);
  StreamWriteWord(target, CalcCRC32(buffer, count));
}

// The next frame into inBuffer; answers its length.
uint32_t ReadFrame(RAMReference target, Address buffer) {
  const uint32_t length = StreamReadHalfword(target);
  // The length comes from the line, so it is checked before the bytes are read; a larger one would
  // run past the local array.
  if (length == 0 || length > kZOZuriFrameBytes) Fail(iZOZuriTransmissionError);
  Frame bytes;
  StreamReadBytes(target, bytes.data(), length);
  // The bytes go into inBuffer ahead of the check because CalcCRC32 takes a board address. The
  // checksum covers them but not the length.
  Board::WriteBytes(buffer, bytes.data(), length);
  if (StreamReadWord(target) != CalcCRC32(buffer, length)) Fail(iZOZuriTransmissionError);
  return length;
}

}  // namespace

RAMReference NewZOZuriCrcStream() { return Object_NewTransient(kZOZuriCrcStreamClass, 0); }

void ZOZuriCrcStream_Init(RAMReference self) {
  InheritedObjectMethod(kZOZuriCrcStreamClass, self.Value(), kInitOperation);
  WriteReferenceField(self, hardware_stream_fields::kTarget, nilObject);
  WriteReferenceField(self, kWriteSemaphore, NewSemaphore(1));
  WriteWordField(self, kOutBuffer, NewLockedBufferWithoutReferences(kZOZuriFrameBytes).Value());
  WriteWordField(self, kInBuffer, NewLockedBufferWithoutReferences(kZOZuriFrameBytes).Value());
  // With position equal to count the first Read fetches a frame, and with outCount 0 a flush has
  // nothing to send.
  WriteHalfwordField(self, kOutCount, 0);
  WriteHalfwordField(self, kInCount, 0);
  WriteHalfwordField(self, kInPosition, 0);
}

void ZOZuriCrcStream_Finalize(RAMReference self) {
  DestroyLockedBuffer(OutBuffer(self));
  DestroyLockedBuffer(InBuffer(self));
  // Cleared so that neither field still holds a freed address when the inherited Finalize runs.
  WriteWordField(self, kOutBuffer, kNilAddress.Value());
  WriteWordField(self, kInBuffer, kNilAddress.Value());
  InheritedObjectMethod(kZOZuriCrcStreamClass, self.Value(), kFinalizeOperation);
}

void ZOZuriCrcStream_Write(RAMReference self, const uint8_t* bytes, uint32_t count) {
  const RAMReference target = TargetOrFail(self);
  Locked(self, [&] {
    PostponeHousekeeping();
    const Address buffer = OutBuffer(self);
    // Between calls outCount lies in 0 to 255, because a full buffer is sent at once. There is
    // thus room for at least one more byte on entry, which WriteSpecialCharacter relies on too.
    uint32_t counter = ReadHalfwordField(self, kOutCount);
    // The count is stored back after every frame sent, so that a failure
    // of the line leaves it true.
    const auto put = [&](uint8_t byte) {
      Board::Store8(buffer + counter, byte);
      if (++counter == kZOZuriFrameBytes) {
        SendFrame(target, buffer, counter);
        counter = 0;
        WriteHalfwordField(self, kOutCount, 0);
      }
    };
    for (uint32_t i = 0; i < count; ++i) {
      // The escape and its byte pass through put one by one, so a frame can end between them. With
      // 255 bytes pending, writing 0x0E puts the escape at index 255, sends that frame, and leaves
      // 0x0E at index 0 with a count of 1.
      if (IsReserved(bytes[i])) put(kZOZuriEscape);
      put(bytes[i]);
    }
    WriteHalfwordField(self, kOutCount, counter);
  });
}

void ZOZuriCrcStream_WriteSpecialCharacter(RAMReference self, uint8_t byte) {
  const RAMReference target = TargetOrFail(self);
  Locked(self, [&] {
    const Address buffer = OutBuffer(self);
    const uint32_t counter = ReadHalfwordField(self, kOutCount);
    // The count is at most 255 here, so the byte fits and the frame is at most 256 bytes long.
    Board::Store8(buffer + counter, byte);
    // Cleared before sending: if the line fails, these bytes are given up and do not turn up again
    // in a later frame. SendOutBuffer keeps the same order.
    WriteHalfwordField(self, kOutCount, 0);
    SendFrame(target, buffer, counter + 1);
  });
}

void ZOZuriCrcStream_SendOutBuffer(RAMReference self) {
  const RAMReference target = TargetOrFail(self);
  Locked(self, [&] {
    const uint32_t counter = ReadHalfwordField(self, kOutCount);
    // An empty buffer would make a frame of length 0, which ReadFrame at the other end treats as a
    // transmission error.
    if (counter == 0) return;
    WriteHalfwordField(self, kOutCount, 0);
    SendFrame(target, OutBuffer(self), counter);
  });
}

void ZOZuriCrcStream_Flush(RAMReference self) {
  // The partial frame has to reach the target first, or the flush that follows would not cover it.
  ZOZuriCrcStream_SendOutBuffer(self);
  Stream_Flush(self);
}

// Takes no semaphore, since it touches the in fields alone; a reader waiting for the line does not
// hold up writers. A count of 0 returns at once without reading a frame.
uint32_t ZOZuriCrcStream_Read(RAMReference self, uint8_t* bytes, uint32_t count) {
  const RAMReference target = TargetOrFail(self);
  PostponeHousekeeping();
  const Address buffer = InBuffer(self);
  uint32_t position = ReadHalfwordField(self, kInPosition);
  uint32_t length = ReadHalfwordField(self, kInCount);
  const auto next = [&]() -> uint8_t {
    // One frame is enough to go on with, because ReadFrame fails on a length of 0.
    if (position >= length) {
      length = ReadFrame(target, buffer);
      position = 0;
    }
    return Board::Load8(buffer + position++);
  };
  for (uint32_t delivered = 0; delivered < count; ++delivered) {
    uint8_t byte = next();
    if (byte == kZOZuriEscape) {
      // This may fetch a new frame: when 0x10 was the last byte of the old one, the first byte of
      // the next is still taken as escaped data.
      byte = next();
      if (!IsReserved(byte)) Fail(iZOZuriTransmissionError);
    } else if (byte == kZOZuriEndOfData) {
      Fail(iZOZuriTransmissionError);
    } else if (byte == kZOZuriAbortTransfer) {
      Fail(iZOZuriTransferAborted);
    }
    bytes[delivered] = byte;
  }
  WriteHalfwordField(self, kInCount, length);
  WriteHalfwordField(self, kInPosition, position);
  return count;
}

uint32_t ZOZuriCrcStream_CountReadPending(RAMReference self) {
  const uint32_t length = ReadHalfwordField(self, kInCount), position = ReadHalfwordField(self, kInPosition);
  // Counts bytes as they lie in the buffer, escapes included, so Read may deliver fewer: 41 10 0F
  // pending answers 3 but holds two data bytes. Frames not yet fetched are not counted.
  return length > position ? length - position : 0;
}

void ZOZuriCrcStream_Open(RAMReference self, uint32_t parameter, bool truncate) {
  // Bytes left from earlier use would otherwise go out in the first new frame or be read as new
  // data.
  WriteHalfwordField(self, kOutCount, 0);
  WriteHalfwordField(self, kInCount, 0);
  WriteHalfwordField(self, kInPosition, 0);
  StreamForward_Open(self, parameter, truncate);
}

void ZOZuriCrcStream_Close(RAMReference self) {
  // Comes first so that a partial frame leaves while the target is still open.
  ZOZuriCrcStream_Flush(self);
  if (const RAMReference target = Target(self); !target.IsNil()) ObjectMethod(target.Value(), kStreamCloseOperation);
}

namespace {

using namespace native_routine_table;
using desktop_link_code_words::kZOZuriCrcStreamFirst;
namespace op = communication_stream_operations;

// Supplies the 0 that ends the comma expressions below, whose calls return nothing.
constexpr ArgumentWord Done() { return 0; }

// The offsets 0 to 12 appear again in kRoutineNames and kOperations. A routine that is added or
// moved must change in the three tables alike and stay within the range set aside for this class.
const Routine kRoutines[] = {
    {kZOZuriCrcStreamFirst + 0,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Without a target Connect answers 0, whereas Read and Write fail.
       const RAMReference target = Target(Ref(s));
       return target.IsNil() ? 0 : ObjectMethod(target.Value(), op::kConnect, a);
     }},
    {kZOZuriCrcStreamFirst + 1,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ZOZuriCrcStream_Read(Ref(s), HostPointer<uint8_t*>(a.words[0]), W(a.words[1]));
     }},
    {kZOZuriCrcStreamFirst + 2,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ZOZuriCrcStream_Write(Ref(s), HostPointer<const uint8_t*>(a.words[0]), W(a.words[1])), Done();
     }},
    {kZOZuriCrcStreamFirst + 3,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ZOZuriCrcStream_CountReadPending(Ref(s)); }},
    {kZOZuriCrcStreamFirst + 4,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ZOZuriCrcStream_Flush(Ref(s)), Done(); }},
    {kZOZuriCrcStreamFirst + 5,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Just the low byte of the second word decides truncate, so 0x100 means false.
       return ZOZuriCrcStream_Open(Ref(s), W(a.words[0]), uint8_t(a.words[1]) != 0), Done();
     }},
    {kZOZuriCrcStreamFirst + 6,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ZOZuriCrcStream_Close(Ref(s)), Done(); }},
    {kZOZuriCrcStreamFirst + 7,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ZOZuriCrcStream_Finalize(Ref(s)), Done(); }},
    {kZOZuriCrcStreamFirst + 8,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ZOZuriCrcStream_Init(Ref(s)), Done(); }},
    {kZOZuriCrcStreamFirst + 9,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ZOZuriCrcStream_SendOutBuffer(Ref(s)), Done(); }},
    {kZOZuriCrcStreamFirst + 10,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ZOZuriCrcStream_WriteSpecialCharacter(Ref(s), uint8_t(a.words[0])), Done();
     }},
    {kZOZuriCrcStreamFirst + 11,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return WriteHalfwordField(Ref(s), kOutCount, 0), Done(); }},
    {kZOZuriCrcStreamFirst + 12,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Both are cleared together: the rest of the current frame is dropped and the next Read
       // starts with a fresh one.
       WriteHalfwordField(Ref(s), kInCount, 0);
       WriteHalfwordField(Ref(s), kInPosition, 0);
       return Done();
     }},
};
const RoutineName kRoutineNames[] = {
    {"ZOZuriCrcStream_Connect", kZOZuriCrcStreamFirst + 0},
    {"ZOZuriCrcStream_Read", kZOZuriCrcStreamFirst + 1},
    {"ZOZuriCrcStream_Write", kZOZuriCrcStreamFirst + 2},
    {"ZOZuriCrcStream_CountReadPending", kZOZuriCrcStreamFirst + 3},
    {"ZOZuriCrcStream_Flush", kZOZuriCrcStreamFirst + 4},
    {"ZOZuriCrcStream_Open", kZOZuriCrcStreamFirst + 5},
    {"ZOZuriCrcStream_Close", kZOZuriCrcStreamFirst + 6},
    {"ZOZuriCrcStream_Finalize", kZOZuriCrcStreamFirst + 7},
    {"ZOZuriCrcStream_Init", kZOZuriCrcStreamFirst + 8},
    {"ZOZuriCrcStream_SendOutBuffer", kZOZuriCrcStreamFirst + 9},
    {"ZOZuriCrcStream_WriteSpecialCharacter", kZOZuriCrcStreamFirst + 10},
    {"ZOZuriCrcStream_InitOutBufferControls", kZOZuriCrcStreamFirst + 11},
    {"ZOZuriCrcStream_InitInBufferControls", kZOZuriCrcStreamFirst + 12},
};
constexpr SystemMethod kOperations[] = {
    {op::kConnect.Value(), kNativeMethodKind, kZOZuriCrcStreamFirst + 0},
    {kStreamReadOperation.Value(), kNativeMethodKind, kZOZuriCrcStreamFirst + 1},
    {kStreamWriteOperation.Value(), kNativeMethodKind, kZOZuriCrcStreamFirst + 2},
    {kCountReadPendingOperation.Value(), kNativeMethodKind, kZOZuriCrcStreamFirst + 3},
    {kStreamFlushOperation.Value(), kNativeMethodKind, kZOZuriCrcStreamFirst + 4},
    {kStreamOpenOperation.Value(), kNativeMethodKind, kZOZuriCrcStreamFirst + 5},
    {kStreamCloseOperation.Value(), kNativeMethodKind, kZOZuriCrcStreamFirst + 6},
    {kFinalizeOperation.Value(), kNativeMethodKind, kZOZuriCrcStreamFirst + 7},
    {kInitOperation.Value(), kNativeMethodKind, kZOZuriCrcStreamFirst + 8},
    {kSendOutBufferOperation.Value(), kNativeMethodKind, kZOZuriCrcStreamFirst + 9},
    {kWriteSpecialCharacterOperation.Value(), kNativeMethodKind, kZOZuriCrcStreamFirst + 10},
    {kInitOutBufferControlsOperation.Value(), kNativeMethodKind, kZOZuriCrcStreamFirst + 11},
    {kInitInBufferControlsOperation.Value(), kNativeMethodKind, kZOZuriCrcStreamFirst + 12},
};

const ImageIndexical kFailureIndexicals[] = {
    {"iZOZuriTransmissionError", &iZOZuriTransmissionError},
    {"iZOZuriTransferAborted", &iZOZuriTransferAborted},
    {"iZOZuriReadTimeout", &iZOZuriReadTimeout},
};

}  // namespace

std::span<const SystemMethod> ZOZuriCrcStreamOperations() { return kOperations; }

void InstallZOZuriCrcStreamRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterLineSettingsForwarding("ZOZuriCrcStream");
}

void InstallDesktopLinkRoutines() {
  InstallZOZuriCrcStreamRoutines();
  InstallZOZuriTimeoutStreamRoutines();
  InstallZOZuriServerRoutines();
  InstallZOZuriStampRoutines();
  InstallZOZuriListenerActorRoutines();
  InstallZOZuriTransmitterActorRoutines();
  // Registers the three failures defined in this file; the listener's installer registers its own
  // two.
  RegisterImageIndexicals(kFailureIndexicals);
}
