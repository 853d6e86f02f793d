// The peripheral bus's driver record, obusGlobals, and the records inside
// it: typed views over a locked buffer in simulated memory (big-endian, each
// field on a multiple of its width). Routines are stored as their code
// words, objects as references, buffers, status bytes and counts as
// addresses of the system's space.
//
// obusOBCommand (40 bytes): 0 command, 1 periphNumber, 2 cmdType (bytes);
//   4 buffer, 8 totalCount, 12 timeout (ms), 16 statusPointer,
//   20 finalCountPointer, 24 completionFunc (code word), 28
//   completionFuncParams, 32 cmdDelayAndRate, 36 dataDelayAndRate.
// obusQueue (4 bytes): head, tail, count, max.
// obusOBRequestQueue (40 bytes): 0 queue, 4 requestLength (2 bytes),
//   8 request (2 × 16 bytes).
// obusPInfo (124 bytes): 0 validInfo, 1 clientAttached, 2 realtimeMode;
//   4 peripheralID, 8 orvikBusClient; the record's limits from 12 to 48
//   (maxSendCmdFrequency, minSendCmdDelay, maxSendDataFrequency,
//   minSendDataDelay, maxGetDataFrequency, minGetDataDelay,
//   maxOBReqLineLatency, maxTransactionTime, busUtilizationInterval,
//   busUtilizationPeriod); the derived settings from 52 to 80
//   (maxSendCmdBitRateHW, minSendCmdDelayHW, maxSendDataBitRateHW,
//   minSendDataDelayHW, maxGetByteTime, maxSendBlockLen, maxGetBlockLen,
//   maxRequestLength); 84 obRequestQueue.
// obusGlobals (1352 bytes): 0 flags, 4 orvikBusSemaphore, 8 timerID,
//   12 busDispatchProc; bytes 16 numPeripherals, 17 dispatchMode,
//   18 obReqLineCommandState, 19 obReqLineCommandStartPeriph,
//   20 obReqLineCommandNextPeriph, 21 obReqLineCommandStatus;
//   24 obReqLineCommandCount, 28 latestRequest (16), 44 currentOBCommand,
//   84 obReqLineOBCommand, 124 obCommandQueue (queue and 12 commands),
//   608 pInfo (6 records).
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/RecordView.h"

