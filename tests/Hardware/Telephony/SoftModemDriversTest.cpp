// The soft modem's line drivers: the hook latch, the telecom stream that
// refuses a second start, the line handler run 150 times a second of the
// clock in 48-sample blocks over a line model, and the monitor's volume
// table and saturating scale.
#include "Hardware/Telephony/SoftModemDrivers.h"

#include <gtest/gtest.h>

#include <vector>

#include "softmodem/src/Main/SoftModem.h"

namespace {

// The engine's entry points, as the program that links it installs them.
const telephony::SoftModemEngine kEngine = {&SoftModemGetMemorySize, &SoftModemSetMemoryPtr, &SoftModemInit,
                                            &SoftModemCommandHandler, &SoftModemLineHandler};

// A line that records what it was asked and the hook, and brings in a
// fixed sample.
class RecordingLine : public telephony::TelephoneLine {
 public:
  void Exchange(uint64_t at, uint32_t count, int16_t* received, const int16_t* sent) override {
    // `at` counts samples, not milliseconds: the stream test expects 0, 48, 96 and so on up to
    // 7152 for one second.
    blocks.push_back(at);
    EXPECT_EQ(count, telephony::kTelecomBlock);
    for (uint32_t i = 0; i < count; ++i) received[i] = 0;
    (void)sent;
  }
  void Hook(bool offHook) override { hooks.push_back(offHook); }
  std::vector<uint64_t> blocks;
  std::vector<bool> hooks;
};

// Sets the real engine up over a recording line for each test. The drivers are free functions
// whose state outlives a fixture, so the constructor puts the hook down and the destructor stops
// the stream and takes back every pointer it installed.
class SoftModemDriversTest : public ::testing::Test {
 protected:
  SoftModemDriversTest() : block(SoftModemGetMemorySize()) {
    // The engine works in this block, so it gets the memory before its init runs.
    SoftModemSetMemoryPtr(block.data());
    SoftModemInit();
    telephony::SetTelephoneLine(&line);
    telephony::InstallSoftModemEngine(&kEngine);
    DAAOnHook();
  }
  ~SoftModemDriversTest() override {
    // The stream stops before its line, engine and memory are taken away. The destructor body runs
    // before the members are destroyed, so no pointer to `block` or `line` outlives them.
    SoftModemKill();
    telephony::SetTelephoneLine(nullptr);
    telephony::InstallSoftModemEngine(nullptr);
    SoftModemSetMemoryPtr(nullptr);
  }
  std::vector<uint8_t> block;
  RecordingLine line;
};

TEST_F(SoftModemDriversTest, TheHookReachesTheLineOnlyOnAChange) {
  line.hooks.clear();
  // The count may already hold commands from the setup or earlier tests, so only the difference is
  // checked.
  const uint32_t before = DAAHookCommands();
  DAAOffHook();
  DAAOffHook();
  EXPECT_TRUE(DAAIsOffHook());
  DAAOnHook();
  DAAOnHook();
  // Already on hook, so shutting down adds no third command.
  DAAShutDown();
  EXPECT_FALSE(DAAIsOffHook());
  EXPECT_EQ(DAAHookCommands() - before, 2u);
  EXPECT_EQ(line.hooks, (std::vector<bool>{true, false}));
  EXPECT_EQ(DAAInit(), 0);
  EXPECT_EQ(SoftModemDriversInit(), 0);
}

TEST_F(SoftModemDriversTest, TheStreamRunsOneBlockPerSixtyFifthOfASecondAndRefusesASecondStart) {
  EXPECT_EQ(RunTelecomUntil(1000), 0u) << "nothing before the stream starts";
  ASSERT_EQ(SoftModemSpawn(), 0);
  EXPECT_EQ(SoftModemSpawn(), telephony::kStreamAlreadyRunning);
  EXPECT_TRUE(SoftModemStreamRunning());
  EXPECT_EQ(RunTelecomUntil(6), 0u) << "the first block ends at 6.67 ms";
  EXPECT_EQ(RunTelecomUntil(7), 1u);
  // The argument is a point in time, not a span: one block had run by 7 ms, so 149 remain of the
  // 150 (7200 samples / 48).
  EXPECT_EQ(RunTelecomUntil(1000), 149u) << "150 blocks in the first second";
  EXPECT_EQ(RunTelecomUntil(1000), 0u);
  ASSERT_EQ(line.blocks.size(), 150u);
  for (size_t i = 0; i < line.blocks.size(); ++i) EXPECT_EQ(line.blocks[i], i * telephony::kTelecomBlock);
  PhoneLineSignalMonitor(true);
  EXPECT_TRUE(LineMonitorActive());
  SoftModemKill();
  EXPECT_FALSE(SoftModemStreamRunning());
  EXPECT_FALSE(LineMonitorActive());
  EXPECT_EQ(RunTelecomUntil(5000), 0u);
  PhoneLineSignalMonitor(true);
  EXPECT_FALSE(LineMonitorActive()) << "no monitor without the stream";
  // This stream is left running for the destructor to stop.
  EXPECT_EQ(SoftModemSpawn(), 0) << "started again after the kill";
}

TEST_F(SoftModemDriversTest, TheMonitorsVolumeTableAndScaleSaturateAsTheyShould) {
  // Volume 0 mutes, and volumes above 100 get the gain of 100.
  const std::pair<uint32_t, uint32_t> volumes[] = {{0, 0}, {1, 363}, {50, 1024}, {100, 2886}, {250, 2886}};
  for (const auto& [volume, gain] : volumes) {
    PhoneLineSignalVolume(volume);
    EXPECT_EQ(PhoneLineSignalGain(), gain) << volume;
  }
  const int16_t in[] = {32767, -32768, 1000, -1000, 0};
  int16_t out[5];
  // Gain 1024 is unity: 1000 * 2886 / 1024 = 2818.4 gives 2818, and -1000 gives -2819, as the
  // result rounds down. Negative overflow stops at -32767, not -32768.
  telephony::MonitorBlockScale(5, 2886, in, out);
  EXPECT_EQ(std::vector<int16_t>(out, out + 5), (std::vector<int16_t>{32767, -32767, 2818, -2819, 0}));
  telephony::MonitorBlockScale(5, 0, in, out);
  EXPECT_EQ(std::vector<int16_t>(out, out + 5), std::vector<int16_t>(5, 0));
  const int16_t a[] = {32767, -32768, 3};
  const int16_t b[] = {32767, -32768, -4};
  int16_t sum[3];
  // The sum is halved, so two full-scale samples still fit: (32767 + 32767) / 2 = 32767. Halves
  // round down: (3 - 4) / 2 gives -1.
  telephony::MonitorBlockAdd(3, a, b, sum);
  EXPECT_EQ(std::vector<int16_t>(sum, sum + 3), (std::vector<int16_t>{32767, -32768, -1}));
}

}  // namespace
