#include "softmodem/src/DataModem/V32/V32FrontEnd.h"

#include "softmodem/src/DataModem/V32/V32Tables.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;

namespace {
using FirRoutine = void(uint32_t nOut, uint32_t nTaps, uint32_t s, const int16_t* x, const int16_t* c, int16_t* y);

constexpr uint32_t kMaxBlock = 48;
constexpr uint32_t kLineTrail = 140;

uint32_t HistorySample(uint32_t i) { return kV32History + 2 * i; }
uint32_t Wrapped(int64_t position) {
  int64_t n = kV32HistorySamples;
  return uint32_t(((position % n) + n) % n);
}
}  // namespace

uint32_t V32FrontEndXmtBufferPtr() { return HistorySample(Word(kV32HistoryWrite) % kV32HistorySamples); }

void V32FrontEndXmt(uint32_t n, int16_t* line) {
  if (n > kMaxBlock) n = kMaxBlock;
  uint32_t w = Word(kV32HistoryWrite) % kV32HistorySamples;
  // Keep the mirror behind the end equal to the start, and the start equal
  // to what was written past the end.
  for (uint32_t i = w; i < w + n; ++i) {
    if (i < kV32HistoryMirror) SetHalf(HistorySample(i + kV32HistorySamples), Half(HistorySample(i)));
    if (i >= kV32HistorySamples) SetHalf(HistorySample(i - kV32HistorySamples), Half(HistorySample(i)));
  }
  SetWord(kV32HistoryWrite, Wrapped(int64_t(w) + n));

  uint32_t r = Word(kV32HistoryRead) % kV32HistorySamples;
  int16_t window[kMaxBlock + v32_tables::kLineFilterTaps];
  for (uint32_t i = 0; i < n + v32_tables::kLineFilterTaps - 1; ++i) {
    window[i] = int16_t(Half(HistorySample((r + i) % kV32HistorySamples)));
  }
  CallSlot<FirRoutine>(Slot::BlockFIR, n, v32_tables::kLineFilterTaps, 15u, static_cast<const int16_t*>(window),
                       v32_tables::kLineFilter, line);
  SetWord(kV32HistoryRead, Wrapped(int64_t(r) + n));
}

void V32FrontEndSetXmtDelay(uint32_t x) {
  int64_t trail = int64_t(kLineTrail) - int64_t(Word(kV32HybridD1)) - int64_t(x);
  // The line never reads samples the modulator has not written.
  if (trail < int64_t(v32_tables::kLineFilterTaps)) trail = v32_tables::kLineFilterTaps;
  SetWord(kV32HistoryRead, Wrapped(int64_t(Word(kV32HistoryWrite)) - trail));
}