namespace orvik_bus {

// flags
inline constexpr uint32_t kActorStartRequested = 0x1;
inline constexpr uint32_t kActorExists = 0x2;
inline constexpr uint32_t kShutDownForLowBattery = 0x4;
inline constexpr uint32_t kShuttingDown = 0x8;
inline constexpr uint32_t kAttachPending = 0x10;
inline constexpr uint32_t kDetachPending = 0x20;
inline constexpr uint32_t kAttaching = 0x40;
inline constexpr uint32_t kRequestsPending = 0x80;
inline constexpr uint32_t kPollingOff = 0x100;
inline constexpr uint32_t kDispatchStarting = 0x200;
inline constexpr uint32_t kSerialSeparate = 0x40000000;
inline constexpr uint32_t kBusError = 0x80000000;

// status bytes
inline constexpr uint8_t kStatusPending = 0;
inline constexpr uint8_t kStatusDone = 1;
inline constexpr uint8_t kStatusFailed = 0xFF;

inline constexpr uint32_t kCommandQueueLength = 12;
inline constexpr uint32_t kRequestQueueLength = 2;
inline constexpr uint32_t kPeripheralCount = 6;
inline constexpr uint8_t kBroadcastAddress = 7;
inline constexpr uint8_t kOwnPeripheral = 0xFF;

class QueueView : public RecordView {
 public:
  static constexpr uint32_t size = 4;
  using RecordView::RecordView;
  uint8_t Head() const { return Byte(0); }
  void SetHead(uint8_t v) const { SetByte(0, v); }
  uint8_t Tail() const { return Byte(1); }
  void SetTail(uint8_t v) const { SetByte(1, v); }
  uint8_t Count() const { return Byte(2); }
  void SetCount(uint8_t v) const { SetByte(2, v); }
  uint8_t Max() const { return Byte(3); }
  void SetMax(uint8_t v) const { SetByte(3, v); }
};

class CommandView : public RecordView {
 public:
  static constexpr uint32_t size = 40;
  using RecordView::RecordView;
  uint8_t Command() const { return Byte(0); }
  void SetCommand(uint8_t v) const { SetByte(0, v); }
  uint8_t PeriphNumber() const { return Byte(1); }
  void SetPeriphNumber(uint8_t v) const { SetByte(1, v); }
  uint8_t CmdType() const { return Byte(2); }
  void SetCmdType(uint8_t v) const { SetByte(2, v); }
  Address Buffer() const { return AddressAt(4); }
  void SetBuffer(Address v) const { SetAddressAt(4, v); }
  uint32_t TotalCount() const { return Word(8); }
  void SetTotalCount(uint32_t v) const { SetWord(8, v); }
  uint32_t Timeout() const { return Word(12); }
  void SetTimeout(uint32_t v) const { SetWord(12, v); }
  Address StatusPointer() const { return AddressAt(16); }
  void SetStatusPointer(Address v) const { SetAddressAt(16, v); }
  Address FinalCountPointer() const { return AddressAt(20); }
  void SetFinalCountPointer(Address v) const { SetAddressAt(20, v); }
  uint32_t CompletionFunc() const { return Word(24); }
  void SetCompletionFunc(uint32_t v) const { SetWord(24, v); }
  uint32_t CompletionFuncParams() const { return Word(28); }
  void SetCompletionFuncParams(uint32_t v) const { SetWord(28, v); }
  uint32_t CmdDelayAndRate() const { return Word(32); }
  void SetCmdDelayAndRate(uint32_t v) const { SetWord(32, v); }
  uint32_t DataDelayAndRate() const { return Word(36); }
  void SetDataDelayAndRate(uint32_t v) const { SetWord(36, v); }
  // Copies the whole record from another.
  void CopyFrom(CommandView from) const { Board::CopyWords(from.GetAddress(), GetAddress(), size / 4); }
};

class RequestQueueView : public RecordView {
 public:
  static constexpr uint32_t size = 40;
  using RecordView::RecordView;
  QueueView Queue() const { return QueueView(address_); }
  uint8_t RequestLength(uint32_t i) const { return Byte(4 + i); }
  void SetRequestLength(uint32_t i, uint8_t v) const { SetByte(4 + i, v); }
  Address Request(uint32_t i) const { return address_ + (8 + 16 * i); }
};

class PInfoView : public RecordView {
 public:
  static constexpr uint32_t size = 124;
  using RecordView::RecordView;
  // The limits copied from the information record, in its order.
  enum Limit : uint32_t {
    kMaxSendCmdFrequency = 12,
    kMinSendCmdDelay = 16,
    kMaxSendDataFrequency = 20,
    kMinSendDataDelay = 24,
    kMaxGetDataFrequency = 28,
    kMinGetDataDelay = 32,
    kMaxOBReqLineLatency = 36,
    kMaxTransactionTime = 40,
    kBusUtilizationInterval = 44,
    kBusUtilizationPeriod = 48,
    kMaxSendCmdBitRateHW = 52,
    kMinSendCmdDelayHW = 56,
    kMaxSendDataBitRateHW = 60,
    kMinSendDataDelayHW = 64,
    kMaxGetByteTime = 68,
    kMaxSendBlockLen = 72,
    kMaxGetBlockLen = 76,
    kMaxRequestLength = 80,
  };
  bool ValidInfo() const { return Byte(0) != 0; }
  void SetValidInfo(bool v) const { SetByte(0, v ? 1 : 0); }
  bool ClientAttached() const { return Byte(1) != 0; }
  void SetClientAttached(bool v) const { SetByte(1, v ? 1 : 0); }
  bool RealtimeMode() const { return Byte(2) != 0; }
  void SetRealtimeMode(bool v) const { SetByte(2, v ? 1 : 0); }
  uint32_t PeripheralID() const { return Word(4); }
  void SetPeripheralID(uint32_t v) const { SetWord(4, v); }
  uint32_t Client() const { return Word(8); }
  void SetClient(uint32_t v) const { SetWord(8, v); }
  uint32_t Get(Limit field) const { return Word(field); }
  void Set(Limit field, uint32_t v) const { SetWord(field, v); }
  RequestQueueView RequestQueue() const { return RequestQueueView(address_ + 84); }
};

class GlobalsView : public RecordView {
 public:
  static constexpr uint32_t size = 1352;
  using RecordView::RecordView;
  uint32_t Flags() const { return Word(0); }
  void SetFlags(uint32_t v) const { SetWord(0, v); }
  bool Has(uint32_t bits) const { return (Flags() & bits) != 0; }
  void SetBits(uint32_t bits) const { SetFlags(Flags() | bits); }
  void ClearBits(uint32_t bits) const { SetFlags(Flags() & ~bits); }
  uint32_t Semaphore() const { return Word(4); }
  void SetSemaphore(uint32_t v) const { SetWord(4, v); }
  uint32_t TimerID() const { return Word(8); }
  void SetTimerID(uint32_t v) const { SetWord(8, v); }
  uint32_t BusDispatchProc() const { return Word(12); }
  void SetBusDispatchProc(uint32_t v) const { SetWord(12, v); }
  uint8_t NumPeripherals() const { return Byte(16); }
  void SetNumPeripherals(uint8_t v) const { SetByte(16, v); }
  uint8_t DispatchMode() const { return Byte(17); }
  void SetDispatchMode(uint8_t v) const { SetByte(17, v); }
  uint8_t PollState() const { return Byte(18); }
  void SetPollState(uint8_t v) const { SetByte(18, v); }
  uint8_t PollStartPeriph() const { return Byte(19); }
  void SetPollStartPeriph(uint8_t v) const { SetByte(19, v); }
  uint8_t PollNextPeriph() const { return Byte(20); }
  void SetPollNextPeriph(uint8_t v) const { SetByte(20, v); }
  Address PollStatusAddress() const { return address_ + 21; }
  uint8_t PollStatus() const { return Byte(21); }
  void SetPollStatus(uint8_t v) const { SetByte(21, v); }
  Address PollCountAddress() const { return address_ + 24; }
  uint32_t PollCount() const { return Word(24); }
  void SetPollCount(uint32_t v) const { SetWord(24, v); }
  Address LatestRequest() const { return address_ + 28; }
  CommandView Current() const { return CommandView(address_ + 44); }
  CommandView PollCommand() const { return CommandView(address_ + 84); }
  QueueView CommandQueue() const { return QueueView(address_ + 124); }
  CommandView QueuedCommand(uint32_t i) const { return CommandView(address_ + (128 + CommandView::size * i)); }
  PInfoView PInfo(uint32_t p) const { return PInfoView(address_ + (608 + PInfoView::size * p)); }
};

static_assert(608 + 6 * PInfoView::size == GlobalsView::size);
static_assert(128 + kCommandQueueLength * CommandView::size == 608);

}  // namespace orvik_bus
