// LAPM error correction, link-layer type 4: HDLC frames numbered modulo 128
// over the HDLC framer, an optional detection phase before it, parameters
// agreed by XID and V.42bis compression on top. All of its state lives in
// the block (kLapm...); handlers are routine words. Everything here runs on
// the line side, except the client's break, TEST and disconnect requests,
// which only fill a protocol frame and set an exception bit.
#pragma once

#include <cstdint>

namespace lapm {
// Status codes and their sub-codes.
inline constexpr int32_t kStatusBreak = 68;
inline constexpr int32_t kStatusEvent = 69;
inline constexpr int32_t kStatusParameter = 70;
inline constexpr uint32_t kEventDisconnected = 0, kEventConnected = 1, kEventDetectionDone = 2,
                          kEventLapmOffered = 3, kEventNoLapm = 4, kEventNoPattern = 5, kEventError = 6,
                          kEventTestResult = 7;
inline constexpr uint32_t kReasonPeerDisc = 0, kReasonOwnDisc = 1, kReasonRefused = 2, kReasonReset = 3,
                          kReasonRetryLimit = 6;
inline constexpr uint32_t kErrorBuffers = 1, kErrorFrameReject = 3;
inline constexpr uint32_t kTestPassed = 0, kTestNotConnected = 1, kTestOutstanding = 2, kTestNotNegotiated = 3,
                          kTestMismatch = 4;
// Setup word.
inline constexpr uint32_t kSetupAnswering = 0x1, kSetupSrej = 0x2, kSetupDetect = 0x4, kSetupEndlessAdp = 0x8;
// Exception and response bits.
inline constexpr uint32_t kXID = 0x4000, kSABME = 0x2000, kDISC = 0x1000, kBreak = 0x800, kTEST = 0x400,
                          kPoll = 0x200, kDM = 0x80, kUA = 0x40, kFrameReject = 0x20;
// Timer slots.
inline constexpr uint32_t kT400 = 0, kT401 = 1, kT402 = 2, kT403 = 3, kTSrej = 4, kTDelivery = 5;
// Control octets (U frames without P/F) and the P/F bit.
inline constexpr uint8_t kSABMEControl = 0x6F, kDISCControl = 0x43, kUIControl = 0x03, kXIDControl = 0xAF,
                         kTESTControl = 0xE3, kUAControl = 0x63, kDMControl = 0x0F, kFRMRControl = 0x87,
                         kPF = 0x10;
inline constexpr uint8_t kRR = 0x01, kRNR = 0x05, kREJ = 0x09, kSREJ = 0x0D;
// Frame-reject reasons.
inline constexpr uint8_t kRejectW = 0x01, kRejectX = 0x02, kRejectY = 0x04, kRejectZ = 0x08;
inline constexpr uint32_t kOriginatorCommand = 0x03, kAnswererCommand = 0x01;
inline constexpr uint32_t kDefaultN401 = 128, kDefaultK = 15;
inline constexpr uint32_t kDefaultTicks = 1024;
}  // namespace lapm

using LapmDataHandler = int32_t(int32_t count, uint8_t* bytes);

// Control.
int32_t LapmInit(uint32_t setup, uint32_t rxDataHandler, uint32_t txDataHandler);
void LapmMain(uint32_t n);
void LapmStatusSnooper(const uint8_t* record);
int32_t LapmCommandHandler(const uint8_t* record);
void LapmStart();
void LapmSetConnected();
void LapmSetDisconnected();
void LapmResetVars();
int32_t LapmInitQueues();
uint32_t LapmGetFromQueue(uint32_t queue);
void LapmPutToQueue(uint32_t item, uint32_t queue);
void LapmSetException(uint32_t bit);
void LapmClearException(uint32_t bit);
void LapmDiscardData();
uint32_t LapmGetAckPending();
// The byte time of a data-rate bit, 1/256 sample.
uint32_t TicksPerByte(uint32_t rateBit);

// Timers.
void LapmTimersClear();
void LapmTimers(uint32_t n);
void LapmStartTimer(uint32_t slot);
void LapmStartExceptionTimer();
void LapmRestartTimers();
void LapmT400Expired();
void LapmT401Expired();
void LapmT402Expired();
void LapmTSREJExpired();

