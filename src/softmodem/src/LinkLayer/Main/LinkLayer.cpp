#include "softmodem/src/LinkLayer/Main/LinkLayer.h"

#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using namespace softmodem_block;

namespace {
using FramerInit = int32_t(uint32_t setup, uint32_t rx, uint32_t tx);
using ReportRoutine = void(int32_t value);

constexpr uint32_t kRingMask = kRingBytes - 1;
constexpr uint32_t kFrameMask = kFrameEntries - 1;

// One direction's pair of rings.
struct Queue {
  uint32_t ring, in, out, frames, frameIn, frameOut;
};
constexpr Queue kRx{kRxRing, kRxRingIn, kRxRingOut, kRxFrameRing, kRxFrameIn, kRxFrameOut};
constexpr Queue kTx{kTxRing, kTxRingIn, kTxRingOut, kTxFrameRing, kTxFrameIn, kTxFrameOut};

uint32_t Fill(const Queue& q) { return (Word(q.in) - Word(q.out)) & kRingMask; }
// Free bytes as the queue operations count them: an empty ring has 2048.
uint32_t Room(const Queue& q) {
  uint32_t room = (Word(q.out) - Word(q.in)) & kRingMask;
  return room == 0 ? kRingBytes : room;
}
uint32_t FramesQueued(const Queue& q) { return (Word(q.frameIn) - Word(q.frameOut)) & kFrameMask; }
bool FrameRingFull(const Queue& q) { return FramesQueued(q) == kFrameMask; }

void CopyIn(const Queue& q, uint32_t count, const uint8_t* bytes) {
  uint32_t in = Word(q.in) & kRingMask;
  for (uint32_t i = 0; i < count; ++i) {
    SetByte(q.ring + in, bytes[i]);
    in = (in + 1) & kRingMask;
  }
  SetWord(q.in, in);
}

// Takes count bytes from the ring, keeping the first kept of them.
void CopyOut(const Queue& q, uint32_t count, uint32_t kept, uint8_t* bytes) {
  uint32_t out = Word(q.out) & kRingMask;
  for (uint32_t i = 0; i < count; ++i) {
    if (i < kept) bytes[i] = Byte(q.ring + out);
    out = (out + 1) & kRingMask;
  }
  SetWord(q.out, out);
}

void PushFrameEnd(const Queue& q) {
  uint32_t in = Word(q.frameIn) & kFrameMask;
  SetWord(q.frames + 4 * in, Word(q.in));
  SetWord(q.frameIn, (in + 1) & kFrameMask);
}

uint32_t OldestFrameLength(const Queue& q) {
  uint32_t end = Word(q.frames + 4 * (Word(q.frameOut) & kFrameMask));
  return (end - Word(q.out)) & kRingMask;
}

void PopFrame(const Queue& q) { SetWord(q.frameOut, (Word(q.frameOut) + 1) & kFrameMask); }

void Empty(const Queue& q) {
  SetWord(q.in, 0);
  SetWord(q.out, 0);
  SetWord(q.frameIn, 0);
  SetWord(q.frameOut, 0);
}

bool FrameMode() { return Byte(kLlFrameMode) != 0; }

void Report(Slot reporter, int32_t value) { CallSlot<ReportRoutine>(reporter, value); }

// Clears a flag the task side set and reports the condition's end once.
void ClearAndReport(uint32_t flag, int32_t value) {
  if (Byte(flag) == 0) return;
  SetByte(flag, 0);
  Report(Slot::ReportIOStatus, value);
}
// LAPM runs over the byte queues and installs its framers itself; its
// timer, status snooper and commands join the link layer's.
int32_t StartLapm(uint32_t setup, uint32_t rxDataHandler, uint32_t txDataHandler) {
  SetByte(kLlFrameMode, 0);
  if (rxDataHandler == 0) rxDataHandler = SlotWord(Slot::LinkLayerRxDataHandler);
  if (txDataHandler == 0) txDataHandler = SlotWord(Slot::LinkLayerTxDataHandler);
  if (CallSlot<FramerInit>(Slot::LapmInit, setup, rxDataHandler, txDataHandler) == 0) return 0;
  SetWord(kLlProtocolMain, SlotWord(Slot::LapmMain));
  SetWord(kLlStatusSnooper, SlotWord(Slot::LapmStatusSnooper));
  SetWord(kLlProtocolCommandHandler, SlotWord(Slot::LapmCommandHandler));
  return 1;
}
}  // namespace

