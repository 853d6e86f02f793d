// Two soft modems on one line: A answers, B calls. Each tick runs A's and
// B's line handler on one block each (switching blocks with
// SoftModemSetMemoryPtr), then hands B what A sent through the A-to-B line
// and A what B sent through the B-to-A line plus the echo of its own
// transmission from the hybrid. Each modem's link layer is synchronous,
// with a pseudo-random source as its transmit data handler and a checker as
// its receive data handler.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "softmodem/LineHarness/LineModel.h"
#include "softmodem/LineHarness/PrbsData.h"
#include "softmodem/Support/RecordingClient.h"

// What a modem's hybrid hands back of its own signal: the near echo, and
// the far echo from the other end's hybrid with its own delay and the
// line's carrier offset.
struct HybridEcho {
  double gain = 0.0;
  uint32_t delaySamples = 0;
  double farGain = 0.0;
  uint32_t farDelaySamples = 0;
  double farCarrierOffsetHz = 0;
};

class LineHarness {
 public:
  // echo is what A hears of itself, echoAtB what B does.
  LineHarness(const LineSettings& aToB, const LineSettings& bToA, const HybridEcho& echo = {},
              const HybridEcho& echoAtB = {});
  ~LineHarness();
  // Starts both modems: link layer type 1 with the test data, then
  // command 2 with the modulations, data rates, features (no automoding
  // unless asked), demodulation capabilities and rate-threshold adjustment.
  void StartData(uint32_t modulations, uint32_t dataRates, uint32_t features = 0, uint32_t demodCapabilities = 0,
                 uint32_t thresholdAdjust = 0);
  // Command 19 to both modems: the hybrid's delay in 1/16 ms, before
  // StartData.
  void SetHybridDelay(uint32_t q4ms);
  void Tick();
  void Run(uint32_t blocks);
  // The two directions' lines, to change their noise or cut them mid-call.
  LineModel& AToB() { return aToB_; }
  LineModel& BToA() { return bToA_; }

  RecordingClient& A() { return a_; }
  RecordingClient& B() { return b_; }
  // What each modem's checker has seen: 0 for A, 1 for B.
  const PrbsChecker& Checker(int side) const;
  const std::vector<int16_t>& TransmittedByA() const { return txAHistory_; }
  // How long the last tick's two line handlers took (the line model not
  // counted).
  std::chrono::nanoseconds LastModemTime() const { return modemTime_; }
  // The same for one modem: 0 for A, 1 for B.
  std::chrono::nanoseconds LastModemTime(int side) const { return sideTime_[side != 0 ? 1 : 0]; }

 private:
  RecordingClient a_, b_;
  // An echo path that hands back nothing is not run.
  struct EchoPath {
    LineModel model;
    bool used;
  };
  void AddEcho(EchoPath& path, const std::vector<int16_t>& tx, std::vector<double>& rx);
  LineModel aToB_, bToA_, echo_;
  EchoPath farAtA_, nearAtB_, farAtB_;
  std::vector<int16_t> rxA_, rxB_, txA_, txB_;
  std::vector<int16_t> txAHistory_;
  std::chrono::nanoseconds modemTime_{0};
  std::array<std::chrono::nanoseconds, 2> sideTime_{};
};