// Detection.
void LapmDetectorStart(uint32_t answering, uint32_t statusHandler);
void LapmDetectorFinish(uint32_t code);
int32_t LapmODPGenerator(int32_t n, uint8_t* bytes);
int32_t LapmADPGenerator(int32_t n, uint8_t* bytes);
int32_t LapmDPGenerator(int32_t n, uint8_t* bytes, const uint8_t* pattern);
int32_t IdleGenerator(int32_t n, uint8_t* bytes);
int32_t LapmODPDetector(int32_t count, uint8_t* chars);
int32_t LapmADPDetector(int32_t count, uint8_t* chars);
void DetectorStatusHandler(const uint8_t* record);

// XID.
void LapmSendXID();
void LapmProcessXID(int32_t length, const uint8_t* frame);
// Writes the XID frame of a parameter set with the address; its length.
uint32_t EncodeXID(uint32_t set, uint32_t address, uint8_t* frame);
int32_t DecodeXID(int32_t length, const uint8_t* frame);
void ChooseXIDParameters();
uint32_t ChooseMinXIDParameter(uint32_t a, uint32_t b);
void LapmXIDConfigure();
void LapmReportAllParametrs();

// Reports.
void LapmReportConnect();
void LapmReportDisconnect(uint32_t reason);
void LapmReportError(uint32_t error);
void LapmReportTestResult(uint32_t result);
void LapmReportParameter(uint32_t code, uint32_t value);
void LapmReportBreak(uint32_t type, uint32_t length);

// Frames received.
int32_t LapmRcvFrameHandler(int32_t length, uint8_t* frame);
void LapmRx(int32_t length, const uint8_t* frame);
void LapmProcessFrameReject(int32_t length, const uint8_t* frame, uint32_t reasons);
void LapmProcessIFRM(int32_t length, const uint8_t* frame);
void LapmProcessRR(int32_t length, const uint8_t* frame);
void LapmProcessRNR(int32_t length, const uint8_t* frame);
void LapmProcessREJ(int32_t length, const uint8_t* frame);
void LapmProcessSREJ(int32_t length, const uint8_t* frame);
void ProcessSupervisoryFrame(int32_t length, const uint8_t* frame);
// 1 when V(A) advanced, 0 when not, -1 for an N(R) out of range (rejected).
int32_t ProcessACK(int32_t length, const uint8_t* frame);
void ProcessCMDPoll(const uint8_t* frame);
void ProcessRSPPoll(const uint8_t* frame);
void LapmProcessSABME(int32_t length, const uint8_t* frame);
void LapmProcessDM(int32_t length, const uint8_t* frame);
void LapmProcessUI(int32_t length, const uint8_t* frame);
void LapmProcessDISC(int32_t length, const uint8_t* frame);
void LapmProcessUA(int32_t length, const uint8_t* frame);
void LapmProcessFRMR(int32_t length, const uint8_t* frame);
void LapmProcessTEST(int32_t length, const uint8_t* frame);
int32_t VerifyUSize(int32_t length, const uint8_t* frame);
int32_t VerifyUCmd(int32_t length, const uint8_t* frame);
int32_t VerifyURsp(int32_t length, const uint8_t* frame);

// Delivery.
void LapmDeliverData();
void LapmDiscardRxData();
void LapmSetOwnBusy();
void LapmSetOwnClear();
void LapmReSend();

// Transmission.
int32_t LapmXmtFrameHandler(int32_t maxLength, uint8_t* buffer);
int32_t LapmTxExceptionFrame(int32_t maxLength, uint8_t* buffer);
int32_t LapmTxSREJFrame(int32_t maxLength, uint8_t* buffer);
int32_t LapmTxDataFrame(int32_t maxLength, uint8_t* buffer);
void LapmDiscardTxData();
// Copies length bytes of the block at offset into the destination.
void LapmCopyBuffer(uint32_t offset, uint32_t length, uint8_t* destination);

// The client's requests.
int32_t LapmSendBRK(uint32_t type, uint32_t length);
int32_t LapmSendTEST(uint32_t length, const uint8_t* data);
int32_t LapmSendDISC();
void LapmSendSABME();
void LapmSendFRMR();
