/*
 * Runs a one-way training check between our modem and spandsp in steps of 48 line samples, 1/150
 * s. The constructor starts our end by command and creates the one spandsp pump the direction
 * needs; Tick then carries a block from sender to receiver through the line model and a resampler.
 * Received bits reach a ZeroCheck through the callbacks below. Ours is found through a global set
 * by the constructor, so one OneWay is to be in use at a time.
 */
#include "FaxOracle.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <spandsp.h>
}

#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace fax_oracle {
namespace {
ZeroCheck* gOurCheck = nullptr;
int32_t GiveZeros(int32_t count, uint8_t* bytes) {
  std::fill(bytes, bytes + count, 0);
  return count;
}
int32_t TakeBytes(int32_t count, uint8_t* bytes) {
  for (int32_t i = 0; i < count; ++i) {
    for (int b = 0; b < 8; ++b) gOurCheck->TakeBit((bytes[i] >> b) & 1);
  }
  return count;
}
int OracleGivesZero(void*) { return 0; }
void OracleTakesBit(void* user, int bit) {
  auto* end = static_cast<OracleEnd*>(user);
  // spandsp passes negative status values through the same callback as bits. Bits count only once
  // training has succeeded, so what comes out earlier is dropped.
  if (bit == SIG_STATUS_TRAINING_SUCCEEDED) end->trained = true;
  if (bit >= 0 && end->trained) end->check.TakeBit(uint32_t(bit & 1));
}
std::vector<int16_t> Samples(const std::vector<double>& x) {
  std::vector<int16_t> out(x.size());
  for (size_t i = 0; i < x.size(); ++i) out[i] = int16_t(std::clamp(std::lround(x[i]), -32768L, 32767L));
  return out;
}
// The bit 0x40 is 4800 bit/s in both modulations. An unlisted rate falls to the last value, 0x20
// for V.27ter and 0x40 for V.29.
uint32_t RateBit(uint32_t modulation, int rate) {
  if (modulation == kV27ter) return rate == 4800 ? 0x40 : 0x20;
  return rate == 9600 ? 0x100 : rate == 7200 ? 0x80 : 0x40;
}
}  // namespace

// The zero that starts the count is itself counted: 1 1 0 0 1 0 gives 4 bits and 1 one, an error
// rate of 0.25.
void ZeroCheck::TakeBit(uint32_t bit) {
  if (!started && bit != 0) return;
  started = true;
  ++bits;
  ones += bit & 1;
}

LineSettings Line(double gain, double snr, double carrier, double ppm, uint32_t seed) {
  LineSettings s;
  s.gain = gain;
  s.delaySamples = 30;
  s.snrDb = snr;
  s.carrierOffsetHz = carrier;
  s.clockOffsetPpm = ppm;
  s.seed = seed;
  return s;
}

// The reference comes to about 16141 RMS. For -20 dBm0 the target is 1614, so a sender of RMS 5000
// needs a gain of about 0.32; rms must not be zero.
double GainFor(double rms, double dBm0) {
  const double zeroDbm0Rms = 32767.0 * std::pow(10.0, -3.14 / 20) / std::sqrt(2.0);
  return zeroDbm0Rms * std::pow(10.0, dBm0 / 20) / rms;
}

OneWay::OneWay(uint32_t modulation, bool weSend, int rate, const LineSettings& line, bool echoProtection)
    : modulation_(modulation), weSend_(weSend), line_(line) {
  gOurCheck = &ourCheck_;
  us_.Start();
  us_.Command({softmodem_command::kStartLinkLayer, 1, 0xFF, ClientRoutineWord(&TakeBytes),
               ClientRoutineWord(&GiveZeros)});
  us_.Command({softmodem_command::kStartFax, weSend ? 0u : 1u, modulation, 0, RateBit(modulation, rate),
               echoProtection ? 0x100u : 0u, 0x300});
  bool v27 = modulation == kV27ter;
  if (weSend) {
    rx_ = v27 ? static_cast<void*>(v27ter_rx_init(nullptr, rate, &OracleTakesBit, &oracle_))
              : static_cast<void*>(v29_rx_init(nullptr, rate, &OracleTakesBit, &oracle_));
  } else {
    int tep = echoProtection ? 1 : 0;
    tx_ = v27 ? static_cast<void*>(v27ter_tx_init(nullptr, rate, tep, &OracleGivesZero, nullptr))
              : static_cast<void*>(v29_tx_init(nullptr, rate, tep, &OracleGivesZero, nullptr));
  }
}

