// SerialServerDevice (provisional class 2406, a SerialServer): the
// interrupt-driven level of the serial ports.
//
// While the hardware is set up the server's SerialStorage record (a locked
// buffer) is shared with the interrupt handlers, which find it only through
// the port's global (serialPortAStorage for port 0, serialPortBStorage
// otherwise). It holds the receive ring (localBuffer: size a power of two,
// head where the next byte goes, tail the oldest unread one; at most
// size - 1 bytes), at most one pending read and one pending write
// (ioRequest records), copies of the four timeout semaphores and of the
// flow control, and the transmitter's done callback.
//
// The two ioRequest records live in the storage record itself, after its
// fields: one reader and one writer at a time (readSemaphore and
// writeSemaphore), so a request can never outlive its caller's frame. The
// bytes of a request are the caller's own (host pointers, as every stream's
// Read and Write take them), kept beside the record on the host side; the
// record's buffer word stays 0.
//
// A per-byte callback is the code word of a native routine, called with a
// host pointer to a one-byte cell and the request's params; on receive it is
// given each byte and answers whether it wants more, on transmit it stores
// the next byte and answers whether it produced one.
//
//   Read (buffer, count)   fails with iServerAborted when aborted or closed;
//                          0 bytes return at once; otherwise takes what the
//                          ring holds and, for the rest, hands a request to
//                          the receive interrupt (receiver off while it
//                          looks again) and waits on readDoneSemaphore.
//   Write (buffer, count)  sends the first byte and lets the transmit
//                          interrupt send the rest; returns when all went.
//   ReadWithCallback, WriteWithCallback  the same with a callback.
//   CountReadPending       unread bytes, at most 0xFFFF; CountWritePending
//                          0 (both fail when aborted).
//   Abort                  clears both requests, switches receiver and
//                          transmitter off and fails every waiter and every
//                          later wait with iServerAborted; ClearAbort
//                          clears the failures, drops the unread bytes and
//                          switches the receiver on.
//   SetBitRate             stores bitRate (BitRate, ReadRate and WriteRate
//                          answer it; SetReadRate and SetWriteRate set it).
// A wait that ends otherwise than by the interrupt's completion (an abort,
// the hardware released, any failure) withdraws its request first, so that
// no later byte is stored for a caller that has gone.
#pragma once

#include <cstdint>

#include "Communications/SerialServers/SerialServer.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "SerialServerDevice.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSerialServerDeviceClass{2406};  // provisional

namespace serial_device_operations {
inline constexpr OperationNumber kDiscardPendingData{0x5};
inline constexpr OperationNumber kRead{0x272};
inline constexpr OperationNumber kWrite{0x273};
inline constexpr OperationNumber kCountReadPending{0x363};
inline constexpr OperationNumber kCountWritePending = operation_CountWritePending;
inline constexpr OperationNumber kReleaseDoze = operation_ReleaseDoze;
inline constexpr OperationNumber kBitRate = operation_BitRate;
inline constexpr OperationNumber kSetBitRate = operation_SetBitRate;
inline constexpr OperationNumber kReadRate = operation_ReadRate;
inline constexpr OperationNumber kSetReadRate = operation_SetReadRate;
inline constexpr OperationNumber kWriteRate = operation_WriteRate;
inline constexpr OperationNumber kSetWriteRate = operation_SetWriteRate;
inline constexpr OperationNumber kReadWithCallback = operation_ReadWithCallback;
inline constexpr OperationNumber kWriteWithCallback = operation_WriteWithCallback;
inline constexpr OperationNumber kReleaseSleep = operation_ReleaseSleep;
inline constexpr OperationNumber kReinitialize = operation_Reinitialize;
inline constexpr OperationNumber kInit = operation_Init;
inline constexpr OperationNumber kSetTxDoneCallback = operation_SetTxDoneCallback;
inline constexpr OperationNumber kSendBreak = operation_SendBreak;
inline constexpr OperationNumber kEnableTransmitter = operation_EnableTransmitter;
inline constexpr OperationNumber kEnableReceiver = operation_EnableReceiver;
inline constexpr OperationNumber kWriteFirstChar = operation_WriteFirstChar;
static_assert(kRead == OperationNumber(operation_Read) && kWrite == OperationNumber(operation_Write) &&
              kCountReadPending == OperationNumber(operation_CountReadPending));
static_assert(kSetBitRate.Value() == 0x465);
}  // namespace serial_device_operations

