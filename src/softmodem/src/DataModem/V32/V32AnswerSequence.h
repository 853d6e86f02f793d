// The answering modem's start-up: AC until the caller's AA turns into CC,
// the round trip measured from the reversal, the answerer's S, S-bar and
// training on which it trains its echo cancellers, then the caller's
// training, the rate words R1 to R3 and E, and B1 into data mode.
#pragma once

void V32AnsTxInitState();
void V32AnsRxWaitPeriodicalState();
void V32AnsRxNoCarrierState();
void V32AnsRxWaitPhaseReversalState();
void V32AnsRxWaitRTDelayState();
void V32AnsRxWaitEndCCState();
void V32AnsTxStartGapState();
void V32AnsTxSendGapState();
void V32AnsTxSendFirstSState();
void V32AnsTxSendFirstSbarState();
void V32AnsTxSendFirst2PointsTRNState();
void V32AnsTxSendFirst4PointsTRNStatePart1();
void V32AnsTxSendFirst4PointsTRNStatePart2();
void V32AnsTxSendFirst4PointsTRNStatePart3();
void V32AnsTxSendR1State();
void V32AnsRxWaitSState();
void V32AnsRxWaitSbarState();
void V32AnsRxWaitTRNState();
void V32AnsRxTrain2PointsTRNState();
void V32AnsRxTrain4PointsTRNState();
void V32AnsRxWaitR2State();
void V32AnsTxStartSecondSState();
void V32AnsTxSendSecondSState();
void V32AnsTxSendSecondSbarState();
void V32AnsTxSendSecond2PointsTRNState();
void V32AnsTxSendSecond4PointsTRNStatePart1();
void V32AnsTxSendSecond4PointsTRNStatePart2();
void V32AnsRxWaitEState();
void V32AnsRxEnableUpdateState();
void V32AnsTxSendEState();
void V32AnsTxStartB1State();
void V32AnsTxSendB1State();
