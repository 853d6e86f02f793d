#include "softmodem/src/DataModem/V32/V32Control.h"

#include "softmodem/src/DataModem/V32/V32Rates.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {
// A data-rate bit of the capabilities and the rate-word bit it offers.
struct RateOffer {
  uint32_t dataRate;
  uint32_t word;
};
constexpr RateOffer kOffers[] = {{0x40, v32::kWord4800},   {0x80, v32::kWord7200},   {0x100, v32::kWord9600},
                                 {0x200, v32::kWord12000}, {0x400, v32::kWord14400}, {0x800, v32::kWord16800},
                                 {0x1000, v32::kWord19200}};

// The rates a word may offer, highest first: the bits that must be present
// and the rate code and E word they give.
struct RateChoice {
  uint32_t bits;
  uint32_t rate;
  uint32_t e;
};
constexpr RateChoice kChoices[] = {
    {v32::kWord19200, v32::kRate19200, 0xC99F},
    {v32::kWord16800, v32::kRate16800, 0xA99F},
    {v32::kWord14400, v32::kRate14400, 0x999F},
    {v32::kWord12000, v32::kRate12000, 0x8D9F},
    {v32::kWord9600 | v32::kWordTrellis, v32::kRate9600, 0x89DF},
    {v32::kWord9600, v32::kRate9600Uncoded, 0x88CF},
    {v32::kWord7200, v32::kRate7200, 0x8B9F},
    {v32::kWord4800, v32::kRate4800, 0x88AF},
};
constexpr uint32_t kNoRateE = 0x888F;

const RateChoice* Choose(uint32_t word) {
  for (const RateChoice& c : kChoices) {
    if ((word & c.bits) == c.bits) return &c;
  }
  return nullptr;
}

bool Supported(uint32_t rate, uint32_t margin) {
  return CallSlot<uint32_t(uint32_t, uint32_t)>(Slot::V32DemodulatorRateSupported, rate, margin) != 0;
}

// The coded rates and the word bit each one keeps.
struct CodedRate {
  uint32_t rate;
  uint32_t word;
};
constexpr CodedRate kCoded[] = {{v32::kRate19200, v32::kWord19200}, {v32::kRate16800, v32::kWord16800},
                                {v32::kRate14400, v32::kWord14400}, {v32::kRate12000, v32::kWord12000},
                                {v32::kRate9600, v32::kWord9600},   {v32::kRate7200, v32::kWord7200}};
}  // namespace

uint32_t V32ControlOwnR(uint32_t dataRates, uint32_t trellisAllowed) {
  uint32_t r = v32::kWordSync | v32::kWordOwn;
  if (trellisAllowed != 0) {
    r |= v32::kWordTrellis;
  } else {
    dataRates &= 0x140;
  }
  for (const RateOffer& o : kOffers) {
    if ((dataRates & o.dataRate) != 0) r |= o.word;
  }
  return r;
}

uint32_t V32ControlDetermineRate(uint32_t word) {
  const RateChoice* c = Choose(word);
  return c == nullptr ? 0 : c->rate;
}

uint32_t V32ControlDefineE(uint32_t word) {
  const RateChoice* c = Choose(word);
  return c == nullptr ? kNoRateE : c->e;
}

uint32_t V32ControlRefineR(uint32_t r, uint32_t margin) {
  if (!Supported(v32::kRate4800, margin)) return v32::kWordSync;
  if ((r & v32::kWordTrellis) == 0) {
    r &= 0x89FF;
    if (!Supported(v32::kRate9600Uncoded, margin)) r &= ~v32::kWord9600;
    return r;
  }
  for (const CodedRate& c : kCoded) {
    if (!Supported(c.rate, margin)) r &= ~c.word;
  }
  return r;
}

uint32_t V32ControlMargin(uint32_t gainShift, uint32_t trainingPower) {
  // m1 = 1.0 doubled twice per gain shift, at most 0x7FFF.
  uint32_t m1 = 0x7FFF;
  if (gainShift < 4) m1 = v32::kUnitMargin << (2 * gainShift);
  // A silent training leaves no power to divide by: the largest m2, which
  // the smallest powers reach too, gives the lowest margin.
  uint32_t m2 = v32::kUnitMargin;
  if (trainingPower != 0 && 0x20000 / trainingPower < m2) m2 = 0x20000 / trainingPower;
  return ((0x800 - m2) * m1) >> 11;
}
