// Where everything lives in the soft modem's memory block. The block is
// bytes in the device's order (big-endian); these are byte offsets from its
// start. Areas whose layers come later keep room reserved at fixed places so
// that the offsets of what is built now do not move.
#pragma once

#include <cstdint>

namespace softmodem_block {

inline constexpr uint32_t kBlockSize = 59432;

// The function slot table: one 32-bit routine word per slot.
inline constexpr uint32_t kSlotCount = 1165;
inline constexpr uint32_t kSlotTable = 0;
inline constexpr uint32_t kSlotTableBytes = kSlotCount * 4;

// Main state, one 32-bit word each.
inline constexpr uint32_t kMainState = kSlotTable + kSlotTableBytes;
inline constexpr uint32_t kRcvPower = kMainState + 0;
inline constexpr uint32_t kDcOffset = kMainState + 4;
inline constexpr uint32_t kXmtGain = kMainState + 8;
inline constexpr uint32_t kHybridDelayQ4ms = kMainState + 12;
inline constexpr uint32_t kRcvHandler = kMainState + 16;
inline constexpr uint32_t kXmtHandler = kMainState + 20;
inline constexpr uint32_t kAuxTxDataHandler = kMainState + 24;
inline constexpr uint32_t kAuxRxDataHandler = kMainState + 28;
inline constexpr uint32_t kTimerHandler = kMainState + 32;
inline constexpr uint32_t kLinkLayerCommandHandler = kMainState + 36;
inline constexpr uint32_t kDataPumpCommandHandler = kMainState + 40;
inline constexpr uint32_t kStatusHandler = kMainState + 44;
inline constexpr uint32_t kEyeHandler = kMainState + 48;
inline constexpr uint32_t kLogHandler = kMainState + 52;
inline constexpr uint32_t kMainStateEnd = kMainState + 56;

// The shared signal-processing area (automoder with a high-speed pump, a
// fax pump, call progress or caller ID): whatever lies between the main
// state and V.42bis (kV42bis, below the data modem).
inline constexpr uint32_t kSignalArea = kMainStateEnd;

// The automoder's part of the signal-processing area, then the V.22 pump's.
inline constexpr uint32_t kAutomoder = kSignalArea;
inline constexpr uint32_t kAutomoderBytes = 1024;
inline constexpr uint32_t kV22Pump = kAutomoder + kAutomoderBytes;
inline constexpr uint32_t kV22PumpBytes = 4096;

// The automoder's fields.
inline constexpr uint32_t kAmCount = kAutomoder + 0;
inline constexpr uint32_t kAmDirection = kAutomoder + 4;
inline constexpr uint32_t kAmModulations = kAutomoder + 8;
inline constexpr uint32_t kAmState = kAutomoder + 12;  // routine word, 0 none
inline constexpr uint32_t kAmAnsToneLength = kAutomoder + 16;
inline constexpr uint32_t kAmPower = kAutomoder + 20;
inline constexpr uint32_t kAmBandPowers = kAutomoder + 24;  // nine words
inline constexpr uint32_t kAmAnsTone = kAutomoder + 64;     // one byte each
inline constexpr uint32_t kAmV21 = kAutomoder + 65;
inline constexpr uint32_t kAmV22 = kAutomoder + 66;
inline constexpr uint32_t kAmV23 = kAutomoder + 67;
inline constexpr uint32_t kAmV32 = kAutomoder + 68;
inline constexpr uint32_t kAmSupressorSet = kAutomoder + 72;      // one byte
inline constexpr uint32_t kAmSupressorLine = kAutomoder + 80;     // 80 halves
inline constexpr uint32_t kAmDetectorLine = kAutomoder + 240;     // 80 halves
inline constexpr uint32_t kAutomoderEnd = kAutomoder + 400;
inline constexpr uint32_t kV22PumpEnd = kV22Pump + kV22PumpBytes;

// The V.22 transmitter: data stage, encoder and modulator.
inline constexpr uint32_t kV22Tx = kV22Pump;
inline constexpr uint32_t kV22TxDataHandler = kV22Tx + 0;
inline constexpr uint32_t kV22TxDataIdle = kV22Tx + 4;        // one byte
inline constexpr uint32_t kV22TxBuffer = kV22Tx + 6;          // two bytes
inline constexpr uint32_t kV22ScramblerState = kV22Tx + 8;
inline constexpr uint32_t kV22TxOnesRunBytes = kV22Tx + 12;   // one byte
inline constexpr uint32_t kV22TxLastLineByte = kV22Tx + 13;   // one byte
inline constexpr uint32_t kV22TxLastInvertMask = kV22Tx + 14; // one byte
inline constexpr uint32_t kV22TxQuadrant = kV22Tx + 15;       // one byte
inline constexpr uint32_t kV22TxBitsPerSymbol = kV22Tx + 16;  // one byte
inline constexpr uint32_t kV22TxScrambling = kV22Tx + 20;     // routine word
inline constexpr uint32_t kV22TxMapping = kV22Tx + 24;        // routine word
inline constexpr uint32_t kV22TxDelayLine = kV22Tx + 32;      // 8 complex halves
inline constexpr uint32_t kV22TxShaping = kV22Tx + 64;        // routine word
inline constexpr uint32_t kV22GuardPhasor = kV22Tx + 68;      // complex halves
inline constexpr uint32_t kV22GuardStep = kV22Tx + 72;        // complex halves
inline constexpr uint32_t kV22GuardAmplitude = kV22Tx + 76;   // half
inline constexpr uint32_t kV22GuardOn = kV22Tx + 78;          // one byte
inline constexpr uint32_t kV22TxSilent = kV22Tx + 79;         // one byte
inline constexpr uint32_t kV22TxEnd = kV22Tx + 128;

// The V.22 decoder and the receive data stage.
inline constexpr uint32_t kV22Decoder = kV22TxEnd;
inline constexpr uint32_t kV22RxBitsPerSymbol = kV22Decoder + 0;  // one byte
inline constexpr uint32_t kV22RxQuadrant = kV22Decoder + 1;       // one byte
inline constexpr uint32_t kV22RxLastAngle = kV22Decoder + 2;      // half
inline constexpr uint32_t kV22RxSlicing = kV22Decoder + 4;        // routine word
inline constexpr uint32_t kV22RxPostProcessing = kV22Decoder + 8; // routine word, 0 none
inline constexpr uint32_t kV22DescramblerState = kV22Decoder + 12;
inline constexpr uint32_t kV22RxOnesRunBytes = kV22Decoder + 16;  // three bytes
inline constexpr uint32_t kV22RxDataHandler = kV22Decoder + 32;
inline constexpr uint32_t kV22RxDataIdle = kV22Decoder + 36;      // one byte
inline constexpr uint32_t kV22RxBuffer = kV22Decoder + 38;        // two bytes
inline constexpr uint32_t kV22DecoderEnd = kV22Decoder + 64;

// The pump's control: states, counts, capabilities and the per-pass flags
// the receiver's stages raise.
inline constexpr uint32_t kV22Control = kV22DecoderEnd;
inline constexpr uint32_t kV22RxState = kV22Control + 0;  // routine word
inline constexpr uint32_t kV22TxState = kV22Control + 4;  // routine word
inline constexpr uint32_t kV22RxSymbolCount = kV22Control + 8;
inline constexpr uint32_t kV22TxSymbolCount = kV22Control + 12;
inline constexpr uint32_t kV22TxSb1At1200End = kV22Control + 16;
inline constexpr uint32_t kV22RxTrain1200End = kV22Control + 20;
inline constexpr uint32_t kV22RunCount = kV22Control + 24;
inline constexpr uint32_t kV22DataGuardCount = kV22Control + 28;
inline constexpr uint32_t kV22AnswerThreshold = kV22Control + 32;
inline constexpr uint32_t kV22Answering = kV22Control + 36;
inline constexpr uint32_t kV22RxRate = kV22Control + 40;
inline constexpr uint32_t kV22TxRate = kV22Control + 44;
inline constexpr uint32_t kV22BitsPerSymbol = kV22Control + 48;
inline constexpr uint32_t kV22Mode2400 = kV22Control + 52;       // one byte each from here
inline constexpr uint32_t kV22CarrierOn = kV22Control + 53;
inline constexpr uint32_t kV22S1Seen = kV22Control + 54;
inline constexpr uint32_t kV22Usb1Seen = kV22Control + 55;
inline constexpr uint32_t kV22Sb1Seen = kV22Control + 56;
inline constexpr uint32_t kV22Noisy = kV22Control + 57;
inline constexpr uint32_t kV22RetrainAllowed = kV22Control + 58;
inline constexpr uint32_t kV22UseCarrierLoop = kV22Control + 59;
inline constexpr uint32_t kV22UseTimingTracking = kV22Control + 60;
inline constexpr uint32_t kV22Can2400 = kV22Control + 61;
inline constexpr uint32_t kV22Can1200 = kV22Control + 62;
inline constexpr uint32_t kV22StatusHandler = kV22Control + 64;
inline constexpr uint32_t kV22ControlEnd = kV22Control + 128;

// The V.22 receiver's front end: the baseband history and newest block,
// the gain, the carrier detector and the interpolator's timing.
inline constexpr uint32_t kV22FrontEnd = kV22ControlEnd;
inline constexpr uint32_t kV22BasebandEntries = 184;
inline constexpr uint32_t kV22Baseband = kV22FrontEnd + 0;  // 184 complex halves
inline constexpr uint32_t kV22ReadPosition = kV22Baseband + 4 * kV22BasebandEntries;
inline constexpr uint32_t kV22SignalPower = kV22ReadPosition + 4;
inline constexpr uint32_t kV22AgcReference = kV22ReadPosition + 8;
inline constexpr uint32_t kV22AgcGain = kV22ReadPosition + 12;   // half
inline constexpr uint32_t kV22AgcShift = kV22ReadPosition + 14;  // signed half
inline constexpr uint32_t kV22CarrierDetected = kV22ReadPosition + 16;  // one byte each
inline constexpr uint32_t kV22HighChannel = kV22ReadPosition + 17;
inline constexpr uint32_t kV22AgcEnabled = kV22ReadPosition + 18;
inline constexpr uint32_t kV22FastTiming = kV22ReadPosition + 19;
inline constexpr uint32_t kV22TimingPhaseTracking = kV22ReadPosition + 20;
inline constexpr uint32_t kV22TimingOffsetTracking = kV22ReadPosition + 21;
inline constexpr uint32_t kV22OffsetCount = kV22ReadPosition + 22;  // half
inline constexpr uint32_t kV22TimingPhase = kV22ReadPosition + 24;
inline constexpr uint32_t kV22TimingOffset = kV22ReadPosition + 28;
inline constexpr uint32_t kV22TimingVector = kV22ReadPosition + 32;  // two words
inline constexpr uint32_t kV22BandEdgeA = kV22ReadPosition + 40;    // two words
inline constexpr uint32_t kV22BandEdgeB = kV22ReadPosition + 48;    // two words
inline constexpr uint32_t kV22OffsetAccumulator = kV22ReadPosition + 56;
inline constexpr uint32_t kV22FrontEndEnd = kV22ReadPosition + 64;

// The V.22 demodulator: equalizer, carrier loop, noise monitor, the
// initial frequency estimate and the training-pattern detector.
inline constexpr uint32_t kV22Demod = kV22FrontEndEnd;
inline constexpr uint32_t kV22EqDelayLine = kV22Demod + 0;     // 24 complex halves
inline constexpr uint32_t kV22EqCoefficients = kV22Demod + 96;  // 16 complex halves
inline constexpr uint32_t kV22Received = kV22Demod + 160;      // 4 complex halves
inline constexpr uint32_t kV22Ideal = kV22Demod + 176;         // 4 complex halves
inline constexpr uint32_t kV22Error = kV22Demod + 192;         // 4 complex halves
inline constexpr uint32_t kV22PassPhasors = kV22Demod + 208;   // 4 complex halves
inline constexpr uint32_t kV22CarrierPhasor = kV22Demod + 224;  // complex halves
inline constexpr uint32_t kV22EqUpdateShift = kV22Demod + 228;
inline constexpr uint32_t kV22NoisePower = kV22Demod + 232;
inline constexpr uint32_t kV22NoiseThreshold = kV22Demod + 236;
inline constexpr uint32_t kV22NoiseCount = kV22Demod + 240;
inline constexpr uint32_t kV22NoiseOperation = kV22Demod + 244;  // routine word
inline constexpr uint32_t kV22LoopPhaseStep = kV22Demod + 248;
inline constexpr uint32_t kV22LoopFrequency = kV22Demod + 252;
inline constexpr uint32_t kV22Detector = kV22Demod + 256;        // routine word, 0 none
inline constexpr uint32_t kV22EqUpdateEnabled = kV22Demod + 260;  // one byte each
inline constexpr uint32_t kV22LoopFreqUpdate = kV22Demod + 261;
inline constexpr uint32_t kV22LoopPhaseUpdate = kV22Demod + 262;
inline constexpr uint32_t kV22LoopFast = kV22Demod + 263;
inline constexpr uint32_t kV22Estimating = kV22Demod + 264;
inline constexpr uint32_t kV22SumX = kV22Demod + 268;
inline constexpr uint32_t kV22SumY = kV22Demod + 272;
inline constexpr uint32_t kV22SumXX = kV22Demod + 276;
inline constexpr uint32_t kV22SumXY = kV22Demod + 280;
inline constexpr uint32_t kV22SumN = kV22Demod + 284;
inline constexpr uint32_t kV22Unwrap = kV22Demod + 288;
inline constexpr uint32_t kV22LastDifference = kV22Demod + 292;
inline constexpr uint32_t kV22DemodEnd = kV22Demod + 320;

// The V.32 pump, in the same place as the V.22 pump (one of the two runs
// beside the automoder) and reaching no further than V.42bis.
inline constexpr uint32_t kV32Pump = kV22Pump;

// The V.32 control: the pump's links and the rate words.
inline constexpr uint32_t kV32Control = kV32Pump;
inline constexpr uint32_t kV32StatusHandler = kV32Control + 0;  // routine word
// The front end's detector flags for the current block, one byte each.
inline constexpr uint32_t kV32CarrierFlag = kV32Control + 4;
inline constexpr uint32_t kV32ReversalFlag = kV32Control + 5;
inline constexpr uint32_t kV32PowerRiseFlag = kV32Control + 6;
inline constexpr uint32_t kV32PowerDropFlag = kV32Control + 7;
inline constexpr uint32_t kV32PeriodicFlag = kV32Control + 8;
inline constexpr uint32_t kV32ReversalPosition = kV32Control + 12;  // samples to the block end
// The demodulator's requests, one byte each.
inline constexpr uint32_t kV32FallBackRequest = kV32Control + 9;
inline constexpr uint32_t kV32FallForwardRequest = kV32Control + 10;
// The decoder's rate-word detection: the flags (one byte each) and words.
inline constexpr uint32_t kV32RSeen = kV32Control + 16;
inline constexpr uint32_t kV32ESeen = kV32Control + 17;
inline constexpr uint32_t kV32RWord = kV32Control + 20;
inline constexpr uint32_t kV32EWord = kV32Control + 24;
// The control's states, counters, capabilities, rate words and levels.
inline constexpr uint32_t kV32RxState = kV32Control + 28;  // routine word, 0 none
inline constexpr uint32_t kV32TxState = kV32Control + 32;  // routine word, 0 none
inline constexpr uint32_t kV32RxCount = kV32Control + 36;  // symbols
inline constexpr uint32_t kV32TxCount = kV32Control + 40;  // symbols
inline constexpr uint32_t kV32DetectCount = kV32Control + 44;
inline constexpr uint32_t kV32Role = kV32Control + 48;  // one byte each from here: 1 answering
inline constexpr uint32_t kV32BitsPerSymbol = kV32Control + 49;
inline constexpr uint32_t kV32FallBackAllowed = kV32Control + 50;
inline constexpr uint32_t kV32TrellisAllowed = kV32Control + 51;
inline constexpr uint32_t kV32FallForwardAllowed = kV32Control + 52;
inline constexpr uint32_t kV32CarrierTracking = kV32Control + 53;
inline constexpr uint32_t kV32TimingTracking = kV32Control + 54;
inline constexpr uint32_t kV32JitterTracking = kV32Control + 55;
inline constexpr uint32_t kV32PowerRose = kV32Control + 56;
inline constexpr uint32_t kV32OwnR = kV32Control + 60;
inline constexpr uint32_t kV32RemoteR = kV32Control + 64;
inline constexpr uint32_t kV32RenegotiationR = kV32Control + 68;
inline constexpr uint32_t kV32RBase = kV32Control + 72;  // the word the next own R is refined from
inline constexpr uint32_t kV32RoundTrip = kV32Control + 76;  // symbols
inline constexpr uint32_t kV32OwnHighestRate = kV32Control + 80;
inline constexpr uint32_t kV32RemoteHighestRate = kV32Control + 84;
inline constexpr uint32_t kV32CurrentRxRate = kV32Control + 88;
inline constexpr uint32_t kV32CurrentTxRate = kV32Control + 92;
inline constexpr uint32_t kV32PreviousTxRate = kV32Control + 96;
inline constexpr uint32_t kV32FallBackHoldOff = kV32Control + 100;     // blocks
inline constexpr uint32_t kV32FallForwardHoldOff = kV32Control + 104;  // blocks
inline constexpr uint32_t kV32InfoCount = kV32Control + 108;           // transmit symbols
inline constexpr uint32_t kV32ReferenceGain = kV32Control + 112;       // Q8
inline constexpr uint32_t kV32KeptAgcGain = kV32Control + 116;         // Q8
inline constexpr uint32_t kV32TrainingPower = kV32Control + 120;
inline constexpr uint32_t kV32RefinedWord = kV32Control + 124;  // the last tick's refined own R
inline constexpr uint32_t kV32KeptGainShift = kV32Control + 128;
inline constexpr uint32_t kV32SentE = kV32Control + 132;
inline constexpr uint32_t kV32ControlEnd = kV32Control + 256;

// The V.32 transmitter: data stage, encoder and modulator slots.
inline constexpr uint32_t kV32Tx = kV32ControlEnd;
inline constexpr uint32_t kV32TxDataHandler = kV32Tx + 0;     // routine word
inline constexpr uint32_t kV32TxDataMode = kV32Tx + 4;        // one byte
inline constexpr uint32_t kV32TxRole = kV32Tx + 5;            // one byte: 1 answering
inline constexpr uint32_t kV32TxBitsPerSymbol = kV32Tx + 6;   // one byte
inline constexpr uint32_t kV32TxMap = kV32Tx + 7;             // one byte: the rate whose map is used
inline constexpr uint32_t kV32TxDiffPrevious = kV32Tx + 8;    // one byte
inline constexpr uint32_t kV32TxDiffCoded = kV32Tx + 9;       // one byte
inline constexpr uint32_t kV32TxTrellisState = kV32Tx + 10;   // one byte
inline constexpr uint32_t kV32LocalScrambler = kV32Tx + 12;   // routine word
inline constexpr uint32_t kV32LocalScramblerState = kV32Tx + 16;
inline constexpr uint32_t kV32RemoteScrambler = kV32Tx + 20;  // routine word
inline constexpr uint32_t kV32RemoteScramblerState = kV32Tx + 24;
inline constexpr uint32_t kV32TxScrambling = kV32Tx + 28;     // routine word: the four stage hooks
inline constexpr uint32_t kV32TxDiffEncoding = kV32Tx + 32;
inline constexpr uint32_t kV32TxTrellisEncoding = kV32Tx + 36;
inline constexpr uint32_t kV32TxNonlinearEncoding = kV32Tx + 40;
inline constexpr uint32_t kV32TxPattern = kV32Tx + 48;        // 16 bytes
inline constexpr uint32_t kV32TxWork = kV32Tx + 64;           // 16 bytes
inline constexpr uint32_t kV32ModulatorSlots = kV32Tx + 80;   // 20 complex halves
inline constexpr uint32_t kV32ModulatorSlotCount = 20;
inline constexpr uint32_t kV32ModulatorKept = 3;
inline constexpr uint32_t kV32TxEnd = kV32Tx + 256;

// The V.32 demodulator's rate decisions: the error power, its thresholds
// and the rate-threshold adjustment.
inline constexpr uint32_t kV32DemodRate = kV32TxEnd;
inline constexpr uint32_t kV32DemodMse = kV32DemodRate + 0;
inline constexpr uint32_t kV32DemodThresholdAdjust = kV32DemodRate + 4;  // Q8
inline constexpr uint32_t kV32DemodFallBackThreshold = kV32DemodRate + 8;     // half
inline constexpr uint32_t kV32DemodFallForwardThreshold = kV32DemodRate + 10;  // half
inline constexpr uint32_t kV32DemodRateEnd = kV32DemodRate + 64;

// The transmit side of the V.32 front end: the history of transmitted
// samples (circular, with a mirror behind its end so that a filter reads
// across the wrap in one piece), its write pointer, the line read pointer
// and the share d1 of the hybrid delay the line read pointer takes.
inline constexpr uint32_t kV32FrontEndXmt = kV32DemodRateEnd;
inline constexpr uint32_t kV32HistoryWrite = kV32FrontEndXmt + 0;  // samples
inline constexpr uint32_t kV32HistoryRead = kV32FrontEndXmt + 4;   // samples
inline constexpr uint32_t kV32HybridD1 = kV32FrontEndXmt + 8;      // samples
inline constexpr uint32_t kV32HistorySamples = 1536;
inline constexpr uint32_t kV32HistoryMirror = 96;
inline constexpr uint32_t kV32History = kV32FrontEndXmt + 16;  // halves
inline constexpr uint32_t kV32FrontEndXmtEnd = kV32History + 2 * (kV32HistorySamples + kV32HistoryMirror);

// The receive side of the V.32 front end.
inline constexpr uint32_t kV32FrontEndRcv = kV32FrontEndXmtEnd;
inline constexpr uint32_t kV32HybridD2 = kV32FrontEndRcv + 0;        // samples
inline constexpr uint32_t kV32FeecDelay = kV32FrontEndRcv + 4;       // samples
inline constexpr uint32_t kV32RcvDelay = kV32FrontEndRcv + 8;        // signed samples
inline constexpr uint32_t kV32RcvPosition = kV32FrontEndRcv + 12;    // signed, from the newest block's start
inline constexpr uint32_t kV32NeecReference = kV32FrontEndRcv + 16;  // history sample
inline constexpr uint32_t kV32NearStream = kV32FrontEndRcv + 20;     // history sample
inline constexpr uint32_t kV32FarStream = kV32FrontEndRcv + 24;      // history sample
inline constexpr uint32_t kV32RcvPower = kV32FrontEndRcv + 28;
inline constexpr uint32_t kV32NearEchoPower = kV32FrontEndRcv + 32;
inline constexpr uint32_t kV32AgcGain = kV32FrontEndRcv + 36;        // half, Q8
inline constexpr uint32_t kV32FeRole = kV32FrontEndRcv + 38;         // one byte each from here
inline constexpr uint32_t kV32FeCarrier = kV32FrontEndRcv + 39;
inline constexpr uint32_t kV32NeecActive = kV32FrontEndRcv + 40;
inline constexpr uint32_t kV32NeecAdapting = kV32FrontEndRcv + 41;
inline constexpr uint32_t kV32NeecTaps = kV32FrontEndRcv + 42;
inline constexpr uint32_t kV32NeecStart = kV32FrontEndRcv + 43;      // first coefficient used
inline constexpr uint32_t kV32NearEndEstimator = kV32FrontEndRcv + 44;
inline constexpr uint32_t kV32Supressor = kV32FrontEndRcv + 48;      // routine word
inline constexpr uint32_t kV32SupressorLine = kV32FrontEndRcv + 52;  // the last four inputs, halves
inline constexpr uint32_t kV32NeecCoefficients = kV32FrontEndRcv + 60;  // 48 halves
inline constexpr uint32_t kV32NeecCoefficientCount = 48;
inline constexpr uint32_t kV32RcvKept = 72;
inline constexpr uint32_t kV32RcvBufferSamples = kV32RcvKept + 48;
inline constexpr uint32_t kV32RcvBuffer = kV32NeecCoefficients + 2 * kV32NeecCoefficientCount;  // 120 halves
inline constexpr uint32_t kV32RawBuffer = kV32RcvBuffer + 2 * kV32RcvBufferSamples;              // 120 halves
// The interpolator and the timing loop.
inline constexpr uint32_t kV32Interp = kV32RawBuffer + 2 * kV32RcvBufferSamples;
inline constexpr uint32_t kV32TimingPhase = kV32Interp + 0;
inline constexpr uint32_t kV32TimingFrequency = kV32Interp + 4;
inline constexpr uint32_t kV32TimingAccumulated = kV32Interp + 8;
inline constexpr uint32_t kV32TimingCount = kV32Interp + 12;
inline constexpr uint32_t kV32TrackingPace = kV32Interp + 16;         // one byte each
inline constexpr uint32_t kV32TimingPhaseTracking = kV32Interp + 17;
inline constexpr uint32_t kV32TimingOffsetTracking = kV32Interp + 18;
inline constexpr uint32_t kV32BandEdgeA = kV32Interp + 20;            // two words
inline constexpr uint32_t kV32BandEdgeB = kV32Interp + 28;            // two words
inline constexpr uint32_t kV32TimingSmoothed = kV32Interp + 36;       // two words
inline constexpr uint32_t kV32InterpTaps = kV32Interp + 44;           // 8 halves
inline constexpr uint32_t kV32TimingHistorySamples = 64;
inline constexpr uint32_t kV32TimingHistory = kV32Interp + 60;        // 64 halves
inline constexpr uint32_t kV32FrontEndRcvEnd = kV32TimingHistory + 2 * kV32TimingHistorySamples;

// The V.32 decoder: per-rate hooks, the differential decoder, the
// descrambler, the trellis decoder's metrics and its two halves, and the
// receive data stage with the rate-word detector's shift words.
inline constexpr uint32_t kV32Decoder = kV32FrontEndRcvEnd;
inline constexpr uint32_t kV32Slicer = kV32Decoder + 0;              // routine word
inline constexpr uint32_t kV32RxRole = kV32Decoder + 4;              // one byte each from here
inline constexpr uint32_t kV32RxRate = kV32Decoder + 5;
inline constexpr uint32_t kV32RxBitsPerSymbol = kV32Decoder + 6;
inline constexpr uint32_t kV32RxGridWidth = kV32Decoder + 7;
inline constexpr uint32_t kV32RxDiffPrevious = kV32Decoder + 8;
inline constexpr uint32_t kV32RxDiffCoded = kV32Decoder + 9;
inline constexpr uint32_t kV32TrellisPrerotate = kV32Decoder + 10;
inline constexpr uint32_t kV32TrellisNonlinear = kV32Decoder + 11;
inline constexpr uint32_t kV32TrellisHalf = kV32Decoder + 12;
inline constexpr uint32_t kV32RxDataMode = kV32Decoder + 13;
inline constexpr uint32_t kV32TrellisInScale = kV32Decoder + 14;    // half
inline constexpr uint32_t kV32TrellisOutScale = kV32Decoder + 16;   // half
inline constexpr uint32_t kV32Descrambler = kV32Decoder + 20;       // routine word
inline constexpr uint32_t kV32DescramblerState = kV32Decoder + 24;
inline constexpr uint32_t kV32RxDataHandler = kV32Decoder + 28;     // routine word
inline constexpr uint32_t kV32RateShift = kV32Decoder + 32;         // four words, w0 first
inline constexpr uint32_t kV32TrellisMetrics = kV32Decoder + 48;    // eight words
// A half: its symbol count and assumed end state, the scaled points, the
// survivor labels (eight a symbol) and the decided points.
inline constexpr uint32_t kV32HalfCount = 0;
inline constexpr uint32_t kV32HalfEnd = 4;
inline constexpr uint32_t kV32HalfPoints = 8;      // 16 complex halves
inline constexpr uint32_t kV32HalfSurvivors = 72;  // 16 x 8 bytes
inline constexpr uint32_t kV32HalfDecided = 200;   // 16 complex halves
inline constexpr uint32_t kV32HalfBytes = 264;
inline constexpr uint32_t kV32TrellisHalves = kV32Decoder + 80;
inline constexpr uint32_t kV32DecoderEnd = kV32TrellisHalves + 2 * kV32HalfBytes;

// The V.32 demodulator: coefficients, update control, the carrier and
// far-echo loops and the phase-jitter canceller's gain.
inline constexpr uint32_t kV32Demod = kV32DecoderEnd;
inline constexpr uint32_t kV32DemodTaps = 72;
inline constexpr uint32_t kV32EqCoefficients = kV32Demod + 0;                          // 72 complex halves
inline constexpr uint32_t kV32NearCoefficients = kV32EqCoefficients + 4 * kV32DemodTaps;  // 72 complex halves
inline constexpr uint32_t kV32FarCoefficients = kV32NearCoefficients + 4 * kV32DemodTaps; // 72 complex halves
inline constexpr uint32_t kV32DemodControl = kV32FarCoefficients + 4 * kV32DemodTaps;
inline constexpr uint32_t kV32EqShift = kV32DemodControl + 0;        // one byte each
inline constexpr uint32_t kV32NearShift = kV32DemodControl + 1;
inline constexpr uint32_t kV32FarShift = kV32DemodControl + 2;
inline constexpr uint32_t kV32RoundRobin = kV32DemodControl + 3;
inline constexpr uint32_t kV32RoundRobinSlot = kV32DemodControl + 4;
inline constexpr uint32_t kV32GainShift = kV32DemodControl + 5;
inline constexpr uint32_t kV32LoopPace = kV32DemodControl + 6;
inline constexpr uint32_t kV32PllPhaseUpdate = kV32DemodControl + 7;
inline constexpr uint32_t kV32PllFrequencyUpdate = kV32DemodControl + 8;
inline constexpr uint32_t kV32FeecPhaseUpdate = kV32DemodControl + 9;
inline constexpr uint32_t kV32FeecFrequencyUpdate = kV32DemodControl + 10;
inline constexpr uint32_t kV32JitterShift = kV32DemodControl + 11;
inline constexpr uint32_t kV32PllPhasor = kV32DemodControl + 12;     // complex halves
inline constexpr uint32_t kV32PllProportional = kV32DemodControl + 16;
inline constexpr uint32_t kV32PllFrequency = kV32DemodControl + 20;
inline constexpr uint32_t kV32FeecPhasor = kV32DemodControl + 24;    // complex halves
inline constexpr uint32_t kV32FeecProportional = kV32DemodControl + 28;
inline constexpr uint32_t kV32FeecFrequency = kV32DemodControl + 32;
inline constexpr uint32_t kV32FeecGain = kV32DemodControl + 36;      // half, Q8
inline constexpr uint32_t kV32JitterPower = kV32DemodControl + 40;
inline constexpr uint32_t kV32EqUpdate = kV32DemodControl + 44;     // one byte each
inline constexpr uint32_t kV32NearUpdate = kV32DemodControl + 45;
inline constexpr uint32_t kV32FarUpdate = kV32DemodControl + 46;
inline constexpr uint32_t kV32JitterMeasure = kV32DemodControl + 47;
inline constexpr uint32_t kV32JitterAdapt = kV32DemodControl + 48;
inline constexpr uint32_t kV32JitterFrozen = kV32DemodControl + 49;
inline constexpr uint32_t kV32JitterLastPrediction = kV32DemodControl + 50;  // half
inline constexpr uint32_t kV32DemodRole = kV32DemodControl + 52;             // one byte
// The input histories (72 held samples, then the interpolator's block).
inline constexpr uint32_t kV32DemodHistorySamples = 120;
inline constexpr uint32_t kV32DemodHeld = 72;
inline constexpr uint32_t kV32RxHistory = kV32DemodControl + 64;
inline constexpr uint32_t kV32NearHistory = kV32RxHistory + 2 * kV32DemodHistorySamples;
inline constexpr uint32_t kV32FarHistory = kV32NearHistory + 2 * kV32DemodHistorySamples;
// The block's symbols: soft symbols, far-echo estimates, the decoder's
// decisions and the two phasor sets, 16 complex halves each.
inline constexpr uint32_t kV32Soft = kV32FarHistory + 2 * kV32DemodHistorySamples;
inline constexpr uint32_t kV32FarEstimate = kV32Soft + 64;
inline constexpr uint32_t kV32Decisions = kV32FarEstimate + 64;
inline constexpr uint32_t kV32Phasors = kV32Decisions + 64;
inline constexpr uint32_t kV32FeecPhasors = kV32Phasors + 64;
// The phase-jitter canceller: predictor, the delay line of total phase
// (24 past values, then the block), the block's errors and increments.
inline constexpr uint32_t kV32JitterTaps = 24;
inline constexpr uint32_t kV32JitterCoefficients = kV32FeecPhasors + 64;          // 24 halves
inline constexpr uint32_t kV32JitterLine = kV32JitterCoefficients + 2 * kV32JitterTaps;  // 40 halves
inline constexpr uint32_t kV32JitterPredictions = kV32JitterLine + 2 * (kV32JitterTaps + 16);  // 16 halves
inline constexpr uint32_t kV32JitterIncrements = kV32JitterPredictions + 32;  // 16 halves
inline constexpr uint32_t kV32PhaseErrors = kV32JitterIncrements + 32;        // 16 halves
inline constexpr uint32_t kV32DemodEnd = kV32PhaseErrors + 32;

// The fax modem main, in the signal-processing area (one fax pump runs at
// a time and nothing else shares the area with it): its two handlers and
// the capabilities copy its pump is given.
inline constexpr uint32_t kFaxModem = kSignalArea;
inline constexpr uint32_t kFaxRcvHandler = kFaxModem + 0;
inline constexpr uint32_t kFaxXmtHandler = kFaxModem + 4;
inline constexpr uint32_t kFaxCapabilities = kFaxModem + 8;  // 20 bytes
inline constexpr uint32_t kFaxModemEnd = kFaxModem + 32;

// The V.27ter pump, after the fax modem main.
inline constexpr uint32_t kV27Pump = kFaxModemEnd;
inline constexpr uint32_t kV27PumpBytes = 2048;
inline constexpr uint32_t kV27PumpEnd = kV27Pump + kV27PumpBytes;

// Its transmit control, data source, encoder (with the scrambler state)
// and modulator.
inline constexpr uint32_t kV27Tx = kV27Pump;
inline constexpr uint32_t kV27StatusHandler = kV27Tx + 0;
inline constexpr uint32_t kV27TxState = kV27Tx + 4;  // routine word
inline constexpr uint32_t kV27TxSymbolCount = kV27Tx + 8;
inline constexpr uint32_t kV27Segment1Length = kV27Tx + 12;
inline constexpr uint32_t kV27Segment2Length = kV27Tx + 16;
inline constexpr uint32_t kV27TxDataRates = kV27Tx + 20;
inline constexpr uint32_t kV27TxDataHandler = kV27Tx + 24;
inline constexpr uint32_t kV27TxBitsPerSymbol = kV27Tx + 28;  // one byte each from here
inline constexpr uint32_t kV27TxMode = kV27Tx + 29;
inline constexpr uint32_t kV27TxDataIdle = kV27Tx + 30;
inline constexpr uint32_t kV27TxIdleMode = kV27Tx + 31;  // the mode whose idle pattern is sent
inline constexpr uint32_t kV27TxBuffer = kV27Tx + 32;    // three bytes
inline constexpr uint32_t kV27EncBitsPerSymbol = kV27Tx + 36;  // one byte each from here
inline constexpr uint32_t kV27EncSilent = kV27Tx + 37;
inline constexpr uint32_t kV27Enc4800 = kV27Tx + 38;
inline constexpr uint32_t kV27EncPhase = kV27Tx + 39;
inline constexpr uint32_t kV27Segment4Coding = kV27Tx + 40;
inline constexpr uint32_t kV27Scrambling = kV27Tx + 41;
// A scrambler state: the 16-bit register, then the signed guard count.
inline constexpr uint32_t kV27ScramblerRegister = 0;  // half
inline constexpr uint32_t kV27ScramblerCount = 4;
inline constexpr uint32_t kV27TxScrambler = kV27Tx + 44;
inline constexpr uint32_t kV27SymbolBufferEntries = 24;
inline constexpr uint32_t kV27SymbolBuffer = kV27Tx + 52;  // 24 complex halves
inline constexpr uint32_t kV27WritePosition = kV27SymbolBuffer + 4 * kV27SymbolBufferEntries;
inline constexpr uint32_t kV27FilterPhase = kV27WritePosition + 4;
inline constexpr uint32_t kV27PhaseIncrement = kV27WritePosition + 8;
inline constexpr uint32_t kV27TxEnd = kV27WritePosition + 12;

// The V.27ter receive control: states, counts, capabilities and the
// per-pass flags the receiver's stages raise.
inline constexpr uint32_t kV27RxControl = kV27TxEnd;
inline constexpr uint32_t kV27RxState = kV27RxControl + 0;  // routine word
inline constexpr uint32_t kV27RxSymbolCount = kV27RxControl + 4;
inline constexpr uint32_t kV27RunCount = kV27RxControl + 8;
inline constexpr uint32_t kV27CdPosition = kV27RxControl + 12;
inline constexpr uint32_t kV27RxDataRates = kV27RxControl + 16;
inline constexpr uint32_t kV27UseCarrierLoop = kV27RxControl + 20;  // one byte each from here
inline constexpr uint32_t kV27UseTimingTracking = kV27RxControl + 21;
inline constexpr uint32_t kV27CarrierOn = kV27RxControl + 22;
inline constexpr uint32_t kV27AbSeen = kV27RxControl + 23;
inline constexpr uint32_t kV27CdSeen = kV27RxControl + 24;
inline constexpr uint32_t kV27PassOk = kV27RxControl + 25;
inline constexpr uint32_t kV27RxMode = kV27RxControl + 26;
inline constexpr uint32_t kV27RxControlEnd = kV27RxControl + 32;

// The receive front end: the held line samples, the gain, the carrier
// detector, the interpolator's timing and the interpolated filters.
inline constexpr uint32_t kV27FrontEnd = kV27RxControlEnd;
inline constexpr uint32_t kV27SampleEntries = 144;
inline constexpr uint32_t kV27Samples = kV27FrontEnd + 0;  // 144 halves
inline constexpr uint32_t kV27RxWritePosition = kV27Samples + 2 * kV27SampleEntries;
inline constexpr uint32_t kV27SamplesPerTwoSymbols = kV27RxWritePosition + 4;
inline constexpr uint32_t kV27SignalPower = kV27RxWritePosition + 8;
inline constexpr uint32_t kV27AgcShift = kV27RxWritePosition + 12;
inline constexpr uint32_t kV27TimingPhase = kV27RxWritePosition + 16;
inline constexpr uint32_t kV27TimingOffset = kV27RxWritePosition + 20;
inline constexpr uint32_t kV27TimingVector = kV27RxWritePosition + 24;  // two words
inline constexpr uint32_t kV27BandEdgeA = kV27RxWritePosition + 32;     // two words
inline constexpr uint32_t kV27BandEdgeB = kV27RxWritePosition + 40;     // two words
inline constexpr uint32_t kV27AgcGain = kV27RxWritePosition + 48;       // half
inline constexpr uint32_t kV27CarrierDetected = kV27RxWritePosition + 50;  // one byte each from here
inline constexpr uint32_t kV27CarrierQuadrant = kV27RxWritePosition + 51;
inline constexpr uint32_t kV27FastTiming = kV27RxWritePosition + 52;
inline constexpr uint32_t kV27TimingPhaseTracking = kV27RxWritePosition + 53;
inline constexpr uint32_t kV27TimingOffsetTracking = kV27RxWritePosition + 54;
inline constexpr uint32_t kV27FilterWork = kV27RxWritePosition + 56;  // 4 x 32 halves
inline constexpr uint32_t kV27FrontEndEnd = kV27FilterWork + 256;

// The demodulator: equalizer, correlator, noise monitor and carrier loop.
inline constexpr uint32_t kV27Demod = kV27FrontEndEnd;
inline constexpr uint32_t kV27DelayEntries = 64;
inline constexpr uint32_t kV27DelayLine = kV27Demod + 0;  // 64 complex halves
inline constexpr uint32_t kV27EqCoefficients = kV27DelayLine + 4 * kV27DelayEntries;  // 32 complex halves
inline constexpr uint32_t kV27Received = kV27EqCoefficients + 128;  // 8 complex halves
inline constexpr uint32_t kV27Ideal = kV27Received + 32;            // 8 complex halves
inline constexpr uint32_t kV27Error = kV27Ideal + 32;               // 8 complex halves
inline constexpr uint32_t kV27PassPhasors = kV27Error + 32;         // 8 complex halves
inline constexpr uint32_t kV27CarrierPhasor = kV27PassPhasors + 32;  // complex halves
inline constexpr uint32_t kV27EqInputPosition = kV27CarrierPhasor + 4;
inline constexpr uint32_t kV27EqUpdateShift = kV27CarrierPhasor + 8;
inline constexpr uint32_t kV27NoisePower = kV27CarrierPhasor + 12;
inline constexpr uint32_t kV27NoiseThreshold = kV27CarrierPhasor + 16;
inline constexpr uint32_t kV27NoiseLimit = kV27CarrierPhasor + 20;
inline constexpr uint32_t kV27LoopFrequency = kV27CarrierPhasor + 24;
inline constexpr uint32_t kV27LoopPhaseStep = kV27CarrierPhasor + 28;
inline constexpr uint32_t kV27CorrelatorEnabled = kV27CarrierPhasor + 32;  // one byte each from here
inline constexpr uint32_t kV27EqualizerEnabled = kV27CarrierPhasor + 33;
inline constexpr uint32_t kV27EqUpdateEnabled = kV27CarrierPhasor + 34;
inline constexpr uint32_t kV27LoopFreqUpdate = kV27CarrierPhasor + 35;
inline constexpr uint32_t kV27LoopPhaseUpdate = kV27CarrierPhasor + 36;
inline constexpr uint32_t kV27LoopFast = kV27CarrierPhasor + 37;
inline constexpr uint32_t kV27DemodEnd = kV27CarrierPhasor + 40;

// The decoder and the receive data stage.
inline constexpr uint32_t kV27Decoder = kV27DemodEnd;
inline constexpr uint32_t kV27Slicer = kV27Decoder + 0;  // routine word
inline constexpr uint32_t kV27Segment4Scrambler = kV27Decoder + 4;  // a scrambler state
inline constexpr uint32_t kV27Descrambler = kV27Decoder + 12;      // a scrambler state
inline constexpr uint32_t kV27RxDataHandler = kV27Decoder + 20;
inline constexpr uint32_t kV27RxBitsPerSymbol = kV27Decoder + 24;  // one byte each from here
inline constexpr uint32_t kV27LastPoint = kV27Decoder + 25;
inline constexpr uint32_t kV27RxDataIdle = kV27Decoder + 26;
inline constexpr uint32_t kV27RxBuffer = kV27Decoder + 28;  // three bytes
inline constexpr uint32_t kV27DecoderEnd = kV27Decoder + 32;

// The V.29 pump, in the same place as the V.27ter pump: one fax pump runs
// at a time.
inline constexpr uint32_t kV29Pump = kFaxModemEnd;
inline constexpr uint32_t kV29PumpBytes = 2304;
inline constexpr uint32_t kV29PumpEnd = kV29Pump + kV29PumpBytes;

// Its transmit control, data source, encoder and modulator.
inline constexpr uint32_t kV29Tx = kV29Pump;
inline constexpr uint32_t kV29StatusHandler = kV29Tx + 0;
inline constexpr uint32_t kV29TxState = kV29Tx + 4;  // routine word, 0 none
inline constexpr uint32_t kV29TxSymbolCount = kV29Tx + 8;
inline constexpr uint32_t kV29TxDataHandler = kV29Tx + 12;
inline constexpr uint32_t kV29Scrambler = kV29Tx + 16;
inline constexpr uint32_t kV29SymbolOperation = kV29Tx + 20;  // routine word
inline constexpr uint32_t kV29CarrierPhase = kV29Tx + 24;
inline constexpr uint32_t kV29TxRate = kV29Tx + 28;  // one byte each from here
inline constexpr uint32_t kV29BitsPerSymbol = kV29Tx + 29;
inline constexpr uint32_t kV29TxDataIdle = kV29Tx + 30;
inline constexpr uint32_t kV29Pattern = kV29Tx + 31;
inline constexpr uint32_t kV29EncPhase = kV29Tx + 32;
inline constexpr uint32_t kV29Silent = kV29Tx + 33;
inline constexpr uint32_t kV29TxBuffer = kV29Tx + 40;  // eight bytes
inline constexpr uint32_t kV29SymbolBufferEntries = 24;
inline constexpr uint32_t kV29SymbolBuffer = kV29Tx + 48;  // 24 complex halves
inline constexpr uint32_t kV29TxEnd = kV29SymbolBuffer + 4 * kV29SymbolBufferEntries;

// The V.29 receive control and the pass control.
inline constexpr uint32_t kV29RxControl = kV29Tx + 160;
inline constexpr uint32_t kV29RxState = kV29RxControl + 0;  // routine word, 0 none
inline constexpr uint32_t kV29RxSymbolCount = kV29RxControl + 4;
inline constexpr uint32_t kV29RunCount = kV29RxControl + 8;
inline constexpr uint32_t kV29ReversalPosition = kV29RxControl + 12;
inline constexpr uint32_t kV29ProcessBlockSize = kV29RxControl + 16;
inline constexpr uint32_t kV29UseCarrierLoop = kV29RxControl + 20;  // one byte each from here
inline constexpr uint32_t kV29UseTimingTracking = kV29RxControl + 21;
inline constexpr uint32_t kV29CarrierOn = kV29RxControl + 22;
inline constexpr uint32_t kV29AbSeen = kV29RxControl + 23;
inline constexpr uint32_t kV29ReversalSeen = kV29RxControl + 24;
inline constexpr uint32_t kV29Sb1Seen = kV29RxControl + 25;
inline constexpr uint32_t kV29Noisy = kV29RxControl + 26;
inline constexpr uint32_t kV29RxRate = kV29RxControl + 27;
inline constexpr uint32_t kV29RxBits = kV29RxControl + 28;
inline constexpr uint32_t kV29SkipRest = kV29RxControl + 29;
inline constexpr uint32_t kV29RxControlEnd = kV29RxControl + 32;

// The receive front end: the mixed-down baseband, the gain, the carrier
// detector, the interpolator's timing and its two filters.
inline constexpr uint32_t kV29FrontEnd = kV29RxControlEnd;
inline constexpr uint32_t kV29BasebandEntries = 136;
inline constexpr uint32_t kV29Baseband = kV29FrontEnd + 0;  // 136 complex halves
inline constexpr uint32_t kV29ReadPosition = kV29Baseband + 4 * kV29BasebandEntries;
inline constexpr uint32_t kV29MixerPhase = kV29ReadPosition + 4;
inline constexpr uint32_t kV29SignalPower = kV29ReadPosition + 8;
inline constexpr uint32_t kV29PowerSmoothingShift = kV29ReadPosition + 12;
inline constexpr uint32_t kV29AgcShift = kV29ReadPosition + 16;
inline constexpr uint32_t kV29TimingPhase = kV29ReadPosition + 20;
inline constexpr uint32_t kV29TimingOffset = kV29ReadPosition + 24;
inline constexpr uint32_t kV29TimingVector = kV29ReadPosition + 28;  // two words
inline constexpr uint32_t kV29BandEdgeA = kV29ReadPosition + 36;     // two words
inline constexpr uint32_t kV29BandEdgeB = kV29ReadPosition + 44;     // two words
inline constexpr uint32_t kV29AgcGain = kV29ReadPosition + 52;       // half
inline constexpr uint32_t kV29CarrierDetected = kV29ReadPosition + 54;  // one byte each from here
inline constexpr uint32_t kV29FastTiming = kV29ReadPosition + 55;
inline constexpr uint32_t kV29TimingPhaseTracking = kV29ReadPosition + 56;
inline constexpr uint32_t kV29TimingOffsetTracking = kV29ReadPosition + 57;
inline constexpr uint32_t kV29FilterWork = kV29ReadPosition + 60;  // 2 x 24 halves
inline constexpr uint32_t kV29FrontEndEnd = kV29FilterWork + 96;

// The demodulator: equalizer, correlator, noise monitor and carrier loop.
inline constexpr uint32_t kV29Demod = kV29FrontEndEnd;
inline constexpr uint32_t kV29DelayEntries = 112;
inline constexpr uint32_t kV29DelayLine = kV29Demod + 0;  // 112 complex halves
inline constexpr uint32_t kV29EqCoefficients = kV29DelayLine + 4 * kV29DelayEntries;  // 48 complex halves
inline constexpr uint32_t kV29Received = kV29EqCoefficients + 192;  // 16 complex halves
inline constexpr uint32_t kV29Ideal = kV29Received + 64;            // 16 complex halves
inline constexpr uint32_t kV29Error = kV29Ideal + 64;               // 16 complex halves
inline constexpr uint32_t kV29PassPhasors = kV29Error + 64;         // 16 complex halves
inline constexpr uint32_t kV29CarrierPhasor = kV29PassPhasors + 64;  // complex halves
inline constexpr uint32_t kV29EqInputPosition = kV29CarrierPhasor + 4;
inline constexpr uint32_t kV29EqUpdateShift = kV29CarrierPhasor + 8;
inline constexpr uint32_t kV29NoisePower = kV29CarrierPhasor + 12;
inline constexpr uint32_t kV29NoiseThreshold = kV29CarrierPhasor + 16;
inline constexpr uint32_t kV29LoopFrequency = kV29CarrierPhasor + 20;
inline constexpr uint32_t kV29LoopPhaseStep = kV29CarrierPhasor + 24;
inline constexpr uint32_t kV29LoopFreqShift = kV29CarrierPhasor + 28;
inline constexpr uint32_t kV29LoopPhaseShift = kV29CarrierPhasor + 32;
inline constexpr uint32_t kV29CorrelatorEnabled = kV29CarrierPhasor + 36;  // one byte each from here
inline constexpr uint32_t kV29EqUpdateEnabled = kV29CarrierPhasor + 37;
inline constexpr uint32_t kV29LoopFreqUpdate = kV29CarrierPhasor + 38;
inline constexpr uint32_t kV29LoopPhaseUpdate = kV29CarrierPhasor + 39;
inline constexpr uint32_t kV29DemodEnd = kV29CarrierPhasor + 40;

// The decoder and the receive data stage.
inline constexpr uint32_t kV29Decoder = kV29DemodEnd;
inline constexpr uint32_t kV29DecoderOperation = kV29Decoder + 0;  // routine word
inline constexpr uint32_t kV29Descrambler = kV29Decoder + 4;
inline constexpr uint32_t kV29RxDataHandler = kV29Decoder + 8;
inline constexpr uint32_t kV29RxPattern = kV29Decoder + 12;  // one byte each from here
inline constexpr uint32_t kV29LastPhase = kV29Decoder + 13;
inline constexpr uint32_t kV29BytesOn = kV29Decoder + 14;
inline constexpr uint32_t kV29RxDataIdle = kV29Decoder + 15;
inline constexpr uint32_t kV29RxBuffer = kV29Decoder + 16;  // eight bytes
inline constexpr uint32_t kV29DecoderEnd = kV29Decoder + 32;

// V.42bis, just below the data modem: the link layer's own area holds the
// framers and LAPM, and the two 2048-entry dictionaries do not fit beside
// them, so the compression keeps this fixed place, which ends the
// signal-processing area; no pump may reach it.
inline constexpr uint32_t kV42bisBytes = 19360;
inline constexpr uint32_t kV42bis = 33700 - kV42bisBytes;
inline constexpr uint32_t kV42bisStatusHandler = kV42bis + 0;
inline constexpr uint32_t kV42bisRxDataHandler = kV42bis + 4;
inline constexpr uint32_t kV42bisTxDataHandler = kV42bis + 8;
inline constexpr uint32_t kV42bisTxPath = kV42bis + 12;  // routine word LAPM sends through
inline constexpr uint32_t kV42bisRxPath = kV42bis + 16;  // routine word LAPM delivers through
inline constexpr uint32_t kV42bisDirections = kV42bis + 20;  // one byte

// A dictionary: its header, then 2048 entries of one word each.
inline constexpr uint32_t kDictN2 = 0;           // half, from the dictionary's start
inline constexpr uint32_t kDictN7 = 2;           // half
inline constexpr uint32_t kDictC1 = 4;           // half: the next free entry
inline constexpr uint32_t kDictLength = 6;       // half: length of the string matched
inline constexpr uint32_t kDictLastCreated = 8;  // half
inline constexpr uint32_t kDictString = 10;      // half: its codeword, 0 none
inline constexpr uint32_t kDictEntries = 16;
inline constexpr uint32_t kDictCapacity = 2048;
inline constexpr uint32_t kDictBytes = kDictEntries + 4 * kDictCapacity;

// The encoder: dictionary, state, pending output, input and codeword list.
inline constexpr uint32_t kV42bisEncoder = kV42bis + 32;
inline constexpr uint32_t kEncDictionary = kV42bisEncoder;
inline constexpr uint32_t kEncState = kEncDictionary + kDictBytes;
inline constexpr uint32_t kEncC2 = kEncState + 0;          // one byte
inline constexpr uint32_t kEncMode = kEncState + 1;        // one byte: 0 transparent, 1 compressed
inline constexpr uint32_t kEncTargetMode = kEncState + 2;  // one byte
inline constexpr uint32_t kEncBitCount = kEncState + 3;    // one byte
inline constexpr uint32_t kEncC3 = kEncState + 4;          // half
inline constexpr uint32_t kEncEscape = kEncState + 6;      // one byte
inline constexpr uint32_t kEncStringEnded = kEncState + 7; // one byte
inline constexpr uint32_t kEncBits = kEncState + 8;
inline constexpr uint32_t kEncProduced = kEncState + 12;
inline constexpr uint32_t kEncLimit = kEncState + 16;
inline constexpr uint32_t kEncPendingRead = kEncState + 20;   // half
inline constexpr uint32_t kEncPendingWrite = kEncState + 22;  // half
inline constexpr uint32_t kEncInputCount = kEncState + 24;
inline constexpr uint32_t kEncOutputCount = kEncState + 28;
inline constexpr uint32_t kEncEstimateCarry = kEncState + 32;  // bits below an octet
inline constexpr uint32_t kEncRatio = kEncState + 36;
inline constexpr uint32_t kEncTxDataHandler = kEncState + 40;
inline constexpr uint32_t kEncBufferBytes = 512;
inline constexpr uint32_t kEncPending = kEncState + 64;
inline constexpr uint32_t kEncInput = kEncPending + kEncBufferBytes;
inline constexpr uint32_t kEncCodewords = kEncInput + kEncBufferBytes;  // 512 halves
inline constexpr uint32_t kV42bisEncoderEnd = kEncCodewords + 2 * kEncBufferBytes;

// The decoder: dictionary, state, output buffer and the string buffer.
inline constexpr uint32_t kV42bisDecoder = kV42bisEncoderEnd;
inline constexpr uint32_t kDecDictionary = kV42bisDecoder;
inline constexpr uint32_t kDecState = kDecDictionary + kDictBytes;
inline constexpr uint32_t kDecC2 = kDecState + 0;          // one byte
inline constexpr uint32_t kDecMode = kDecState + 1;        // one byte
inline constexpr uint32_t kDecBitCount = kDecState + 2;    // one byte
inline constexpr uint32_t kDecEscape = kDecState + 3;      // one byte
inline constexpr uint32_t kDecC3 = kDecState + 4;          // half
inline constexpr uint32_t kDecEscapePending = kDecState + 6;  // one byte
inline constexpr uint32_t kDecRestart = kDecState + 7;     // one byte
inline constexpr uint32_t kDecBits = kDecState + 8;
inline constexpr uint32_t kDecOutRead = kDecState + 12;    // half
inline constexpr uint32_t kDecOutWrite = kDecState + 14;   // half
inline constexpr uint32_t kDecRxDataHandler = kDecState + 16;
inline constexpr uint32_t kDecCodeword = kDecState + 20;   // half: MatchString's list
inline constexpr uint32_t kDecOutputBytes = 512;
inline constexpr uint32_t kDecOutput = kDecState + 32;
inline constexpr uint32_t kDecStringBytes = 256;
inline constexpr uint32_t kDecString = kDecOutput + kDecOutputBytes;
inline constexpr uint32_t kV42bisDecoderEnd = kDecString + kDecStringBytes;

// The data modem main.
inline constexpr uint32_t kDataModem = 33700;
inline constexpr uint32_t kDmDirection = kDataModem + 0;
inline constexpr uint32_t kDmModulations = kDataModem + 4;
inline constexpr uint32_t kDmPumpCapabilities = kDataModem + 8;  // 20 bytes
inline constexpr uint32_t kDmHybridDelayQ4ms = kDataModem + 28;
inline constexpr uint32_t kDmRxDataHandler = kDataModem + 32;
inline constexpr uint32_t kDmTxDataHandler = kDataModem + 36;
inline constexpr uint32_t kDmStatusHandler = kDataModem + 40;
inline constexpr uint32_t kDmPumpCommandHandler = kDataModem + 44;
inline constexpr uint32_t kDmModulation = kDataModem + 48;
inline constexpr uint32_t kDmAutomoding = kDataModem + 52;  // one byte
inline constexpr uint32_t kDmPumpRcv = kDataModem + 56;
inline constexpr uint32_t kDmPumpXmt = kDataModem + 60;
inline constexpr uint32_t kDataModemEnd = kDataModem + 128;

// The V.25 generator: a 16-bit sample counter and the inversion flag.
inline constexpr uint32_t kV25Generator = kDataModemEnd;
inline constexpr uint32_t kV25Count = kV25Generator + 0;
inline constexpr uint32_t kV25Inverted = kV25Generator + 2;
inline constexpr uint32_t kV25GeneratorEnd = kV25Generator + 4;

// The FSK pump, receiver and transmitter.
inline constexpr uint32_t kFsk = kV25GeneratorEnd;
inline constexpr uint32_t kFskBytes = 2048;
inline constexpr uint32_t kFskEnd = kFsk + kFskBytes;

// The link layer: rings and their pointers first, then the framers (the
// rest of the block, for the framers, LAPM and its compression).
inline constexpr uint32_t kLinkLayer = 38952;
inline constexpr uint32_t kRingBytes = 2048;
inline constexpr uint32_t kFrameEntries = 16;
inline constexpr uint32_t kRxRing = kLinkLayer;
inline constexpr uint32_t kTxRing = kRxRing + kRingBytes;
inline constexpr uint32_t kRxFrameRing = kTxRing + kRingBytes;           // 16 words
inline constexpr uint32_t kTxFrameRing = kRxFrameRing + kFrameEntries * 4;  // 16 words
inline constexpr uint32_t kRxRingIn = kTxFrameRing + kFrameEntries * 4;
inline constexpr uint32_t kRxRingOut = kRxRingIn + 4;
inline constexpr uint32_t kTxRingIn = kRxRingIn + 8;
inline constexpr uint32_t kTxRingOut = kRxRingIn + 12;
inline constexpr uint32_t kRxFrameIn = kRxRingIn + 16;
inline constexpr uint32_t kRxFrameOut = kRxRingIn + 20;
inline constexpr uint32_t kTxFrameIn = kRxRingIn + 24;
inline constexpr uint32_t kTxFrameOut = kRxRingIn + 28;
inline constexpr uint32_t kLlFramerRx = kRxRingIn + 32;
inline constexpr uint32_t kLlFramerTx = kRxRingIn + 36;
inline constexpr uint32_t kLlProtocolMain = kRxRingIn + 40;
inline constexpr uint32_t kLlStatusSnooper = kRxRingIn + 44;
inline constexpr uint32_t kLlProtocolCommandHandler = kRxRingIn + 48;
inline constexpr uint32_t kLlStatusHandler = kRxRingIn + 52;
inline constexpr uint32_t kLlWriteBlocked = kRxRingIn + 56;  // one byte
inline constexpr uint32_t kLlReadStarved = kRxRingIn + 57;   // one byte
inline constexpr uint32_t kLlFrameMode = kRxRingIn + 58;     // one byte
inline constexpr uint32_t kLinkLayerMainEnd = kRxRingIn + 64;

// The synchronous framer.
inline constexpr uint32_t kFramerSync = kLinkLayerMainEnd;
inline constexpr uint32_t kSyncFill = kFramerSync + 0;  // one byte
inline constexpr uint32_t kSyncRxData = kFramerSync + 4;
inline constexpr uint32_t kSyncTxData = kFramerSync + 8;
inline constexpr uint32_t kFramerSyncEnd = kFramerSync + 12;

// The asynchronous framer, in the same place: one framer runs at a time.
inline constexpr uint32_t kFramerAsync = kLinkLayerMainEnd;
inline constexpr uint32_t kAsyncRxData = kFramerAsync + 0;
inline constexpr uint32_t kAsyncTxData = kFramerAsync + 4;
inline constexpr uint32_t kAsyncDataBits = kFramerAsync + 8;    // one byte
inline constexpr uint32_t kAsyncStopBits = kFramerAsync + 9;    // one byte
inline constexpr uint32_t kAsyncFrameBits = kFramerAsync + 10;  // one byte
inline constexpr uint32_t kAsyncParity = kFramerAsync + 11;     // one byte: 0 none, 1 odd, 2 even
inline constexpr uint32_t kAsyncTxBits = kFramerAsync + 12;
inline constexpr uint32_t kAsyncTxCount = kFramerAsync + 16;
inline constexpr uint32_t kAsyncRxBits = kFramerAsync + 20;
inline constexpr uint32_t kAsyncRxCount = kFramerAsync + 24;
inline constexpr uint32_t kFramerAsyncEnd = kFramerAsync + 28;

// The HDLC framer, in the same place again: its state, the receive buffer
// (a frame and its check sequence), the frame being sent as the transmit
// frame handler gives it, and the staged line bytes of its encoding, which
// hold a 2048-byte frame of ones stuffed, its check sequence, the closing
// flags and the most flags that may follow.
inline constexpr uint32_t kFramerHDLC = kLinkLayerMainEnd;
inline constexpr uint32_t kHdlcRxData = kFramerHDLC + 0;
inline constexpr uint32_t kHdlcTxData = kFramerHDLC + 4;
inline constexpr uint32_t kHdlcSetup = kFramerHDLC + 8;
inline constexpr uint32_t kHdlcRxState = kFramerHDLC + 12;    // one byte
inline constexpr uint32_t kHdlcRxOnes = kFramerHDLC + 13;     // one byte
inline constexpr uint32_t kHdlcRxTooLong = kFramerHDLC + 14;  // one byte
inline constexpr uint32_t kHdlcTxIdle = kFramerHDLC + 15;     // one byte: status 3 said for this idle run
inline constexpr uint32_t kHdlcRxWindow = kFramerHDLC + 16;   // bits looked at after a flag
inline constexpr uint32_t kHdlcRxWindowCount = kFramerHDLC + 20;
inline constexpr uint32_t kHdlcRxByte = kFramerHDLC + 24;
inline constexpr uint32_t kHdlcRxByteCount = kFramerHDLC + 28;
inline constexpr uint32_t kHdlcRxFcs = kFramerHDLC + 32;
inline constexpr uint32_t kHdlcRxLength = kFramerHDLC + 36;
inline constexpr uint32_t kHdlcTxBits = kFramerHDLC + 40;
inline constexpr uint32_t kHdlcTxBitCount = kFramerHDLC + 44;
inline constexpr uint32_t kHdlcTxOnes = kFramerHDLC + 48;
inline constexpr uint32_t kHdlcStagedStart = kFramerHDLC + 52;
inline constexpr uint32_t kHdlcStagedEnd = kFramerHDLC + 56;
inline constexpr uint32_t kHdlcRxBufferBytes = 2710;
inline constexpr uint32_t kHdlcRxBuffer = kFramerHDLC + 64;
inline constexpr uint32_t kHdlcTxFrameBytes = 2048;
inline constexpr uint32_t kHdlcTxFrame = kHdlcRxBuffer + 2712;
inline constexpr uint32_t kHdlcStagedBytes = 2640;
inline constexpr uint32_t kHdlcStaged = kHdlcTxFrame + kHdlcTxFrameBytes;
inline constexpr uint32_t kFramerHDLCEnd = kHdlcStaged + kHdlcStagedBytes;

// LAPM, after the framers: the control state, the three parameter sets,
// the protocol frames (break, frame reject, XID command and response, TEST
// command and response) and the pool the information-frame buffers are cut
// from as the negotiated sizes ask.
inline constexpr uint32_t kLapm = kFramerHDLCEnd;
inline constexpr uint32_t kLapmSetup = kLapm + 0;
inline constexpr uint32_t kLapmRxDataHandler = kLapm + 4;
inline constexpr uint32_t kLapmTxDataHandler = kLapm + 8;
inline constexpr uint32_t kLapmRxTicks = kLapm + 12;
inline constexpr uint32_t kLapmTxTicks = kLapm + 16;
inline constexpr uint32_t kLapmRoundTrip = kLapm + 20;
inline constexpr uint32_t kLapmDetectorStatusHandler = kLapm + 24;
inline constexpr uint32_t kLapmTimerCount = 6;
inline constexpr uint32_t kLapmTimers = kLapm + 32;          // six words, samples
inline constexpr uint32_t kLapmExceptions = kLapm + 80;      // half each from here
inline constexpr uint32_t kLapmCommandsToSend = kLapm + 82;
inline constexpr uint32_t kLapmResponsesToSend = kLapm + 84;
inline constexpr uint32_t kLapmRetryCount = kLapm + 86;
inline constexpr uint32_t kLapmN400 = kLapm + 88;
inline constexpr uint32_t kLapmCarryCount = kLapm + 90;
inline constexpr uint32_t kLapmXidLength = kLapm + 92;
inline constexpr uint32_t kLapmXidResponseLength = kLapm + 94;
inline constexpr uint32_t kLapmTestLength = kLapm + 96;
inline constexpr uint32_t kLapmTestResponseLength = kLapm + 98;
inline constexpr uint32_t kLapmBreakLength = kLapm + 100;
inline constexpr uint32_t kLapmTxFree = kLapm + 104;   // list heads: block offsets, 0 none
inline constexpr uint32_t kLapmTxSent = kLapm + 106;
inline constexpr uint32_t kLapmRxFree = kLapm + 108;
inline constexpr uint32_t kLapmRxList = kLapm + 110;
inline constexpr uint32_t kLapmCarry = kLapm + 112;    // the carry-over buffer's offset
inline constexpr uint32_t kLapmCarryStart = kLapm + 114;
inline constexpr uint32_t kLapmRxActive = kLapm + 116;  // one byte each from here
inline constexpr uint32_t kLapmTxActive = kLapm + 117;
inline constexpr uint32_t kLapmDetecting = kLapm + 118;
inline constexpr uint32_t kLapmConnected = kLapm + 119;
inline constexpr uint32_t kLapmOwnBusy = kLapm + 120;
inline constexpr uint32_t kLapmRemoteBusy = kLapm + 121;
inline constexpr uint32_t kLapmFToSend = kLapm + 122;
inline constexpr uint32_t kLapmRejRequested = kLapm + 123;
inline constexpr uint32_t kLapmRejCondition = kLapm + 124;
inline constexpr uint32_t kLapmReRequestAllowed = kLapm + 125;
inline constexpr uint32_t kLapmReRequestMade = kLapm + 126;
inline constexpr uint32_t kLapmBreakPending = kLapm + 127;
inline constexpr uint32_t kLapmBreakTxToggle = kLapm + 128;   // 0 or 0x80
inline constexpr uint32_t kLapmBreakRxToggle = kLapm + 129;   // the toggle the next break carries
inline constexpr uint32_t kLapmBreakOutToggle = kLapm + 130;  // the outstanding break's
inline constexpr uint32_t kLapmBreakOutType = kLapm + 131;
inline constexpr uint32_t kLapmPeerCommandAddress = kLapm + 132;
inline constexpr uint32_t kLapmOwnCommandAddress = kLapm + 133;
inline constexpr uint32_t kLapmVS = kLapm + 134;
inline constexpr uint32_t kLapmVA = kLapm + 135;
inline constexpr uint32_t kLapmVR = kLapm + 136;
inline constexpr uint32_t kLapmMarkA = kLapm + 137;
inline constexpr uint32_t kLapmMarkH = kLapm + 138;
inline constexpr uint32_t kLapmMarkB = kLapm + 139;
inline constexpr uint32_t kLapmMarkG = kLapm + 140;
inline constexpr uint32_t kLapmAnswering = kLapm + 141;
inline constexpr uint32_t kLapmRxHDLC = kLapm + 142;      // the receive side runs the HDLC framer
inline constexpr uint32_t kLapmPatternCount = kLapm + 143;  // ADP patterns sent
inline constexpr uint32_t kLapmChars = kLapm + 144;         // the last four characters
inline constexpr uint32_t kLapmPatternAt = kLapm + 148;     // the next octet of the pattern
inline constexpr uint32_t kLapmPatternEndless = kLapm + 149;
// A parameter set: TEST, SREJ, N401 transmit and receive, k transmit and
// receive, P0, P1, P2.
inline constexpr uint32_t kParamTest = 0, kParamSrej = 1, kParamN401Tx = 2, kParamN401Rx = 4, kParamKTx = 6,
                          kParamKRx = 7, kParamP0 = 8, kParamP1 = 10, kParamP2 = 12, kParamBytes = 16;
inline constexpr uint32_t kLapmProposed = kLapm + 160;
inline constexpr uint32_t kLapmReceived = kLapmProposed + kParamBytes;
inline constexpr uint32_t kLapmNegotiated = kLapmReceived + kParamBytes;
inline constexpr uint32_t kLapmBreakFrame = kLapm + 208;   // 8 bytes
inline constexpr uint32_t kLapmFrmrFrame = kLapm + 216;    // 8 bytes
inline constexpr uint32_t kLapmXidBytes = 48;
inline constexpr uint32_t kLapmXidFrame = kLapm + 224;
inline constexpr uint32_t kLapmXidResponse = kLapmXidFrame + kLapmXidBytes;
// TEST frames: the largest information field either direction may have
// (512 octets) and the address and control octets.
inline constexpr uint32_t kLapmTestBytes = 520;
inline constexpr uint32_t kLapmTestFrame = kLapmXidResponse + kLapmXidBytes;
inline constexpr uint32_t kLapmTestResponse = kLapmTestFrame + kLapmTestBytes;
// The pool: k transmit and k receive buffers of a 16-byte header and N401 +
// 3 octets each, then the carry-over buffer, all below kLapmPoolBytes.
inline constexpr uint32_t kLapmPoolBytes = 4540;
inline constexpr uint32_t kLapmPool = kLapmTestResponse + kLapmTestBytes;
inline constexpr uint32_t kLapmEnd = kLapmPool + kLapmPoolBytes;
// A frame buffer's header, from its start; the frame follows it.
inline constexpr uint32_t kBufNext = 0;     // half
inline constexpr uint32_t kBufLength = 2;   // half: the frame's octets
inline constexpr uint32_t kBufResend = 4;   // one byte
inline constexpr uint32_t kBufHeader = 16;

// Call progress, in the signal-processing area: the monitor (its window of
// 256 samples and the spectrum, whose 128 complex bins become 128 powers),
// the tone generator, the dialer and the calling tone, which run together.
inline constexpr uint32_t kCallProgress = kSignalArea;
inline constexpr uint32_t kCpmSetup = kCallProgress + 0;
inline constexpr uint32_t kCpmDetector = kCallProgress + 4;        // routine word
inline constexpr uint32_t kCpmCustomDetector = kCallProgress + 8;  // routine word, 0 none
inline constexpr uint32_t kCpmStatusHandler = kCallProgress + 12;
inline constexpr uint32_t kCpmTonePresent = kCallProgress + 16;    // one byte each
inline constexpr uint32_t kCpmBusyCadence = kCallProgress + 17;
inline constexpr uint32_t kCpmSegmentIndex = kCallProgress + 18;
inline constexpr uint32_t kCpmSteadyCount = kCallProgress + 20;    // samples
inline constexpr uint32_t kCpmSegments = kCallProgress + 24;       // four words, samples
inline constexpr uint32_t kCpmLastReported = kCallProgress + 40;   // four words, one a detector
inline constexpr uint32_t kCpmHistory = kCallProgress + 56;        // four words a detector
inline constexpr uint32_t kCpmWindowLength = 256;
inline constexpr uint32_t kCpmWindow = kCallProgress + 128;        // 256 halves
inline constexpr uint32_t kCpmBins = 128;
inline constexpr uint32_t kCpmSpectrum = kCpmWindow + 2 * kCpmWindowLength;  // 128 complex halves, then powers
inline constexpr uint32_t kCpmEnd = kCpmSpectrum + 4 * kCpmBins;

inline constexpr uint32_t kCpGenerator = kCpmEnd;
inline constexpr uint32_t kCpgRemaining = kCpGenerator + 0;  // samples, signed
inline constexpr uint32_t kCpgAmplitude1 = kCpGenerator + 4;
inline constexpr uint32_t kCpgAmplitude2 = kCpGenerator + 8;
inline constexpr uint32_t kCpgPhase1 = kCpGenerator + 12;    // half each, 4096 a turn
inline constexpr uint32_t kCpgPhase2 = kCpGenerator + 14;
inline constexpr uint32_t kCpgStep1 = kCpGenerator + 16;
inline constexpr uint32_t kCpgStep2 = kCpGenerator + 18;
inline constexpr uint32_t kCpgStatusHandler = kCpGenerator + 20;
inline constexpr uint32_t kCpGeneratorEnd = kCpGenerator + 32;

// The dialer: its settings in the order they are given, its progress and
// the copy of the dial string (127 characters and the zero).
inline constexpr uint32_t kDialer = kCpGeneratorEnd;
inline constexpr uint32_t kDlBreakTime = kDialer + 0;  // milliseconds, to kDlSignalWaitTimeout
inline constexpr uint32_t kDlMakeTime = kDialer + 4;
inline constexpr uint32_t kDlDigitTime = kDialer + 8;
inline constexpr uint32_t kDlInterDigitTime = kDialer + 12;
inline constexpr uint32_t kDlPauseTime = kDialer + 16;
inline constexpr uint32_t kDlSignalWaitTimeout = kDialer + 20;
inline constexpr uint32_t kDlDetectorSetup = kDialer + 24;
inline constexpr uint32_t kDlDetector = kDialer + 28;        // routine word
inline constexpr uint32_t kDlCustomDetector = kDialer + 32;  // routine word
inline constexpr uint32_t kDlHookHandler = kDialer + 36;     // routine word
inline constexpr uint32_t kDlStatusHandler = kDialer + 40;
inline constexpr uint32_t kDlPosition = kDialer + 44;
inline constexpr uint32_t kDlLastCode = kDialer + 48;
inline constexpr uint32_t kDlDtmf = kDialer + 52;
inline constexpr uint32_t kDlModem = kDialer + 56;
inline constexpr uint32_t kDlCallProgress = kDialer + 60;
inline constexpr uint32_t kDlCustom = kDialer + 64;
inline constexpr uint32_t kDlPulseMode = kDialer + 68;  // one byte each
inline constexpr uint32_t kDlPulses = kDialer + 69;
inline constexpr uint32_t kDlState = kDialer + 72;      // routine word, 0 idle
inline constexpr uint32_t kDlStringBytes = 128;
inline constexpr uint32_t kDlString = kDialer + 80;
inline constexpr uint32_t kDialerEnd = kDlString + kDlStringBytes;

inline constexpr uint32_t kCallingTone = kDialerEnd;
inline constexpr uint32_t kCtTimeOn = kCallingTone + 0;  // milliseconds
inline constexpr uint32_t kCtTimeOff = kCallingTone + 4;
inline constexpr uint32_t kCtFreq = kCallingTone + 8;    // Hz
inline constexpr uint32_t kCtState = kCallingTone + 12;  // routine word
inline constexpr uint32_t kCallingToneEnd = kCallingTone + 16;

// Caller ID, in the same place: it runs alone on the FSK receiver. The
// message buffer holds the type, the length, the payload and the sum, and
// the zero after them; the two absence texts are written at its start.
inline constexpr uint32_t kCallerID = kSignalArea;
inline constexpr uint32_t kCidRxDataHandler = kCallerID + 0;
inline constexpr uint32_t kCidTxDataHandler = kCallerID + 4;
inline constexpr uint32_t kCidStatusHandler = kCallerID + 8;
inline constexpr uint32_t kCidCounter = kCallerID + 12;   // also the message index
inline constexpr uint32_t kCidMarkBits = kCallerID + 16;
inline constexpr uint32_t kCidSum = kCallerID + 20;       // half
inline constexpr uint32_t kCidState = kCallerID + 22;     // one byte each
inline constexpr uint32_t kCidBits = kCallerID + 23;
inline constexpr uint32_t kCidSeeking = kCallerID + 24;
inline constexpr uint32_t kCidMessageBytes = 78;
inline constexpr uint32_t kCidMessage = kCallerID + 32;   // 78 bytes and the zero
inline constexpr uint32_t kCidPrivateText = kCidMessage + 80;     // "PRIVATE" and its zero
inline constexpr uint32_t kCidOutOfAreaText = kCidPrivateText + 8;  // "OUT OF AREA" and its zero
inline constexpr uint32_t kCallerIDEnd = kCidOutOfAreaText + 12;

static_assert(kSignalArea < kDataModem);
static_assert(kAutomoderEnd <= kAutomoder + kAutomoderBytes);
static_assert(kV22PumpEnd <= kDataModem);
static_assert(kV22DemodEnd <= kV22PumpEnd);
static_assert(kV22PumpEnd <= kV42bis);
static_assert(kV32DemodEnd <= kV42bis);
static_assert(kV27DecoderEnd <= kV27PumpEnd);
static_assert(kV27PumpEnd <= kV42bis);
static_assert(kV29TxEnd <= kV29RxControl);
static_assert(kV29DecoderEnd <= kV29PumpEnd);
static_assert(kV29PumpEnd <= kV42bis);
static_assert(kV42bisDecoderEnd == kV42bis + kV42bisBytes);
static_assert(kV42bisDecoderEnd <= kDataModem);
static_assert(kFskEnd <= kLinkLayer);
static_assert(kFramerSyncEnd <= kBlockSize);
static_assert(kFramerAsyncEnd <= kBlockSize);
static_assert(kFramerHDLCEnd <= kBlockSize);
static_assert(kLapmNegotiated + kParamBytes <= kLapmBreakFrame);
static_assert(kLapmEnd <= kBlockSize);
static_assert(kCallingToneEnd <= kV42bis);
static_assert(kCallerIDEnd <= kV42bis);

}  // namespace softmodem_block