int32_t LinkLayerInit(uint32_t type, uint32_t setup, uint32_t rxDataHandler, uint32_t txDataHandler,
                      uint32_t statusHandler) {
  Empty(kRx);
  Empty(kTx);
  SetByte(kLlWriteBlocked, 0);
  SetByte(kLlReadStarved, 0);
  uint32_t idle = SlotWord(Slot::Idle);
  SetWord(kLlFramerRx, idle);
  SetWord(kLlFramerTx, SlotWord(Slot::IdleTx));
  SetWord(kLlProtocolMain, idle);
  SetWord(kLlStatusSnooper, idle);
  SetWord(kLlProtocolCommandHandler, idle);
  SetWord(kLlStatusHandler, statusHandler);
  if (type == link_layer::kTypeNone) {
    SetByte(kLlFrameMode, 0);
    return 1;
  }
  if (type == link_layer::kTypeLAPM) return StartLapm(setup, rxDataHandler, txDataHandler);
  struct Framer {
    Slot init, rx, tx;
  };
  Framer framer;
  if (type == link_layer::kTypeSync)
    framer = {Slot::FramerSyncInit, Slot::FramerSyncRx, Slot::FramerSyncTx};
  else if (type == link_layer::kTypeAsync)
    framer = {Slot::FramerAsyncInit, Slot::FramerAsyncRx, Slot::FramerAsyncTx};
  else if (type == link_layer::kTypeHDLC)
    framer = {Slot::FramerHDLCInit, Slot::FramerHDLCRx, Slot::FramerHDLCTx};
  else
    return 0;
  bool frames = type == link_layer::kTypeHDLC;
  SetByte(kLlFrameMode, frames ? 1 : 0);
  if (rxDataHandler == 0)
    rxDataHandler = SlotWord(frames ? Slot::LinkLayerRxFrameHandler : Slot::LinkLayerRxDataHandler);
  if (txDataHandler == 0)
    txDataHandler = SlotWord(frames ? Slot::LinkLayerTxFrameHandler : Slot::LinkLayerTxDataHandler);
  if (CallSlot<FramerInit>(framer.init, setup, rxDataHandler, txDataHandler) == 0) return 0;
  SetWord(kLlFramerRx, SlotWord(framer.rx));
  SetWord(kLlFramerTx, SlotWord(framer.tx));
  return 1;
}

int32_t LinkLayerRx(int32_t n, uint8_t* bytes) {
  CallRoutine<DataHandler>(Word(kLlFramerRx), n, bytes);
  return n;
}

int32_t LinkLayerTx(int32_t n, uint8_t* bytes) { return CallRoutine<DataHandler>(Word(kLlFramerTx), n, bytes); }

int32_t IdleTx(int32_t n, uint8_t* bytes) {
  for (int32_t i = 0; i < n; ++i) bytes[i] = 0xFF;
  return n;
}

void LinkLayerTimer(uint32_t n) { CallRoutine<TimerHandler>(Word(kLlProtocolMain), n); }

int32_t LinkLayerCommandHandler(const uint8_t* record) {
  return CallRoutine<CommandHandler>(Word(kLlProtocolCommandHandler), record);
}

void LinkLayerStatusHandler(const uint8_t* record) {
  CallRoutine<StatusHandler>(Word(kLlStatusSnooper), record);
  CallRoutine<StatusHandler>(Word(kLlStatusHandler), record);
}

int32_t LinkLayerWrite(int32_t count, const uint8_t* bytes) {
  if (FrameMode()) return -1;
  if (count <= 0) return 0;
  uint32_t room = Room(kTx);
  if (uint32_t(count) >= room) {
    count = int32_t(room - 1);
    SetByte(kLlWriteBlocked, 1);
  }
  CopyIn(kTx, uint32_t(count), bytes);
  return count;
}

int32_t LinkLayerRead(int32_t count, uint8_t* bytes) {
  if (FrameMode()) return -1;
  if (count <= 0) return 0;
  uint32_t queued = Fill(kRx);
  if (queued < uint32_t(count)) {
    SetByte(kLlReadStarved, 1);
    count = int32_t(queued);
  }
  CopyOut(kRx, uint32_t(count), uint32_t(count), bytes);
  return count;
}

