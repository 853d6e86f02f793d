#include "softmodem/src/LinkLayer/HDLC/FramerHDLC.h"

#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using namespace softmodem_block;
using namespace hdlc_framer;

namespace {
using ReportRoutine = void(int32_t value);
using CrcRoutine = uint16_t(uint32_t n, const uint8_t* data, uint32_t* crc);

constexpr uint32_t kSetupPreamble = 0x3F;
constexpr uint32_t kUnsupported = 0x1000;
constexpr uint32_t kSharedZero = 0x2000;
constexpr uint32_t kGoodResidue = 0xF0B8;
constexpr uint8_t kFlag = 0x7E;

void ReportFraming(int32_t value) { CallSlot<ReportRoutine>(Slot::ReportFramingStatus, value); }

bool SharedZero() { return (Word(kHdlcSetup) & kSharedZero) != 0; }

uint32_t Crc(uint32_t crc, uint32_t n, const uint8_t* data) {
  CallSlot<CrcRoutine>(Slot::BlockCRC, n, data, &crc);
  return crc;
}

// ---- the transmit side: a bit accumulator over the staged line bytes ----

uint32_t Staged() { return Word(kHdlcStagedEnd) - Word(kHdlcStagedStart); }

// Moves what is left to the front, so that an encoding can follow it.
void CompactStaged() {
  uint32_t start = Word(kHdlcStagedStart), end = Word(kHdlcStagedEnd);
  if (start == 0) return;
  uint8_t* staged = Bytes(kHdlcStaged);
  for (uint32_t i = start; i < end; ++i) staged[i - start] = staged[i];
  SetWord(kHdlcStagedStart, 0);
  SetWord(kHdlcStagedEnd, end - start);
}

// The ones a nibble starts and ends with, its first bit the lowest.
struct OnesRuns {
  uint8_t first, last;
};
constexpr OnesRuns kNibbleOnes[16] = {{0, 0}, {1, 0}, {0, 0}, {2, 0}, {0, 0}, {1, 0}, {0, 0}, {3, 0},
                                      {0, 1}, {1, 1}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {0, 3}, {4, 4}};

class BitWriter {
 public:
  BitWriter() : bits_(Word(kHdlcTxBits)), count_(Word(kHdlcTxBitCount)), end_(Word(kHdlcStagedEnd)) {}
  ~BitWriter() {
    SetWord(kHdlcTxBits, bits_);
    SetWord(kHdlcTxBitCount, count_);
    SetWord(kHdlcStagedEnd, end_);
  }
  void Put(uint32_t value, uint32_t count) {
    bits_ |= value << count_;
    count_ += count;
    while (count_ >= 8) {
      if (end_ < kHdlcStagedBytes) SetByte(kHdlcStaged + end_++, uint8_t(bits_));
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  // A data bit, with a 0 after every five 1s.
  void Stuffed(uint32_t bit) {
    Put(bit, 1);
    if (bit == 0) {
      ones_ = 0;
    } else if (++ones_ == 5) {
      Put(0, 1);
      ones_ = 0;
    }
  }
  // Four data bits at a step: only the ones they start with can complete
  // a run of five with those before them, so where they cannot, the four
  // go out as they are; the others go bit by bit.
  void StuffedNibble(uint32_t nibble) {
    const OnesRuns runs = kNibbleOnes[nibble];
    if (ones_ + runs.first < 5) {
      Put(nibble, 4);
      ones_ = runs.last;  // four ones go out this way only after a zero
      return;
    }
    for (int i = 0; i < 4; ++i) Stuffed((nibble >> i) & 1);
  }
  void StuffedByte(uint8_t byte) {
    StuffedNibble(byte & 0xFu);
    StuffedNibble(uint32_t(byte) >> 4);
  }
  uint32_t End() const { return end_; }
  // count flags: whole bytes of 0x7E, or seven bits each when they share
  // their zeros.
  void Flags(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      if (SharedZero())
        Put(0x3F, 7);
      else
        Put(kFlag, 8);
    }
  }

 private:
  uint32_t bits_, count_, end_;
  uint32_t ones_ = 0;
};

void EncodeFrame(uint32_t length) {
  const uint8_t* frame = Bytes(kHdlcTxFrame);
  uint32_t fcs = ~Crc(0xFFFF, length, frame) & 0xFFFF;
  BitWriter out;
  for (uint32_t i = 0; i < length; ++i) out.StuffedByte(frame[i]);
  out.StuffedByte(uint8_t(fcs));
  out.StuffedByte(uint8_t(fcs >> 8));
  // The closing flag, and a second that opens the next frame.
  out.Put(kFlag, 8);
  out.Flags(1);
  out.Flags((Word(kHdlcSetup) >> 6) & 0x3F);
}

// Stages the next frame, or flags enough for want bytes when there is none.
void StageMore(uint32_t want) {
  CompactStaged();
  int32_t length = CallRoutine<DataHandler>(Word(kHdlcTxData), int32_t(kHdlcTxFrameBytes), Bytes(kHdlcTxFrame));
  if (length > int32_t(kHdlcTxFrameBytes)) length = int32_t(kHdlcTxFrameBytes);
  if (length > 0) {
    SetByte(kHdlcTxIdle, 0);
    EncodeFrame(uint32_t(length));
    return;
  }
  if (Byte(kHdlcTxIdle) == 0) {
    SetByte(kHdlcTxIdle, 1);
    ReportFraming(kFramesExhausted);
  }
  BitWriter out;
  while (out.End() < want) out.Flags(1);
}

// ---- the receive side ----

void StartFrame() {
  SetWord(kHdlcRxLength, 0);
  SetWord(kHdlcRxFcs, 0xFFFF);
  SetWord(kHdlcRxByte, 0);
  SetWord(kHdlcRxByteCount, 0);
  SetByte(kHdlcRxTooLong, 0);
  SetByte(kHdlcRxOnes, 0);
  SetByte(kHdlcRxState, kExtractData);
}

void StoreByte(uint8_t byte) {
  uint32_t length = Word(kHdlcRxLength);
  SetWord(kHdlcRxFcs, Crc(Word(kHdlcRxFcs), 1, &byte));
  if (length < kHdlcRxBufferBytes) {
    SetByte(kHdlcRxBuffer + length, byte);
    SetWord(kHdlcRxLength, length + 1);
    return;
  }
  if (Byte(kHdlcRxTooLong) == 0) {
    SetByte(kHdlcRxTooLong, 1);
    ReportFraming(kTooLong);
  }
}

void EndFrame() {
  uint32_t length = Word(kHdlcRxLength);
  // A frame longer than the buffer lost bytes: it was reported, and goes
  // nowhere.
  if (Byte(kHdlcRxTooLong) == 0) {
    if (length >= 2 && Word(kHdlcRxFcs) == kGoodResidue)
      CallRoutine<DataHandler>(Word(kHdlcRxData), int32_t(length - 2), Bytes(kHdlcRxBuffer));
    else
      ReportFraming(kBadCheck);
  }
  SetWord(kHdlcRxWindow, 0);
  SetWord(kHdlcRxWindowCount, 0);
  SetByte(kHdlcRxState, kFlagMonitoring);
}

void RxBit(uint32_t bit);

void ExtractBit(uint32_t bit) {
  uint8_t ones = Byte(kHdlcRxOnes);
  if (bit) {
    SetByte(kHdlcRxOnes, ones < 255 ? ones + 1 : ones);
  } else {
    SetByte(kHdlcRxOnes, 0);
    if (ones == 5) return;  // a stuffed zero
    if (ones == 6) return EndFrame();
    if (ones >= 7) {
      ReportFraming(kAbort);
      SetByte(kHdlcRxState, kFlagHunting);
      return;
    }
  }
  uint32_t byte = Word(kHdlcRxByte) | bit << Word(kHdlcRxByteCount);
  uint32_t count = Word(kHdlcRxByteCount) + 1;
  if (count == 8) {
    StoreByte(uint8_t(byte));
    byte = 0;
    count = 0;
  }
  SetWord(kHdlcRxByte, byte);
  SetWord(kHdlcRxByteCount, count);
}

void HuntBit(uint32_t bit) {
  uint8_t ones = Byte(kHdlcRxOnes);
  if (bit) {
    SetByte(kHdlcRxOnes, ones < 255 ? ones + 1 : ones);
    return;
  }
  SetByte(kHdlcRxOnes, 0);
  if (ones == 6) {
    SetWord(kHdlcRxWindow, 0);
    SetWord(kHdlcRxWindowCount, 0);
    SetByte(kHdlcRxState, kFlagMonitoring);
  }
}

// After a flag: eight bits of another flag, or seven of a flag that shares
// its zero, are passed over; other bits begin a frame.
void MonitorBit(uint32_t bit) {
  uint32_t window = Word(kHdlcRxWindow) | bit << Word(kHdlcRxWindowCount);
  uint32_t count = Word(kHdlcRxWindowCount) + 1;
  if (count == 7 && window == 0x3F) {
    window = 0;
    count = 0;
  } else if (count == 8) {
    if (window == kFlag) {
      window = 0;
      count = 0;
    } else {
      // The bits looked at are the frame's first: each goes on to the
      // state the bits before it left.
      StartFrame();
      for (uint32_t i = 0; i < 8; ++i) RxBit((window >> i) & 1);
      return;
    }
  }
  SetWord(kHdlcRxWindow, window);
  SetWord(kHdlcRxWindowCount, count);
}

void RxBit(uint32_t bit) {
  switch (Byte(kHdlcRxState)) {
    case kFlagHunting:
      return HuntBit(bit);
    case kFlagMonitoring:
      return MonitorBit(bit);
    default:
      return ExtractBit(bit);
  }
}

// The most line bytes handed out in one piece. A frame is staged when
// fewer than a piece are left, behind what is left: the worst encoding (a
// frame of 2048 ones with its check, a zero after every five ones, 19680
// bits), its two flags and 63 more after it take 2525 bytes, so what is
// left may be at most 115 bytes of the 2640 staged. With 128, the last
// flags after such a frame were cut off and the next frame came early.
constexpr int32_t kTxChunk = 112;
static_assert(kTxChunk - 1 + (2050 * 8 * 6 / 5 + 65 * 8 + 7) / 8 <= int32_t(kHdlcStagedBytes),
              "the staging buffer holds what is left of a piece and the worst frame");
}  // namespace

int32_t FramerHDLCInit(uint32_t setup, uint32_t rxFrameHandler, uint32_t txFrameHandler) {
  if (setup & kUnsupported) return 0;
  SetWord(kHdlcRxData, rxFrameHandler);
  SetWord(kHdlcTxData, txFrameHandler);
  SetWord(kHdlcSetup, setup);
  SetByte(kHdlcRxState, kFlagHunting);
  SetByte(kHdlcRxOnes, 0);
  SetByte(kHdlcRxTooLong, 0);
  SetWord(kHdlcRxFcs, 0xFFFF);
  SetWord(kHdlcRxLength, 0);
  SetByte(kHdlcTxIdle, 0);
  SetWord(kHdlcTxBits, 0);
  SetWord(kHdlcTxBitCount, 0);
  SetWord(kHdlcStagedStart, 0);
  SetWord(kHdlcStagedEnd, 0);
  BitWriter out;
  out.Flags(setup & kSetupPreamble);
  return 1;
}

int32_t FramerHDLCRx(int32_t n, uint8_t* bytes) {
  for (int32_t i = 0; i < n; ++i)
    for (int b = 0; b < 8; ++b) RxBit((bytes[i] >> b) & 1);
  return n;
}

int32_t FramerHDLCTx(int32_t n, uint8_t* bytes) {
  // In pieces, so that what is staged besides an encoding stays small.
  for (int32_t done = 0; done < n;) {
    uint32_t piece = uint32_t(n - done < kTxChunk ? n - done : kTxChunk);
    while (Staged() < piece) StageMore(piece);
    uint32_t start = Word(kHdlcStagedStart);
    for (uint32_t i = 0; i < piece; ++i) bytes[done + int32_t(i)] = Byte(kHdlcStaged + start + i);
    SetWord(kHdlcStagedStart, start + piece);
    done += int32_t(piece);
  }
  return n < 0 ? 0 : n;
}