OneWay::~OneWay() {
  bool v27 = modulation_ == kV27ter;
  if (rx_ != nullptr) {
    if (v27) {
      v27ter_rx_free(static_cast<v27ter_rx_state_t*>(rx_));
    } else {
      v29_rx_free(static_cast<v29_rx_state_t*>(rx_));
    }
  }
  if (tx_ != nullptr) {
    if (v27) {
      v27ter_tx_free(static_cast<v27ter_tx_state_t*>(tx_));
    } else {
      v29_tx_free(static_cast<v29_tx_state_t*>(tx_));
    }
  }
}

void OneWay::Run(uint32_t blocks) {
  for (uint32_t b = 0; b < blocks; ++b) Tick();
}

// Gives up after 4 s (600 blocks) without training. The seconds asked count from the block where
// training is seen, so 2 s adds 300 blocks.
bool OneWay::RunToData(double seconds) {
  for (uint32_t b = 0; b < 4 * kBlocksPerSecond; ++b) {
    Tick();
    if (Trained()) {
      Run(uint32_t(seconds * kBlocksPerSecond));
      return true;
    }
  }
  return false;
}

bool OneWay::Trained() {
  if (weSend_) return oracle_.trained;
  for (const StatusRecord& r : us_.TakeOwnStatuses()) {
    // Latched, so that later calls stay true when their batch of statuses has no code 13.
    if (r.code == 13) ourTrained_ = true;
  }
  return ourTrained_;
}

double OneWay::SenderRms() const { return std::sqrt(squares_ / double(count_ > 0 ? count_ : 1)); }

void OneWay::Tick() {
  bool v27 = modulation_ == kV27ter;
  std::vector<int16_t> rx(48, 0), tx(48, 0);
  if (!weSend_) {
    for (int16_t& v : rx) {
      if (queue_.empty()) break;
      v = queue_.front();
      queue_.pop_front();
    }
  }
  us_.Run(rx, tx);
  ++blocks_;
  if (weSend_) {
    for (int16_t v : tx) squares_ += double(v) * v;
    count_ += tx.size();
    std::vector<double> heard = line_.Pass(tx);
    upIn_.insert(upIn_.end(), heard.begin(), heard.end());
    // upIn_ keeps the whole history because upDone_ counts outputs from the start of the run.
    // Nothing comes out until the filter's 120 samples of look-ahead have arrived.
    std::vector<int16_t> at8000 = Samples(up_.ConvertMore(upIn_, &upDone_));
    if (at8000.empty()) return;
    if (v27) {
      v27ter_rx(static_cast<v27ter_rx_state_t*>(rx_), at8000.data(), int(at8000.size()));
    } else {
      v29_rx(static_cast<v29_rx_state_t*>(rx_), at8000.data(), int(at8000.size()));
    }
    return;
  }
  // A block of 48 samples at 7200 is 53 1/3 at 8000. Subtracting from a running total gives 53,
  // 53, 54 and so on, without drift.
  long want = long(blocks_ * 480 / 9) - oracleSent_;
  std::vector<int16_t> fromOracle(size_t(want > 0 ? want : 0));
  if (want > 0) {
    if (v27) {
      v27ter_tx(static_cast<v27ter_tx_state_t*>(tx_), fromOracle.data(), int(want));
    } else {
      v29_tx(static_cast<v29_tx_state_t*>(tx_), fromOracle.data(), int(want));
    }
  }
  oracleSent_ += want;
  for (int16_t v : fromOracle) squares_ += double(v) * v;
  count_ += fromOracle.size();
  downIn_.insert(downIn_.end(), fromOracle.begin(), fromOracle.end());
  std::vector<int16_t> at7200 = Samples(down_.ConvertMore(downIn_, &downDone_));
  std::vector<int16_t> heard = Samples(line_.Pass(at7200));
  queue_.insert(queue_.end(), heard.begin(), heard.end());
}
}  // namespace fax_oracle
