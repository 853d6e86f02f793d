// The software modem's dial strings and timings through the soft-modem
// engine and the line drivers' sample stream, heard by an independent
// DTMF receiver (spandsp's) after resampling the line from 7200 to 8000
// samples a second. Without spandsp the test skips.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Communications/Modems/SoftwareModemDialing.h"
#include "Hardware/Telephony/SoftModemDrivers.h"
#include "softmodem/src/Main/SoftModem.h"

#if TAVEL_TEST_SPANDSP
#include <spandsp.h>

#include "softmodem/Oracle/Resampler.h"
#endif

namespace {

#if TAVEL_TEST_SPANDSP
// The line: dial tone (350 and 440 Hz) from the start when asked for; the
// samples the modem sent are kept.
class DialLine : public telephony::TelephoneLine {
 public:
  explicit DialLine(bool dialTone) : dialTone_(dialTone) {}
  void Exchange(uint64_t at, uint32_t count, int16_t* received, const int16_t* sent) override {
    for (uint32_t i = 0; i < count; ++i) {
      const double t = double(at + i) / telephony::kTelecomRate;
      received[i] = dialTone_ ? int16_t(2000 * (std::sin(2 * std::numbers::pi * 350 * t) +
                                                std::sin(2 * std::numbers::pi * 440 * t)))
                              : 0;
      // The parameter hides the member of the same name, hence the "this". What is kept is the
      // modem's side alone, so the dial tone played to it can't disturb the receiver.
      this->sent.push_back(sent[i]);
    }
  }
  std::vector<int16_t> sent;

 private:
  bool dialTone_;
};

// 7200 x 10 / 9 gives the 8000 samples a second the receiver expects. Resampling can overshoot, so
// values are held to the 16-bit range before they are rounded. With no callback given, the
// receiver collects the digits until they are fetched.
std::string Heard(const std::vector<int16_t>& at7200) {
  std::vector<double> in(at7200.begin(), at7200.end());
  const std::vector<double> out = Resampler(10, 9).Convert(in);
  std::vector<int16_t> at8000;
  for (double v : out) at8000.push_back(int16_t(std::lround(std::fmax(-32768.0, std::fmin(32767.0, v)))));
  dtmf_rx_state_t* rx = dtmf_rx_init(nullptr, nullptr, nullptr);
  dtmf_rx(rx, at8000.data(), int(at8000.size()));
  char digits[128] = {};
  const size_t n = size_t(dtmf_rx_get(rx, digits, int(sizeof digits - 1)));
  dtmf_rx_free(rx);
  return std::string(digits, n);
}

const telephony::SoftModemEngine kEngine = {&SoftModemGetMemorySize, &SoftModemSetMemoryPtr, &SoftModemInit,
                                            &SoftModemCommandHandler, &SoftModemLineHandler};
#endif

TEST(SoftwareModemDialOracleTest, TheFarEndHearsTheDigitsOfTheNumberDialed) {
#if !TAVEL_TEST_SPANDSP
  GTEST_SKIP() << "spandsp is not installed (scripts/setup installs it)";
#else
  struct Case {
    bool blind;
    uint32_t speed;
  };
  // The blind case dials into a silent line; the other gets a dial tone, which its leading W waits
  // for.
  for (const Case& c : {Case{true, 0}, Case{false, 3}}) {
    SCOPED_TRACE(testing::Message() << (c.blind ? "blind" : "waiting for dial tone") << ", speed " << c.speed);
    // The engine works inside this block, so it is handed over before the engine is initialized
    // and has to outlive its use.
    std::vector<uint8_t> block(SoftModemGetMemorySize());
    SoftModemSetMemoryPtr(block.data());
    SoftModemInit();
    DialLine line(!c.blind);
    telephony::SetTelephoneLine(&line);
    telephony::InstallSoftModemEngine(&kEngine);
    const std::string dial = SoftModemDialString("(555) 123-4567", true, c.blind);
    EXPECT_EQ(dial, c.blind ? "T5551234567" : "WT5551234567");
    uint8_t record[kSoftModemDialRecordBytes];
    SoftModemDialRecord(record, dial.c_str(), SoftModemDialTimings(c.speed, false), 0);
    ASSERT_EQ(SoftModemCommandHandler(record), 1);
    ASSERT_EQ(SoftModemSpawn(), 0);
    RunTelecomUntil(7000);
    // Taken down in reverse: the drivers stop first, then the engine, the line and the memory are
    // detached, all before the block and the line are destroyed at the end of the pass.
    SoftModemKill();
    telephony::InstallSoftModemEngine(nullptr);
    telephony::SetTelephoneLine(nullptr);
    SoftModemSetMemoryPtr(nullptr);
    // The ten digits alone: the W and T of the dial string are instructions and make no digit on
    // the line.
    EXPECT_EQ(Heard(line.sent), "5551234567");
  }
#endif
}

}  // namespace
