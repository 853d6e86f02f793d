/*
 * Drives two modems block by block over a one-way simulated line, with A sending a test pattern
 * and B receiving it. The modems pull and deliver bytes through plain functions, so the pattern
 * source, checkers and byte counts are shared by the whole file, and constructing a harness resets
 * them. Construct, then call Start, then advance the line; a second harness built meanwhile would
 * wipe the first one's counts.
 */
#include "softmodem/LineHarness/FaxLineHarness.h"

#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {
constexpr uint32_t kBlock = 48;
constexpr uint32_t kBlocksPerSecond = 150;

PrbsSource gSource;
PrbsChecker gChecker;
ZeroCount gZeros;
uint64_t gSent = 0, gReceived = 0;

int32_t GivePrbs(int32_t count, uint8_t* bytes) {
  for (int32_t i = 0; i < count; ++i) bytes[i] = gSource.NextByte();
  gSent += uint64_t(count);
  return count;
}
int32_t GiveZeros(int32_t count, uint8_t* bytes) {
  for (int32_t i = 0; i < count; ++i) bytes[i] = 0;
  gSent += uint64_t(count);
  return count;
}
int32_t TakePrbs(int32_t count, uint8_t* bytes) {
  for (int32_t i = 0; i < count; ++i) gChecker.TakeByte(bytes[i]);
  gReceived += uint64_t(count);
  return count;
}
int32_t TakeZeros(int32_t count, uint8_t* bytes) {
  for (int32_t i = 0; i < count; ++i) gZeros.TakeByte(bytes[i]);
  gReceived += uint64_t(count);
  return count;
}
}  // namespace

// Leading 0xFF bytes are skipped until the first other byte; from then on 0xFF counts as eight
// ones. Each loop pass clears the lowest set bit, so 0x05 adds two to the ones.
void ZeroCount::TakeByte(uint8_t byte) {
  if (!started && byte == 0xFF) return;
  started = true;
  bits += 8;
  for (uint32_t b = byte; b != 0; b &= b - 1) ++ones;
}

FaxLineHarness::FaxLineHarness(const LineSettings& line, FaxData data)
    : line_(line), rxA_(kBlock, 0), rxB_(kBlock, 0), txA_(kBlock), txB_(kBlock) {
  gSource = {};
  gChecker = {};
  gZeros = {};
  gSent = gReceived = 0;
  a_.Start();
  b_.Start();
  bool zeros = data == FaxData::kZeros;
  a_.Command({softmodem_command::kStartLinkLayer, 1, 0xFF, ClientRoutineWord(zeros ? &TakeZeros : &TakePrbs),
              ClientRoutineWord(zeros ? &GiveZeros : &GivePrbs)});
  b_.Command({softmodem_command::kStartLinkLayer, 1, 0xFF, ClientRoutineWord(zeros ? &TakeZeros : &TakePrbs),
              ClientRoutineWord(zeros ? &GiveZeros : &GivePrbs)});
}

FaxLineHarness::~FaxLineHarness() = default;

// The first argument after the command sets the direction: 0 makes A send, 1 makes B receive.
void FaxLineHarness::Start(uint32_t modulation, uint32_t dataRates, uint32_t features, uint32_t demodCapabilities) {
  a_.Command({softmodem_command::kStartFax, 0, modulation, 0, dataRates, features, demodCapabilities});
  b_.Command({softmodem_command::kStartFax, 1, modulation, 0, dataRates, features, demodCapabilities});
}

void FaxLineHarness::Tick() {
  auto start = std::chrono::steady_clock::now();
  a_.Run(rxA_, txA_);
  auto between = std::chrono::steady_clock::now();
  b_.Run(rxB_, txB_);
  // Times the two modems alone; the line model's work below is left out.
  sideTime_ = {between - start, std::chrono::steady_clock::now() - between};
  transmitted_.insert(transmitted_.end(), txA_.begin(), txA_.end());
  // B hears this block on the next tick, one block later than A sent it. Nothing feeds B's output
  // back, so A keeps hearing silence.
  rxB_ = ToSamples(line_.Pass(txA_));
}

void FaxLineHarness::Run(uint32_t blocks) {
  for (uint32_t i = 0; i < blocks; ++i) Tick();
}

// Waits at most 600 blocks, four seconds, for B's status 13, then runs on: 1.6 seconds gives 240
// blocks. Records arriving during that run stay with B for the caller to take.
bool FaxLineHarness::RunToData(double seconds, std::vector<StatusRecord>* seen) {
  for (uint32_t i = 0; i < 4 * kBlocksPerSecond; ++i) {
    Tick();
    for (const StatusRecord& r : b_.TakeOwnStatuses()) {
      if (seen != nullptr) seen->push_back(r);
      if (r.code == 13) {
        Run(uint32_t(seconds * kBlocksPerSecond));
        return true;
      }
    }
  }
  return false;
}

LineSettings FaxLine(uint32_t delay, double snr, double carrier, double ppm, uint32_t seed) {
  LineSettings s;
  s.gain = 0.5;
  s.delaySamples = delay;
  s.snrDb = snr;
  s.carrierOffsetHz = carrier;
  s.clockOffsetPpm = ppm;
  s.seed = seed;
  return s;
}

const PrbsChecker& FaxLineHarness::Checker() const { return gChecker; }
const ZeroCount& FaxLineHarness::Zeros() const { return gZeros; }
uint64_t FaxLineHarness::BytesSent() const { return gSent; }
uint64_t FaxLineHarness::BytesReceived() const { return gReceived; }
