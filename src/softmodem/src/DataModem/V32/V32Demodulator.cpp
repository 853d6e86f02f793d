#include "softmodem/src/DataModem/V32/V32Demodulator.h"

#include "softmodem/src/DataModem/V32/V32Rates.h"
#include "softmodem/src/Main/Context/SoftModemContext.h"

using namespace softmodem_block;

namespace {
struct RateThresholds {
  uint32_t fallBack;
  uint32_t fallForward;
  uint32_t startingMse;
};
// Rates 4 to 11.
constexpr RateThresholds kThresholds[] = {
    {1957, 495, 0x05190000}, {247, 0, 0x00A50000}, {990, 247, 0x02940000}, {495, 123, 0x014A0000},
    {247, 61, 0x00A50000},   {123, 28, 0x00520000}, {57, 14, 0x00260000},  {28, 14, 0x00130000},
};
constexpr RateThresholds kNoRate = {0xFFFF, 0, 0};
// The error-power limit of each rate 4 to 11 at unit margin and adjustment.
constexpr uint32_t kSupportLimit[] = {1305, 165, 660, 330, 165, 82, 38, 19};

bool DataRate(uint32_t rate) { return rate >= v32::kRate4800 && rate <= v32::kRate19200; }
}  // namespace

void V32DemodulatorSetRate(uint32_t rate) {
  const RateThresholds& t = DataRate(rate) ? kThresholds[rate - v32::kRate4800] : kNoRate;
  uint32_t a = Word(kV32DemodThresholdAdjust) & 0xFFFF;
  SetHalf(kV32DemodFallBackThreshold, uint16_t((t.fallBack * a) >> 8));
  SetHalf(kV32DemodFallForwardThreshold, uint16_t((t.fallForward * a) >> 8));
  SetWord(kV32DemodMse, t.startingMse);
}

uint32_t V32DemodulatorRateSupported(uint32_t rate, uint32_t margin) {
  if (!DataRate(rate)) return 0;
  uint32_t a = Word(kV32DemodThresholdAdjust) & 0xFFFF;
  // The limit times the margin can pass 32 bits with a large adjustment:
  // the product is kept whole so that it never wraps to a small limit.
  uint64_t limit = uint64_t((a * kSupportLimit[rate - v32::kRate4800]) >> 8) * margin;
  return uint64_t(Word(kV32DemodMse) >> 8) < limit ? 1 : 0;
}
