// One fax phase on one line: modem A transmits, modem B receives, through
// one direction of the line model (no echo path: a fax phase is one-way).
// Both link layers are synchronous; A's transmit data handler is the 2^9 - 1
// source or, for a training check (TCF), zeros, and B's receive data
// handler feeds a checker of the same kind: the pseudo-random checker or a
// count of the one bits among the zeros.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "softmodem/LineHarness/LineModel.h"
#include "softmodem/LineHarness/PrbsData.h"
#include "softmodem/Support/RecordingClient.h"

enum class FaxData { kPrbs, kZeros };

// The zeros of a training check as they arrive.
struct ZeroCount {
  uint64_t bits = 0, ones = 0;
  // Bits up to the first byte that is not all ones: the receiver's idle
  // before the checker starts counting.
  bool started = false;
  void TakeByte(uint8_t byte);
};

// A line of gain 0.5 with the delay, noise and offsets asked.
LineSettings FaxLine(uint32_t delay, double snr, double carrier = 0, double ppm = 0, uint32_t seed = 1);

class FaxLineHarness {
 public:
  FaxLineHarness(const LineSettings& line, FaxData data);
  ~FaxLineHarness();
  // Command 1 on both modems: A sends, B receives.
  void Start(uint32_t modulation, uint32_t dataRates, uint32_t features = 0, uint32_t demodCapabilities = 0x300);
  void Tick();
  void Run(uint32_t blocks);
  // Runs until the receiver reports data mode (status 13), at most 4 s,
  // then the seconds asked; false when data mode never came. The
  // receiver's records on the way go to seen when it is given.
  bool RunToData(double seconds, std::vector<StatusRecord>* seen = nullptr);
  LineModel& Line() { return line_; }
  RecordingClient& A() { return a_; }
  RecordingClient& B() { return b_; }
  const PrbsChecker& Checker() const;
  const ZeroCount& Zeros() const;
  // Bytes A's data handler was asked for, and bytes B's handler got.
  uint64_t BytesSent() const;
  uint64_t BytesReceived() const;
  const std::vector<int16_t>& Transmitted() const { return transmitted_; }
  // How long the last tick's line handler took on one side (0 the sender,
  // 1 the receiver), the line model not counted.
  std::chrono::nanoseconds LastModemTime(int side) const { return sideTime_[side != 0 ? 1 : 0]; }

 private:
  RecordingClient a_, b_;
  LineModel line_;
  std::vector<int16_t> rxA_, rxB_, txA_, txB_;
  std::vector<int16_t> transmitted_;
  std::array<std::chrono::nanoseconds, 2> sideTime_{};
};
