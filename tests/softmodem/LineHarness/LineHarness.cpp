/*
 * Each tick runs both modems on the blocks made in the tick before, then passes what they sent
 * through the line and echo models to make the next blocks. What a modem sends is therefore heard
 * one block of 48 samples later at the earliest. The test data lives in file-wide sources and
 * checkers that the constructor resets, so only one harness can be in use at a time.
 */
#include "softmodem/LineHarness/LineHarness.h"

#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {
constexpr uint32_t kBlock = 48;

// One source and one checker per side, reached from handlers the soft
// modem calls with a routine word: one function per side.
std::array<PrbsSource, 2> gSources;
std::array<PrbsChecker, 2> gCheckers;

template <int Side>
int32_t GiveData(int32_t count, uint8_t* bytes) {
  for (int32_t i = 0; i < count; ++i) bytes[i] = gSources[Side].NextByte();
  return count;
}

template <int Side>
int32_t TakeData(int32_t count, uint8_t* bytes) {
  for (int32_t i = 0; i < count; ++i) gCheckers[Side].TakeByte(bytes[i]);
  return count;
}

// Noise and clock offset stay off. The model adds 188 samples of its own to delaySamples: 63 for
// each of its two filters and 62 for the resampler with its reserve of silence.
LineSettings EchoSettings(const HybridEcho& echo) {
  LineSettings s;
  s.gain = echo.gain;
  s.delaySamples = echo.delaySamples;
  return s;
}

LineSettings FarEchoSettings(const HybridEcho& echo) {
  LineSettings s;
  s.gain = echo.farGain;
  s.delaySamples = echo.farDelaySamples;
  s.carrierOffsetHz = echo.farCarrierOffsetHz;
  return s;
}
}  // namespace

LineHarness::LineHarness(const LineSettings& aToB, const LineSettings& bToA, const HybridEcho& echo,
                         const HybridEcho& echoAtB)
    : aToB_(aToB),
      bToA_(bToA),
      echo_(EchoSettings(echo)),
      farAtA_{LineModel(FarEchoSettings(echo)), echo.farGain != 0},
      nearAtB_{LineModel(EchoSettings(echoAtB)), echoAtB.gain != 0},
      farAtB_{LineModel(FarEchoSettings(echoAtB)), echoAtB.farGain != 0},
      rxA_(kBlock),
      rxB_(kBlock),
      txA_(kBlock),
      txB_(kBlock) {
  gSources = {};
  gCheckers = {};
  a_.Start();
  b_.Start();
}

LineHarness::~LineHarness() = default;

void LineHarness::StartData(uint32_t modulations, uint32_t dataRates, uint32_t features, uint32_t demodCapabilities,
                            uint32_t thresholdAdjust) {
  // The handlers receive no side argument, so the template parameter picks the source and checker.
  a_.Command({softmodem_command::kStartLinkLayer, 1, 0xFF, ClientRoutineWord(&TakeData<0>),
              ClientRoutineWord(&GiveData<0>)});
  b_.Command({softmodem_command::kStartLinkLayer, 1, 0xFF, ClientRoutineWord(&TakeData<1>),
              ClientRoutineWord(&GiveData<1>)});
  // The word after the command is the only difference between the two starts: 1 makes A the
  // answerer, 0 makes B the caller.
  a_.Command({softmodem_command::kStartData, 1, modulations, 0, dataRates, features, demodCapabilities,
              thresholdAdjust});
  b_.Command({softmodem_command::kStartData, 0, modulations, 0, dataRates, features, demodCapabilities,
              thresholdAdjust});
}

void LineHarness::SetHybridDelay(uint32_t q4ms) {
  a_.Command({softmodem_command::kSetHybridDelay, q4ms});
  b_.Command({softmodem_command::kSetHybridDelay, q4ms});
}

void LineHarness::Tick() {
  auto start = std::chrono::steady_clock::now();
  a_.Run(rxA_, txA_);
  auto between = std::chrono::steady_clock::now();
  b_.Run(rxB_, txB_);
  auto end = std::chrono::steady_clock::now();
  sideTime_ = {between - start, end - between};
  modemTime_ = end - start;
  txAHistory_.insert(txAHistory_.end(), txA_.begin(), txA_.end());
  // The sums stay in double, so line signal and echoes are rounded and clipped once, together, in
  // ToSamples.
  std::vector<double> fromA = aToB_.Pass(txA_);
  AddEcho(nearAtB_, txB_, fromA);
  AddEcho(farAtB_, txB_, fromA);
  rxB_ = ToSamples(fromA);
  std::vector<double> fromB = bToA_.Pass(txB_);
  // A's near echo runs even at gain 0, where it adds zeros.
  std::vector<double> echo = echo_.Pass(txA_);
  for (uint32_t i = 0; i < kBlock; ++i) fromB[i] += echo[i];
  AddEcho(farAtA_, txA_, fromB);
  rxA_ = ToSamples(fromB);
}

void LineHarness::AddEcho(EchoPath& path, const std::vector<int16_t>& tx, std::vector<double>& rx) {
  if (!path.used) return;
  std::vector<double> echo = path.model.Pass(tx);
  for (uint32_t i = 0; i < kBlock; ++i) rx[i] += echo[i];
}

void LineHarness::Run(uint32_t blocks) {
  for (uint32_t i = 0; i < blocks; ++i) Tick();
}

const PrbsChecker& LineHarness::Checker(int side) const { return gCheckers[size_t(side & 1)]; }
