// LAPM's control side: start-up, the status snooper, the client's commands,
// the exceptions (commands awaiting their answer) and the link's set-up and
// release with the frame buffers they lay out.
#include "softmodem/src/LinkLayer/LAPM/LapmCalls.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using namespace softmodem_block;
using namespace lapm;
using namespace lapm_call;

namespace {
using V42bisInitRoutine = int32_t(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
using FramerInit = int32_t(uint32_t setup, uint32_t rx, uint32_t tx);

constexpr uint32_t kHdlcSetup = 0x7F;  // 63 flags before the first frame, one after each
// Indexed by setup bits 6-7 in LapmInit: a setup with 0x80 set and 0x40 clear picks entry 2, which
// is 8.
constexpr uint32_t kN400[4] = {0, 4, 8, 20};
constexpr uint32_t kCommandBreak = 14, kCommandTest = 15, kCommandDisconnect = 16;

// FramerHDLCInit puts the receiver back to hunting for a flag and empties the staged transmit
// bytes, so calling this on a running link loses whatever is in progress.
void StartHDLC() {
  CallSlot<FramerInit>(Slot::FramerHDLCInit, kHdlcSetup, SlotWord(Slot::LapmRcvFrameHandler),
                       SlotWord(Slot::LapmXmtFrameHandler));
}

// Frame buffers of one direction onto its free list: count of them, each
// holding a frame of the size given.
uint32_t LayBuffers(uint32_t at, uint32_t count, uint32_t frameBytes, uint32_t freeList) {
  // The header is set before Put, which writes only the next link. The offset returned is the
  // first byte behind the last buffer, where the following area begins.
  for (uint32_t i = 0; i < count; ++i) {
    SetHalf(at + kBufLength, 0);
    SetByte(at + kBufResend, 0);
    Put(at, freeList);
    at += kBufHeader + frameBytes;
  }
  return at;
}
}  // namespace

uint32_t TicksPerByte(uint32_t rateBit) {
  struct Rate {
    uint32_t bit, ticks;
  };
  static constexpr Rate kRates[] = {{0x2, 196608}, {0x4, 49152}, {0x8, 24576},  {0x10, 12288},
                                    {0x20, 6144},  {0x40, 3072}, {0x80, 2048},  {0x100, 1536},
                                    {0x200, 1228}, {0x400, 1024}, {0x800, 877}, {0x1000, 768}};
  // The match is exact: no bit, an unknown bit or two bits together give the default of 1024, four
  // samples a byte.
  for (const Rate& r : kRates)
    if (r.bit == rateBit) return r.ticks;
  return kDefaultTicks;
}

int32_t LapmInit(uint32_t setup, uint32_t rxDataHandler, uint32_t txDataHandler) {
  SetWord(kLapmRxTicks, kDefaultTicks);
  SetWord(kLapmTxTicks, kDefaultTicks);
  // 4000 samples in units of 1/256, the same scale LapmStatusSnooper uses when a measured value
  // replaces it.
  SetWord(kLapmRoundTrip, 4000 * 256);
  SetWord(kLapmSetup, setup);
  SetWord(kLapmRxDataHandler, rxDataHandler);
  SetWord(kLapmTxDataHandler, txDataHandler);
  SetByte(kLapmRxActive, 0);
  SetByte(kLapmTxActive, 0);
  bool answering = (setup & kSetupAnswering) != 0;
  SetByte(kLapmAnswering, answering ? 1 : 0);
  // The two ends hold mirrored addresses: the answerer expects commands with 0x03 and sends its
  // own with 0x01, the originator the reverse. IsCommand tells commands from responses by this.
  SetByte(kLapmPeerCommandAddress, uint8_t(answering ? kOriginatorCommand : kAnswererCommand));
  SetByte(kLapmOwnCommandAddress, uint8_t(answering ? kAnswererCommand : kOriginatorCommand));
  SetHalf(kLapmN400, uint16_t(kN400[(setup >> 6) & 3]));
  SetHalf(kLapmXidLength, 0);
  SetHalf(kLapmXidResponseLength, 0);
  SetHalf(kLapmTestLength, 0);
  SetHalf(kLapmTestResponseLength, 0);
  SetHalf(kLapmBreakLength, 0);
  SetByte(kLapmBreakTxToggle, 0);
  SetByte(kLapmBreakRxToggle, 0);
  SetByte(kLapmBreakPending, 0);
  CallSlot<V42bisInitRoutine>(Slot::V42bisInit, 0u, 512u, 6u, rxDataHandler, txDataHandler,
                              SlotWord(Slot::LinkLayerStatusHandler));
  Void(Slot::LapmTimersClear);
  StartHDLC();
  // Tells LapmStart that the HDLC framer is already set up, so it does not initialise it a second
  // time.
  SetByte(kLapmRxHDLC, 1);
  SetByte(kLapmDetecting, 0);
  SetDisconnected();
  // With detection, LapmStart is left for later and T400 bounds the wait; without it the link
  // starts at once.
  if (setup & kSetupDetect) {
    SetByte(kLapmDetecting, 1);
    StartTimer(kT400);
    CallSlot<void(uint32_t, uint32_t)>(Slot::LapmDetectorStart, answering ? 1u : 0u,
                                       SlotWord(Slot::DetectorStatusHandler));
  } else {
    Void(Slot::LapmStart);
  }
  return 1;
}

void LapmMain(uint32_t n) {
  // Until both directions carry data no time is passed on to LapmTimers, so waiting for the modem
  // does not use up timeouts.
  if (Byte(kLapmRxActive) != 0 && Byte(kLapmTxActive) != 0) Bit(Slot::LapmTimers, n);
}

void LapmStatusSnooper(const uint8_t* record) {
  using namespace softmodem_status;
  int32_t code = int32_t(softmodem_record::Word(record, 0));
  uint32_t first = softmodem_record::Word(record, 1);
  if (code == kReceiveRate) SetWord(kLapmRxTicks, CallSlot<uint32_t(uint32_t)>(Slot::TicksPerByte, first));
  if (code == kTransmitRate) SetWord(kLapmTxTicks, CallSlot<uint32_t(uint32_t)>(Slot::TicksPerByte, first));
  if (code == kReceiverInData) SetByte(kLapmRxActive, 1);
  if (code == kTransmitterInData) SetByte(kLapmTxActive, 1);
  // Any of these codes takes both directions out of data, which holds LapmTimers until both have
  // reported data again.
  if (code == kClearDown || code == 35 || (code >= 38 && code <= 41)) {
    SetByte(kLapmRxActive, 0);
    SetByte(kLapmTxActive, 0);
  }
  // The 4000 is added to the measured value before scaling: a reported 800 is stored as 4800 * 256
  // = 1228800.
  if (code == 65 && first == 1) SetWord(kLapmRoundTrip, (softmodem_record::Word(record, 2) + 4000) * 256);
}

int32_t LapmCommandHandler(const uint8_t* record) {
  uint32_t code = softmodem_record::Word(record, 0);
  // Only the break passes its routine's answer back. TEST and disconnect answer 1 once called,
  // whatever their routine returned; a TEST result is reported as an event instead.
  if (code == kCommandBreak)
    return CallSlot<int32_t(uint32_t, uint32_t)>(Slot::LapmSendBRK, softmodem_record::Word(record, 1),
                                                 softmodem_record::Word(record, 2));
  if (code == kCommandTest) {
    // The data's address takes two words on every host: high, then low.
    uint64_t address = (uint64_t(softmodem_record::Word(record, 2)) << 32) | softmodem_record::Word(record, 3);
    // No data to read: the request fails as a command nobody handles.
    if (address == 0 && softmodem_record::Word(record, 1) != 0) return 0;
    CallSlot<int32_t(uint32_t, const uint8_t*)>(Slot::LapmSendTEST, softmodem_record::Word(record, 1),
                                                reinterpret_cast<const uint8_t*>(uintptr_t(address)));
    return 1;
  }
  if (code == kCommandDisconnect) {
    CallSlot<int32_t()>(Slot::LapmSendDISC);
    return 1;
  }
  return 0;
}

void LapmStart() {
  // Initialising a framer that already runs would throw away its state, so it happens only when
  // the flag is clear.
  if (Byte(kLapmRxHDLC) == 0) StartHDLC();
  SetByte(kLapmRxHDLC, 1);
  SetWord(kLlFramerRx, SlotWord(Slot::FramerHDLCRx));
  SetWord(kLlFramerTx, SlotWord(Slot::FramerHDLCTx));
  SetByte(kLapmDetecting, 0);
  StopTimer(kT400);
  // This zeroes the exception, command and response masks, so it must come before the XID and
  // SABME requests or the bits they set would be lost.
  SetDisconnected();
  // Only the originator opens the link; the answerer sends neither request here.
  if (Byte(kLapmAnswering) == 0) {
    Void(Slot::LapmSendXID);
    Void(Slot::LapmSendSABME);
  }
}

// Clears sequence numbers, marks, busy and reject state. Exceptions other than frame reject and
// poll survive, so a pending DISC or TEST outlives the reset.
void LapmResetVars() {
  for (uint32_t f : {kLapmVS, kLapmVA, kLapmVR, kLapmMarkA, kLapmMarkH, kLapmMarkB, kLapmMarkG, kLapmOwnBusy,
                     kLapmRemoteBusy, kLapmFToSend, kLapmRejRequested, kLapmRejCondition, kLapmReRequestAllowed,
                     kLapmReRequestMade, kLapmBreakPending})
    SetByte(f, 0);
  SetHalf(kLapmCarryCount, 0);
  SetHalf(kLapmCarryStart, 0);
  // A reset link ends the frame-reject condition and any poll.
  SetHalf(kLapmExceptions, uint16_t(Exceptions() & ~(kFrameReject | kPoll)));
  SetHalf(kLapmCommandsToSend, uint16_t(Half(kLapmCommandsToSend) & ~(kFrameReject | kPoll)));
  StopTimer(kTSrej);
  StopTimer(kTDelivery);
}

// Lays the pool out afresh from the negotiated sizes: transmit buffers, receive buffers, then the
// carry area. Buffers handed out earlier become invalid, so no caller may keep an offset across
// this call.
int32_t LapmInitQueues() {
  uint32_t n1t = NegotiatedHalf(kParamN401Tx), n1r = NegotiatedHalf(kParamN401Rx);
  uint32_t kt = Negotiated(kParamKTx), kr = Negotiated(kParamKRx);
  // The lists are emptied before the size check, so a refusal leaves them all empty rather than
  // pointing into an old layout. Offset 0 means no item.
  for (uint32_t list : {kLapmTxFree, kLapmTxSent, kLapmRxFree, kLapmRxList}) SetHalf(list, 0);
  SetHalf(kLapmCarry, 0);
  // Must never come out below what LayBuffers uses, kBufHeader + 3 + N401 a buffer, plus n1r for
  // the carry. With 128 bytes and 15 frames each way it is 147 * 15 * 2 + 128 = 4538. A demand
  // equal to the pool is refused too.
  uint32_t demand = (n1t + 19) * kt + (n1r + 19) * kr + n1r;
  if (demand >= kLapmPoolBytes) {
    CallSlot<void(uint32_t)>(Slot::LapmReportError, kErrorBuffers);
    return 0;
  }
  uint32_t at = LayBuffers(kLapmPool, kt, n1t + 3, kLapmTxFree);
  at = LayBuffers(at, kr, n1r + 3, kLapmRxFree);
  SetHalf(kLapmCarry, uint16_t(at));
  return 1;
}

// Lists are singly linked through the buffers' headers; an item joins at
// the end.
uint32_t LapmGetFromQueue(uint32_t queue) {
  // An empty list gives 0, which callers must check. The item keeps its old link until
  // LapmPutToQueue clears it.
  uint32_t item = Half(queue);
  if (item != 0) SetHalf(queue, Half(item + kBufNext));
  return item;
}

void LapmPutToQueue(uint32_t item, uint32_t queue) {
  // A stale link would pull the old list's items along. The item must not be on a list already:
  // putting it on its own list again would link it to itself, and the walk below would never end.
  SetHalf(item + kBufNext, 0);
  // The head and the next links are both 16-bit offsets, so the walk treats an empty list like any
  // other.
  uint32_t at = queue;
  while (Half(at) != 0) at = Half(at) + kBufNext;
  SetHalf(at, uint16_t(item));
}

void LapmSetException(uint32_t b) {
  // The highest bit set is the exception being timed. A higher one takes over the timer with a
  // fresh retry count: kDISC (0x1000) over kTEST (0x400). A lower or repeated one only joins the
  // masks, so repeating a command does not reset its retries.
  if (b > Highest(Exceptions())) {
    SetHalf(kLapmRetryCount, 0);
    Void(Slot::LapmStartExceptionTimer);
    StopTimer(kT403);
  }
  SetHalf(kLapmExceptions, uint16_t(Exceptions() | b));
  SetHalf(kLapmCommandsToSend, uint16_t(Half(kLapmCommandsToSend) | b));
}

void LapmClearException(uint32_t b) {
  SetHalf(kLapmExceptions, uint16_t(Exceptions() & ~b));
  SetHalf(kLapmCommandsToSend, uint16_t(Half(kLapmCommandsToSend) & ~b));
  // A higher exception still pending keeps its timer and retry count. Otherwise the next one down
  // starts afresh: clearing kSABME with kTEST left gives kTEST a full set of retries.
  if (Highest(Exceptions()) >= b) return;
  if (Exceptions() != 0) {
    SetHalf(kLapmRetryCount, 0);
    Void(Slot::LapmStartExceptionTimer);
    StopTimer(kT403);
  } else {
    // With no exception left, the ordinary link timers take over again.
    RestartTimers();
  }
}

void LapmSetConnected() {
  Void(Slot::LapmResetVars);
  // If the buffers do not fit, the link is released with DISC instead: kLapmConnected is not set
  // and no connect is reported, only the buffer error from LapmInitQueues.
  if (CallSlot<int32_t()>(Slot::LapmInitQueues) == 0) {
    SetException(kDISC);
    return;
  }
  StopTimer(kT401);
  StopTimer(kT402);
  StartTimer(kT403);
  // Set before the report, so a client that acts on the connect event finds the link up.
  SetByte(kLapmConnected, 1);
  Void(Slot::LapmReportConnect);
}

// Reports nothing to the client; a caller that needs the event must send it through
// LapmReportDisconnect.
void LapmSetDisconnected() {
  Void(Slot::LapmResetVars);
  // Runs before LapmInitQueues, which sizes the buffers from the parameters in force at that
  // moment.
  Void(Slot::LapmXIDConfigure);
  CallSlot<int32_t()>(Slot::LapmInitQueues);
  SetHalf(kLapmExceptions, 0);
  SetHalf(kLapmCommandsToSend, 0);
  SetHalf(kLapmResponsesToSend, 0);
  StopTimer(kT401);
  StopTimer(kT403);
  SetByte(kLapmConnected, 0);
}

// What is in transit goes: the stored received frames and the sent frames
// awaiting acknowledgement; both sides count from 0 again, as the peer does
// on the same break.
void LapmDiscardData() {
  Void(Slot::LapmDiscardRxData);
  Void(Slot::LapmDiscardTxData);
  SetHalf(kLapmCarryCount, 0);
  // Unlike LapmResetVars, this loop leaves the busy flags alone, and the exceptions stay pending,
  // since the link itself stays up.
  for (uint32_t f : {kLapmVS, kLapmVA, kLapmVR, kLapmMarkA, kLapmMarkH, kLapmMarkB, kLapmMarkG, kLapmRejCondition,
                     kLapmRejRequested})
    SetByte(f, 0);
}

// Frames sent but not yet acknowledged. The mask handles the wrap: V(S) 3 and V(A) 125 give 6.
uint32_t LapmGetAckPending() { return Mod128(Byte(kLapmVS) - Byte(kLapmVA)); }

// Reports go straight to the layer above the link layer.
namespace {
void Report(int32_t code, uint32_t first, uint32_t second = 0) {
  ReportStatusTo(Word(kLlStatusHandler), code, first, second);
}
}  // namespace

// Link events share one status code, with the event first and its detail second:
// LapmReportError(kErrorBuffers) sends 69, 6, 1.
void LapmReportConnect() { Report(kStatusEvent, kEventConnected); }
void LapmReportDisconnect(uint32_t reason) { Report(kStatusEvent, kEventDisconnected, reason); }
void LapmReportError(uint32_t e) { Report(kStatusEvent, kEventError, e); }
void LapmReportTestResult(uint32_t r) { Report(kStatusEvent, kEventTestResult, r); }
void LapmReportParameter(uint32_t code, uint32_t value) { Report(kStatusParameter, code, value); }
void LapmReportBreak(uint32_t type, uint32_t length) { Report(kStatusBreak, type, length); }
