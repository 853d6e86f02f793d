// One phase of a fax call against the oracle (spandsp's V.27ter or V.29
// pump at 8000 samples a second, through the 10:9 resampler): our whole
// soft modem (link layer type 1, command 1) at one end, the oracle's
// transmitter or receiver at the other, the line model at 7200 samples a
// second on our side of the resampler. The data is a training check of
// zeros; the receiving end counts the one bits among them.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "Resampler.h"
#include "softmodem/LineHarness/LineModel.h"
#include "softmodem/Support/RecordingClient.h"

namespace fax_oracle {
inline constexpr uint32_t kV27ter = 0x1000;
inline constexpr uint32_t kV29 = 0x2000;
inline constexpr uint32_t kBlocksPerSecond = 150;

// Zeros sent, and the one bits among those received once the first zero
// came (the idle ones before the check are not counted).
struct ZeroCheck {
  uint64_t bits = 0, ones = 0;
  bool started = false;
  void TakeBit(uint32_t bit);
  double ErrorRate() const { return bits == 0 ? 1.0 : double(ones) / double(bits); }
};

// The oracle's end: its training report and what it received.
struct OracleEnd {
  ZeroCheck check;
  bool trained = false;
};

LineSettings Line(double gain, double snr, double carrier, double ppm, uint32_t seed);
// The line's gain that brings a transmitter of this RMS to the receive
// level in dBm0 (0 dBm0 is a sine 3.14 dB below the codec's full scale).
double GainFor(double rms, double dBm0);

class OneWay {
 public:
  // modulation kV27ter (rate 4800 or 2400) or kV29 (9600, 7200 or 4800).
  OneWay(uint32_t modulation, bool weSend, int rate, const LineSettings& line, bool echoProtection = false);
  ~OneWay();
  OneWay(const OneWay&) = delete;
  OneWay& operator=(const OneWay&) = delete;
  void Run(uint32_t blocks);
  // Runs until the receiving end has trained, then the seconds asked.
  bool RunToData(double seconds);
  bool Trained();
  const ZeroCheck& Check() const { return weSend_ ? oracle_.check : ourCheck_; }
  double SenderRms() const;

 private:
  void Tick();

  uint32_t modulation_;
  bool weSend_;
  RecordingClient us_;
  ZeroCheck ourCheck_;
  bool ourTrained_ = false;
  OracleEnd oracle_;
  void* rx_ = nullptr;
  void* tx_ = nullptr;
  LineModel line_;
  Resampler up_{10, 9}, down_{9, 10};
  std::vector<double> upIn_, downIn_;
  long upDone_ = 0, downDone_ = 0, oracleSent_ = 0;
  uint64_t blocks_ = 0;
  std::deque<int16_t> queue_;
  double squares_ = 0;
  uint64_t count_ = 0;
};
}  // namespace fax_oracle
