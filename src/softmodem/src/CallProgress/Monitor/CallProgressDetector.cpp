#include "softmodem/src/CallProgress/Monitor/CallProgressDetector.h"

#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Util/Math/ModemNumbers.h"

namespace {
using WideBandRoutine = int32_t(uint32_t lowHz, uint32_t highHz, const int32_t* powers);

constexpr uint32_t kBins = softmodem_block::kCpmBins;
constexpr uint32_t kRowBins[4] = {24, 27, 30, 33};
constexpr uint32_t kColumnBins[4] = {42, 47, 52, 58};

// Bins past the spectrum count as empty, so a short powers array is never
// read past its end.
int64_t Bin(const int32_t* powers, uint32_t k) { return k < kBins ? powers[k] : 0; }
int64_t Pair(const int32_t* powers, uint32_t k) { return Bin(powers, k) + Bin(powers, k + 1); }

// The first of four bin pairs above the threshold, 1 to 4, or 0.
uint32_t FirstAbove(const int32_t* powers, const uint32_t (&bins)[4], int64_t threshold) {
  for (uint32_t i = 0; i < 4; ++i) {
    if (Pair(powers, bins[i]) > threshold) return i + 1;
  }
  return 0;
}

int64_t WideBand(uint32_t lowHz, uint32_t highHz, const int32_t* powers) {
  return CallSlot<WideBandRoutine>(Slot::WideBandPower, lowHz, highHz, powers);
}
}  // namespace

int32_t WideBandPower(uint32_t lowHz, uint32_t highHz, const int32_t* powers) {
  uint32_t low = uint32_t(uint64_t(lowHz) * 256 / 7200);
  uint32_t high = uint32_t(uint64_t(highHz) * 256 / 7200) + 1;
  int64_t sum = 0;
  for (uint32_t k = low; k <= high && k < kBins; ++k) sum += powers[k];
  return modem_arithmetic::Wrap32(sum);
}

int32_t DTMFSignalDetector(uint32_t, int32_t total, const int32_t* powers) {
  if (total <= 4096) return 0;
  int64_t threshold = total >> 3;
  uint32_t row = FirstAbove(powers, kRowBins, threshold);
  uint32_t column = FirstAbove(powers, kColumnBins, threshold);
  if (row == 0 || column == 0) return 0;
  return call_progress::kKeypad[4 * (row - 1) + (column - 1)];
}

int32_t ModemSignalDetector(uint32_t, int32_t total, const int32_t* powers) {
  int64_t threshold = total / 2;
  uint32_t result = 0;
  if (Pair(powers, 74) > threshold) result |= call_progress::kAnswerTone;
  if (Pair(powers, 58) + Pair(powers, 65) > threshold) result |= call_progress::kV21Channel2;
  if (Pair(powers, 80) + Pair(powers, 101) > threshold) result |= call_progress::kV22Answer;
  if (Pair(powers, 46) > threshold) result |= call_progress::kCallingTone;
  int64_t a = Pair(powers, 21), b = Pair(powers, 106);
  if (a + b > threshold && b / 64 < a && a / 64 < b) result |= call_progress::kV32Answer;
  return int32_t(result);
}

int32_t CallProgressSignalDetector(uint32_t, int32_t total, const int32_t* powers) {
  int64_t half = total / 2, eighth = total / 8;
  uint32_t result = 0;
  if (WideBand(245, 650, powers) > half) result |= call_progress::kSteadyTone;
  if (Pair(powers, 15) > eighth && Pair(powers, 17) > eighth) result |= call_progress::kRingBack;
  if (WideBand(380, 650, powers) > half) result |= call_progress::kTonePresent;
  return int32_t(result);
}
