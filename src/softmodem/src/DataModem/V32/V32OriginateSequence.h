// The calling modem's start-up: AA until the answerer's AC, CC, the round
// trip from the answerer's second reversal, the answerer's S, S-bar and
// training, R1, then the caller's S, S-bar and training on which it trains
// its echo cancellers, R2, the answerer's second training with R3, E and
// B1 into data mode.
#pragma once

void V32OrgRxInitState();
void V32OrgRxNoCarrierState();
void V32OrgRxWaitPhaseReversalState();
void V32OrgRxWaitSecondPhaseReversalState();
void V32OrgRxWaitRTDelayState();
void V32OrgRxWaitEndACState();
void V32OrgRxWaitFirstSState();
void V32OrgRxConfirmFirstSState();
void V32OrgRxWaitFirstSbarState();
void V32OrgRxWaitFirstTRNState();
void V32OrgRxTrainFirst2PointsTRNState();
void V32OrgRxTrainFirst4PointsTRNState();
void V32OrgRxWaitR1State();
void V32OrgTxStartSState();
void V32OrgTxSendSState();
void V32OrgTxSendSbarState();
void V32OrgTxSend2PointsTRNState();
void V32OrgTxSend4PointsTRNStatePart1();
void V32OrgTxSend4PointsTRNStatePart2();
void V32OrgTxSend4PointsTRNStatePart3();
void V32OrgRxWaitSecondRTDelayState();
void V32OrgRxWaitSecondSState();
void V32OrgRxWaitSecondSbarState();
void V32OrgRxWaitTimingState();
void V32OrgRxWaitPhaseJitterState();
void V32OrgRxWaitR3State();
void V32OrgTxSendEState();
void V32OrgTxStartB1State();
void V32OrgRxWaitEState();
void V32OrgRxEnableUpdateState();
void V32OrgRxWaitB1State();
