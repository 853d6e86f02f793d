// The V.32 pump in data mode: carrier supervision, the periodic refinement
// of the own rate word, fall back and fall forward after their hold-offs,
// and the rate renegotiation either modem starts (preamble, R, E, B1) on
// the receive and the transmit side.
#pragma once

void V32DataModeRxState();
void V32DataModeRxNoCarrierState();
void V32DataModeRxFallBackState();
void V32DataModeRxFallForwardState();
void V32DataModeRxCheckRemotePreambleState();
void V32DataModeRxCheckRState();
void V32DataModeRxWaitRemotePreambleState();
void V32DataModeRxWaitRState();
void V32DataModeRxWaitEState();
void V32DataModeRxEnableUpdateState();
void V32DataModeRxWaitB1State();
void V32DataModeTxStartPreambleState();
void V32DataModeTxSendPreambleState();
void V32DataModeTxStartRState();
void V32DataModeTxSendRState();
void V32DataModeTxStartB1State();
void V32DataModeTxSendB1State();