namespace serial_device_fields {
inline constexpr uint32_t kSerialStorage = _SerialServerDevice_serialStorage_fixedOffset_;
inline constexpr uint32_t kBitRate = _SerialServerDevice_bitRate_fixedOffset_;
inline constexpr uint32_t kReadSemaphore = _SerialServerDevice_readSemaphore_fixedOffset_;
inline constexpr uint32_t kWriteSemaphore = _SerialServerDevice_writeSemaphore_fixedOffset_;
inline constexpr uint32_t kReadDoneSemaphore = _SerialServerDevice_readDoneSemaphore_fixedOffset_;
inline constexpr uint32_t kWriteDoneSemaphore = _SerialServerDevice_writeDoneSemaphore_fixedOffset_;
inline constexpr uint32_t kEnd = _SerialServerDevice_fixedOffset_ + _SerialServerDevice_leafSize_;
inline constexpr uint32_t kFixedWords = kEnd / 4;
}  // namespace serial_device_fields

// One pending transfer.
class IoRequestView : public RecordView {
 public:
  static constexpr RecordField<uint32_t> bufferOffset{0};
  static constexpr RecordField<uint32_t> totalCountOffset{4};
  static constexpr RecordField<uint32_t> actualCountOffset{8};
  static constexpr RecordField<uint32_t> callbackOffset{12};
  static constexpr RecordField<uint32_t> paramsOffset{16};
  static constexpr uint32_t size = 20;
  static_assert(RecordFieldsFit(size, bufferOffset, totalCountOffset, actualCountOffset, callbackOffset, paramsOffset));

  using RecordView::RecordView;

  uint32_t TotalCount() const { return Word(totalCountOffset); }
  void SetTotalCount(uint32_t v) const { SetWord(totalCountOffset, v); }
  uint32_t ActualCount() const { return Word(actualCountOffset); }
  void SetActualCount(uint32_t v) const { SetWord(actualCountOffset, v); }
  CodeWord Callback() const { return Word(callbackOffset); }
  void SetCallback(CodeWord v) const { SetWord(callbackOffset, v); }
  uint32_t Params() const { return Word(paramsOffset); }
  void SetParams(uint32_t v) const { SetWord(paramsOffset, v); }
  void Clear() const {
    for (uint32_t offset = 0; offset < size; offset += 4) SetWord(offset, 0);
  }
};

// The record the server shares with its interrupt handlers.
class SerialStorageView : public RecordView {
 public:
  static constexpr RecordField<uint32_t> debugPhoreOffset{0};
  static constexpr RecordField<uint32_t> indexOffset{4};
  static constexpr RecordField<Address> readRequestOffset{8};
  static constexpr RecordField<Address> writeRequestOffset{12};
  // localRead: the receive ring.
  static constexpr RecordField<uint32_t> sizeOffset{16};
  static constexpr RecordField<uint32_t> headOffset{20};
  static constexpr RecordField<uint32_t> tailOffset{24};
  static constexpr RecordField<Address> dataOffset{28};
  static constexpr RecordField<uint32_t> readSemaphoreOffset{32};
  static constexpr RecordField<uint32_t> writeSemaphoreOffset{36};
  static constexpr RecordField<uint32_t> readDoneSemaphoreOffset{40};
  static constexpr RecordField<uint32_t> writeDoneSemaphoreOffset{44};
  static constexpr RecordField<uint8_t> flowControlOffset{48};
  static constexpr RecordField<uint32_t> txDoneCallbackOffset{52};
  static constexpr RecordField<uint32_t> txDoneParamsOffset{56};
  // The two request records the storage carries.
  static constexpr RecordField<uint32_t, 5> readRecordOffset{60};
  static constexpr RecordField<uint32_t, 5> writeRecordOffset{80};
  static constexpr uint32_t size = 100;
  static_assert(RecordFieldsFit(size, debugPhoreOffset, indexOffset, readRequestOffset, writeRequestOffset, sizeOffset,
                                headOffset, tailOffset, dataOffset, readSemaphoreOffset, writeSemaphoreOffset,
                                readDoneSemaphoreOffset, writeDoneSemaphoreOffset, flowControlOffset,
                                txDoneCallbackOffset, txDoneParamsOffset, readRecordOffset, writeRecordOffset));

  using RecordView::RecordView;

