#include "softmodem/src/CallProgress/Generator/CallProgressGenerator.h"

#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Util/Math/ModemNumbers.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using namespace softmodem_block;
using modem_arithmetic::Low16;
using modem_arithmetic::Wrap32;

namespace {
using CosSinRoutine = ComplexShort(uint16_t angle);

int16_t Cosine(uint16_t phase) { return CallSlot<CosSinRoutine>(Slot::UtilCosSin, phase).x; }
}  // namespace

void CallProgressGeneratorInit(int32_t time, uint32_t freq1, uint32_t mag1, uint32_t freq2, uint32_t mag2,
                               uint32_t statusHandler) {
  // In 64 bits, so that a long time is the longest count rather than a
  // wrapped one.
  int64_t samples = int64_t(time) * call_progress::kSampleRate / 1000;
  SetWord(kCpgRemaining, uint32_t(samples > INT32_MAX ? INT32_MAX : Wrap32(samples)));
  SetWord(kCpgAmplitude1, uint32_t(Wrap32((int64_t(int32_t(mag1)) * 10091) >> 12)));
  SetWord(kCpgAmplitude2, uint32_t(Wrap32((int64_t(int32_t(mag2)) * 10091) >> 12)));
  SetHalf(kCpgStep1, uint16_t(uint64_t(freq1) * 4096 / call_progress::kSampleRate));
  SetHalf(kCpgStep2, uint16_t(uint64_t(freq2) * 4096 / call_progress::kSampleRate));
  SetHalf(kCpgPhase1, 0);
  SetHalf(kCpgPhase2, 0);
  SetWord(kCpgStatusHandler, statusHandler);
}

void CallProgressGenerator(uint32_t n, int16_t* samples) {
  int32_t remaining = SignedWord(kCpgRemaining);
  if (remaining <= 0) {
    for (uint32_t i = 0; i < n; ++i) samples[i] = 0;
    return;
  }
  remaining = Wrap32(int64_t(remaining) - n);
  SetWord(kCpgRemaining, uint32_t(remaining));
  int64_t a1 = SignedWord(kCpgAmplitude1), a2 = SignedWord(kCpgAmplitude2);
  uint16_t p1 = Half(kCpgPhase1), p2 = Half(kCpgPhase2);
  uint16_t s1 = Half(kCpgStep1), s2 = Half(kCpgStep2);
  for (uint32_t i = 0; i < n; ++i) {
    samples[i] = Low16((Cosine(p2) * a2 + Cosine(p1) * a1) >> 12);
    p1 = uint16_t(p1 + s1);
    p2 = uint16_t(p2 + s2);
  }
  SetHalf(kCpgPhase1, p1);
  SetHalf(kCpgPhase2, p2);
  if (remaining <= 0) ReportStatusTo(Word(kCpgStatusHandler), call_progress::kToneDone);
}
