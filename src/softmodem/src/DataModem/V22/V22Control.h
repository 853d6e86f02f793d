// The V.22/V.22bis pump's entry points and its control: the answering and
// calling handshakes with the V.22 fall-back, rate selection, data-mode
// supervision (carrier loss, noise, tap leakage), the retrain in both
// directions, clear-down and the status reports. The stages run in a fixed
// order each block; the receive state runs once a pass and the transmit
// state once a block, each through one routine word. Counts are symbols.
#pragma once

#include <cstdint>

namespace v22_control {
// Training-progress values.
inline constexpr uint32_t kS1Detected = 0;
inline constexpr uint32_t kSb1DetectedByAnswerer = 2;
inline constexpr uint32_t kGainSet = 15;
inline constexpr uint32_t kTraining2400 = 16;
inline constexpr uint32_t kUsb1Held = 17;
inline constexpr uint32_t kTrained1200 = 18;
inline constexpr uint32_t kTrained2400 = 19;
// Status codes of this pump.
inline constexpr int32_t kError = 32;
inline constexpr int32_t kRetrainByThisModem = 38;
inline constexpr int32_t kRetrainByRemote = 39;
inline constexpr uint32_t kTimeOut = 1;
}  // namespace v22_control

void V22DataPumpInit(uint32_t direction, const uint8_t* capabilities, uint32_t rxDataHandler, uint32_t txDataHandler,
                     uint32_t statusHandler);
void V22DataPumpRcv(uint32_t n, int16_t* samples);
void V22DataPumpXmt(uint32_t n, int16_t* out);
uint32_t V22DataPumpConvertRate(uint32_t code);
void V22DataPumpReportStatus(int32_t code);
void V22DataPumpReportError(uint32_t error);
void V22DataPumpReportTxRate(uint32_t code);
void V22DataPumpReportRxRate(uint32_t code);
void V22DataPumpReportTrainingProgress(uint32_t value);

void V22ControlInit(uint32_t direction, const uint8_t* capabilities);
void V22ControlRcv(uint32_t nSymbols);
uint32_t V22ControlXmtBytesNeeded(uint32_t nSamples);
void V22ControlXmt(uint32_t nSymbols);
void V22ControlSetTxRate(uint32_t code);
void V22ControlSetRxRate(uint32_t code);
void V22ControlEnableFeedbackUpdate();
void V22ControlDisableFeedbackUpdate();
void V22ControlClearDown();
void V22ControlError(uint32_t error);

// Transmit states.
void V22ControlTxAnsInitState();
void V22ControlTxOriginateWithS1State();
void V22ControlTxAnsweringWithS1State();
void V22ControlTxSb1At1200State();
void TxSb1At2400State();
// Answering modem's receive states.
void V22AnsGotoSignalStartDetect();
void V22AnsRxWaitSignalStartState();
void V22AnsRxConfirmSignalState();
void V22AnsRxCheckForSb1Sb0State1();
void V22AnsRxCheckForSb1Sb0State2();
void V22AnsCheckForSb1Sb0();
void V22AnsRxWaitTo270msState();
// Calling modem's receive states.
void V22ControlRxOrgInitState();
void V22OrgRxCheckUsb1State();
void V22OrgRxWaitFor155MsUsb1State();
void V22OrgRxWaitFor456MsUsb1State();
void V22OrgRxWaitForUsb1EndState();
void V22OrgRxConfirmS1State();
// Training, both directions.
void V22ControlRxWaitS1EndState();
void V22ControlRxCalculateBaudTimingState();
void V22RxWaitAgcSettleState();
void V22RxWaitTimingSettleState();
void V22RxWaitForSb1State();
void V22RxWaitFreqOffsetState();
void V22RxStartFeedBackState();
void V22RxWait270MsSb1State();
void V22RxTrainEqAt1200BpsState();
void V22RxWait1200bpsSb1EndState();
void V22RxStartTrainEqAt2400BpsState();
void V22RxTrainEqAt2400BpsState();
void V22RxCheckConvergenceState();
// Data mode and recovery.
void V22RxDataState();
void V22RxNoCarrierState();
void V22RxFallBackState();
void V22RxConfirmRetrainS1State();
void V22RxWaitForRetrainS1State();
void V22RxWaitForRetrainS1EndState();