int32_t LinkLayerWriteFrame(int32_t length, const uint8_t* bytes) {
  if (!FrameMode() || length >= int32_t(kRingBytes)) return -1;
  if (length <= 0) return 0;
  if (FrameRingFull(kTx) || uint32_t(length) >= Room(kTx)) {
    SetByte(kLlWriteBlocked, 1);
    return 0;
  }
  CopyIn(kTx, uint32_t(length), bytes);
  PushFrameEnd(kTx);
  return length;
}

int32_t LinkLayerReadFrame(int32_t maxLength, uint8_t* bytes) {
  if (!FrameMode()) return -1;
  if (maxLength <= 0) return 0;
  if (FramesQueued(kRx) == 0) {
    SetByte(kLlReadStarved, 1);
    return 0;
  }
  uint32_t length = OldestFrameLength(kRx);
  CopyOut(kRx, length, length < uint32_t(maxLength) ? length : uint32_t(maxLength), bytes);
  PopFrame(kRx);
  return int32_t(length);
}

int32_t LinkLayerCountWritePending() { return int32_t(Fill(kTx)); }
int32_t LinkLayerCountReadPending() { return int32_t(Fill(kRx)); }

void LinkLayerWriteFlush() {
  SetWord(kTx.in, Word(kTx.out));
  SetWord(kTx.frameIn, Word(kTx.frameOut));
}

void LinkLayerReadFlush() {
  SetWord(kRx.out, Word(kRx.in));
  SetWord(kRx.frameOut, Word(kRx.frameIn));
}

int32_t LinkLayerTxDataHandler(int32_t count, uint8_t* buffer) {
  uint32_t queued = Fill(kTx);
  if (queued == 0 || count <= 0) return 0;
  if (uint32_t(count) >= queued) {
    Report(Slot::ReportIOStatus, link_layer::kTransmitEmpty);
    count = int32_t(queued);
  }
  CopyOut(kTx, uint32_t(count), uint32_t(count), buffer);
  ClearAndReport(kLlWriteBlocked, link_layer::kTransmitRoom);
  return count;
}

int32_t LinkLayerRxDataHandler(int32_t count, uint8_t* bytes) {
  if (count <= 0) return 0;
  if (uint32_t(count) >= Room(kRx)) {
    Report(Slot::ReportIOStatus, link_layer::kReceiveDropped);
    return 0;
  }
  CopyIn(kRx, uint32_t(count), bytes);
  ClearAndReport(kLlReadStarved, link_layer::kReceiveAvailable);
  return count;
}

int32_t LinkLayerRxFrameHandler(int32_t length, uint8_t* frame) {
  if (length <= 0) return 0;
  if (FrameRingFull(kRx) || uint32_t(length) >= Room(kRx)) {
    Report(Slot::ReportIOStatus, link_layer::kReceiveDropped);
    return 0;
  }
  CopyIn(kRx, uint32_t(length), frame);
  PushFrameEnd(kRx);
  ClearAndReport(kLlReadStarved, link_layer::kReceiveAvailable);
  return length;
}

int32_t LinkLayerTxFrameHandler(int32_t maxLength, uint8_t* buffer) {
  if (FramesQueued(kTx) == 0) return 0;
  uint32_t length = OldestFrameLength(kTx);
  uint32_t kept = maxLength <= 0 ? 0 : uint32_t(maxLength);
  if (length > kept) {
    Report(Slot::ReportFramingStatus, link_layer::kFrameTooLong);
  } else {
    kept = length;
  }
  CopyOut(kTx, length, kept, buffer);
  PopFrame(kTx);
  if (FramesQueued(kTx) == 0) Report(Slot::ReportIOStatus, link_layer::kTransmitEmpty);
  ClearAndReport(kLlWriteBlocked, link_layer::kTransmitRoom);
  return int32_t(length);
}

void ReportIOStatus(int32_t value) {
  ReportStatusTo(SlotWord(Slot::LinkLayerStatusHandler), softmodem_status::kQueueEvent, uint32_t(value));
}

void ReportFramingStatus(int32_t value) {
  ReportStatusTo(SlotWord(Slot::LinkLayerStatusHandler), softmodem_status::kFramingEvent, uint32_t(value));
}
