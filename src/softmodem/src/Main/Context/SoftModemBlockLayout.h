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
// state and the data modem.
inline constexpr uint32_t kSignalArea = kMainStateEnd;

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

static_assert(kSignalArea < kDataModem);
static_assert(kFskEnd <= kLinkLayer);
static_assert(kFramerSyncEnd <= kBlockSize);
static_assert(kFramerAsyncEnd <= kBlockSize);
static_assert(kFramerHDLCEnd <= kBlockSize);

}  // namespace softmodem_block