  uint32_t Index() const { return Word(indexOffset); }
  void SetIndex(uint32_t v) const { SetWord(indexOffset, v); }
  IoRequestView ReadRequest() const { return IoRequestView(AddressAt(readRequestOffset)); }
  void SetReadRequest(IoRequestView r) const { SetAddressAt(readRequestOffset, r.GetAddress()); }
  IoRequestView WriteRequest() const { return IoRequestView(AddressAt(writeRequestOffset)); }
  void SetWriteRequest(IoRequestView r) const { SetAddressAt(writeRequestOffset, r.GetAddress()); }
  uint32_t Size() const { return Word(sizeOffset); }
  void SetSize(uint32_t v) const { SetWord(sizeOffset, v); }
  uint32_t Head() const { return Word(headOffset); }
  void SetHead(uint32_t v) const { SetWord(headOffset, v); }
  uint32_t Tail() const { return Word(tailOffset); }
  void SetTail(uint32_t v) const { SetWord(tailOffset, v); }
  Address Data() const { return AddressAt(dataOffset); }
  void SetData(Address v) const { SetAddressAt(dataOffset, v); }
  RAMReference ReadSemaphore() const { return RAMReference(Word(readSemaphoreOffset)); }
  RAMReference WriteSemaphore() const { return RAMReference(Word(writeSemaphoreOffset)); }
  RAMReference ReadDoneSemaphore() const { return RAMReference(Word(readDoneSemaphoreOffset)); }
  RAMReference WriteDoneSemaphore() const { return RAMReference(Word(writeDoneSemaphoreOffset)); }
  void SetSemaphores(RAMReference read, RAMReference write, RAMReference readDone, RAMReference writeDone) const {
    SetWord(readSemaphoreOffset, read.Value());
    SetWord(writeSemaphoreOffset, write.Value());
    SetWord(readDoneSemaphoreOffset, readDone.Value());
    SetWord(writeDoneSemaphoreOffset, writeDone.Value());
  }
  uint8_t FlowControl() const { return Byte(flowControlOffset); }
  void SetFlowControl(uint8_t v) const { SetByte(flowControlOffset, v); }
  CodeWord TxDoneCallback() const { return Word(txDoneCallbackOffset); }
  uint32_t TxDoneParams() const { return Word(txDoneParamsOffset); }
  void SetTxDone(CodeWord callback, uint32_t params) const {
    SetWord(txDoneCallbackOffset, callback);
    SetWord(txDoneParamsOffset, params);
  }
  IoRequestView ReadRecord() const { return IoRequestView(address_ + readRecordOffset); }
  IoRequestView WriteRecord() const { return IoRequestView(address_ + writeRecordOffset); }
  // Unread bytes of the ring.
  uint32_t Unread() const { return (Head() - Tail()) & (Size() - 1); }
};

// The open ports' storage records (nil address when never opened).
extern Address serialPortAStorage;
extern Address serialPortBStorage;

// What the receive interrupt does to the transmitter after an XON or XOFF.
enum FlowControlAction : int32_t { kNoAction = 0, kEnableTransmitter = 1, kDisableTransmitter = 2 };
inline constexpr uint8_t kXon = 0x11;
inline constexpr uint8_t kXoff = 0x13;

// Interrupt-level functions. `port` 0 is UART A's record, any other UART B's.
// The next byte to send, or -1 when the write is done (then the done
// callback runs, the request goes and writeDoneSemaphore is released soon).
int32_t SerialTxByte(uint32_t port);
// Received bytes: a pending read is fed first (the ring's bytes before the
// new ones), the rest go into the ring, the oldest dropped when it is full.
FlowControlAction SerialRxData(uint32_t port, const uint8_t* bytes, uint32_t count);
// Up to `count` unread bytes into `destination`; XON and XOFF are taken
// out but not delivered while XON/XOFF is on. Answers the bytes delivered.
uint32_t ReadLocalBuf(SerialStorageView storage, uint8_t* destination, uint32_t count);
void SerialUpdateRxHead(uint32_t port, uint32_t head);
SerialStorageView SerialStorageOfPort(uint32_t port);

void SerialServerDevice_DiscardPendingData(RAMReference self);
uint32_t SerialServerDevice_Read(RAMReference self, uint8_t* buffer, uint32_t count);
void SerialServerDevice_Write(RAMReference self, const uint8_t* buffer, uint32_t count);
uint32_t SerialServerDevice_CountReadPending(RAMReference self);
uint32_t SerialServerDevice_CountWritePending(RAMReference self);
void SerialServerDevice_ReleaseHardware(RAMReference self);
bool SerialServerDevice_InitHardware(RAMReference self);
void SerialServerDevice_ReleaseDoze(RAMReference self);
void SerialServerDevice_ReleaseSleep(RAMReference self);
uint32_t SerialServerDevice_BitRate(RAMReference self);
void SerialServerDevice_SetBitRate(RAMReference self, uint32_t rate);
void SerialServerDevice_SetFlowControl(RAMReference self, uint32_t value);
void SerialServerDevice_Abort(RAMReference self);
void SerialServerDevice_ClearAbort(RAMReference self);
uint32_t SerialServerDevice_ReadWithCallback(RAMReference self, CodeWord callback, uint32_t params);
void SerialServerDevice_WriteWithCallback(RAMReference self, CodeWord callback, uint32_t params);
void SerialServerDevice_SetTxDoneCallback(RAMReference self, CodeWord callback, uint32_t params);
// Four new transient timeout semaphores in the server's fields.
void SerialServerDevice_InstallSemaphores(RAMReference self);

void InstallSerialServerDeviceRoutines();
