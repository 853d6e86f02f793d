// The detection phase before LAPM: the originating modem sends its
// detection pattern and watches for the answer's, the answering modem
// watches for the originator's and answers with its own. The patterns are
// start-stop characters; they arrive through the asynchronous framer (eight
// data bits, no parity, one stop bit) and are sent as ready line bytes.
#include "softmodem/src/LinkLayer/LAPM/LapmCalls.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using namespace softmodem_block;
using namespace lapm;
using namespace lapm_call;

namespace {
constexpr uint32_t kPatternBytes = 5;
constexpr uint8_t kODP[kPatternBytes] = {0x22, 0xFE, 0x2F, 0xF2, 0xFF};
constexpr uint8_t kADP[kPatternBytes] = {0x8A, 0xFE, 0x6F, 0xE8, 0xFF};
constexpr uint32_t kAdpRepeats = 10;
constexpr uint32_t kAsync8N1 = 3;
constexpr uint8_t kDC1Even = 0x11, kDC1Odd = 0x91, kAdpE = 0x45, kAdpC = 0x43;

using FramerInit = int32_t(uint32_t setup, uint32_t rx, uint32_t tx);

// The rolling window of the last four characters; true when it holds two
// repeats of a pair, given as c0 and c1.
bool PairRepeated(uint8_t c, uint8_t& c0, uint8_t& c1) {
  for (uint32_t i = 0; i < 3; ++i) SetByte(kLapmChars + i, Byte(kLapmChars + i + 1));
  SetByte(kLapmChars + 3, c);
  c0 = Byte(kLapmChars);
  c1 = Byte(kLapmChars + 1);
  return c0 == Byte(kLapmChars + 2) && c1 == Byte(kLapmChars + 3);
}

void Finish(uint32_t code) { Bit(Slot::LapmDetectorFinish, code); }
}  // namespace

void LapmDetectorStart(uint32_t answering, uint32_t statusHandler) {
  SetWord(kLapmDetectorStatusHandler, statusHandler);
  for (uint32_t i = 0; i < 4; ++i) SetByte(kLapmChars + i, 0xFF);
  SetByte(kLapmPatternAt, 0);
  SetByte(kLapmPatternCount, 0);
  SetByte(kLapmPatternEndless, (Word(kLapmSetup) & kSetupEndlessAdp) != 0 ? 1 : 0);
  Slot detector = answering != 0 ? Slot::LapmODPDetector : Slot::LapmADPDetector;
  CallSlot<FramerInit>(Slot::FramerAsyncInit, kAsync8N1, SlotWord(detector), SlotWord(Slot::IdleGenerator));
  SetByte(kLapmRxHDLC, 0);
  SetWord(kLlFramerRx, SlotWord(Slot::FramerAsyncRx));
  SetWord(kLlFramerTx, SlotWord(answering != 0 ? Slot::IdleGenerator : Slot::LapmODPGenerator));
}

void LapmDetectorFinish(uint32_t code) {
  StopTimer(kT400);
  SetByte(kLapmDetecting, 0);
  SetWord(kLlFramerTx, SlotWord(Slot::IdleGenerator));
  // The detectors hear nothing more; LAPM's start puts the framer back.
  if (Byte(kLapmRxHDLC) == 0) SetWord(kLlFramerRx, SlotWord(Slot::Idle));
  ReportStatusTo(Word(kLapmDetectorStatusHandler), kStatusEvent, code);
}

int32_t LapmDPGenerator(int32_t n, uint8_t* bytes, const uint8_t* pattern) {
  uint32_t at = Byte(kLapmPatternAt);
  for (int32_t i = 0; i < n; ++i) {
    bytes[i] = pattern[at];
    at = (at + 1) % kPatternBytes;
    if (at == 0 && pattern == kADP) SetByte(kLapmPatternCount, uint8_t(Byte(kLapmPatternCount) + 1));
  }
  SetByte(kLapmPatternAt, uint8_t(at));
  return n;
}

int32_t LapmODPGenerator(int32_t n, uint8_t* bytes) {
  return CallSlot<int32_t(int32_t, uint8_t*, const uint8_t*)>(Slot::LapmDPGenerator, n, bytes, kODP);
}

int32_t LapmADPGenerator(int32_t n, uint8_t* bytes) {
  // The last patterns end exactly: the rest of the block is marks.
  int32_t sent = 0;
  while (sent < n) {
    bool done = Byte(kLapmPatternEndless) == 0 && Byte(kLapmPatternCount) >= kAdpRepeats;
    if (done) break;
    int32_t chunk = int32_t(kPatternBytes - Byte(kLapmPatternAt));
    if (chunk > n - sent) chunk = n - sent;
    sent += CallSlot<int32_t(int32_t, uint8_t*, const uint8_t*)>(Slot::LapmDPGenerator, chunk, bytes + sent, kADP);
  }
  for (int32_t i = sent; i < n; ++i) bytes[i] = 0xFF;
  if (Byte(kLapmPatternEndless) == 0 && Byte(kLapmPatternCount) >= kAdpRepeats && Byte(kLapmDetecting) != 0)
    Finish(kEventDetectionDone);
  return n;
}

int32_t IdleGenerator(int32_t n, uint8_t* bytes) {
  for (int32_t i = 0; i < n; ++i) bytes[i] = 0xFF;
  return n;
}

int32_t LapmODPDetector(int32_t count, uint8_t* chars) {
  for (int32_t i = 0; i < count && Byte(kLapmDetecting) != 0 && Byte(kLapmRxHDLC) == 0; ++i) {
    uint8_t c0, c1;
    if (!PairRepeated(chars[i], c0, c1)) continue;
    if ((c0 == kDC1Even && c1 == kDC1Odd) || (c0 == kDC1Odd && c1 == kDC1Even)) {
      // Frames may follow at once: the receive side moves to HDLC now.
      CallSlot<FramerInit>(Slot::FramerHDLCInit, 0x7Fu, SlotWord(Slot::LapmRcvFrameHandler),
                           SlotWord(Slot::LapmXmtFrameHandler));
      SetByte(kLapmRxHDLC, 1);
      SetWord(kLlFramerRx, SlotWord(Slot::FramerHDLCRx));
      SetByte(kLapmPatternAt, 0);
      SetByte(kLapmPatternCount, 0);
      SetWord(kLlFramerTx, SlotWord(Slot::LapmADPGenerator));
    }
  }
  return count;
}

int32_t LapmADPDetector(int32_t count, uint8_t* chars) {
  for (int32_t i = 0; i < count && Byte(kLapmDetecting) != 0; ++i) {
    uint8_t c0, c1;
    if (!PairRepeated(chars[i], c0, c1)) continue;
    if (c0 != kAdpE && c1 != kAdpE) continue;
    uint8_t other = c0 == kAdpE ? c1 : c0;
    if (other == kAdpC)
      Finish(kEventLapmOffered);
    else if ((other & 0xF0) == 0)
      Finish(kEventNoLapm);
  }
  return count;
}

void DetectorStatusHandler(const uint8_t* record) {
  uint32_t code = softmodem_record::Word(record, 1);
  if (code == kEventDetectionDone || code == kEventLapmOffered) Void(Slot::LapmStart);
  ReportStatusTo(Word(kLlStatusHandler), kStatusEvent, code);
}
