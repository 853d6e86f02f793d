// The sound codec's output as a person hears it: the speaker's 4096-byte
// buffer played by the sound DMA in halves, refilled at each half and full
// event, and written as a WAVE file that Debian's python3 `wave` reads
// back; the header against bytes written out by hand; a file that cannot
// be written leaves nothing behind.
#include "Platform/Board/SoundCodec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/DeviceAddressDecode.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SerialInterfaceBus.h"
#include "Platform/Board/SibDmaEngines.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"

namespace {

using namespace Board;

uint32_t Read(uint32_t offset) { return LoadRegister(kSystemControllerRegisterBlock + offset); }
void Write(uint32_t offset, uint32_t value) { StoreRegister(kSystemControllerRegisterBlock + offset, value); }

constexpr Address kBuffer = kMainRAM.base + 0x4000;
constexpr uint32_t kBufferBytes = 4096;
constexpr uint32_t kHalfSamples = kBufferBytes / 4;
constexpr uint32_t kSoundEvents = kSibSoundHalfBit | kSibSoundFullBit;
// The divisor nearest 11025 samples a second (288000 / 26 = 11076).
constexpr uint32_t kDivisor = 25;

void Fill(uint32_t half, int16_t first) {
  for (uint32_t i = 0; i < kHalfSamples; ++i) Store16(kBuffer + 2 * (half * kHalfSamples + i), uint16_t(first + int16_t(i)));
}

class SoundCodecTest : public ::testing::Test {
 protected:
  SoundCodecTest() {
    ResetDeviceRegisters();
    folder = std::filesystem::temp_directory_path() /
             ("SoundCodecTest." + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "." +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  ~SoundCodecTest() override {
    ::unsetenv(kSoundWaveVariable);
    std::filesystem::remove_all(folder);
    ResetDeviceRegisters();
  }

  std::filesystem::path folder;
};

TEST_F(SoundCodecTest, TheHeaderIsThe44BytesOf16BitMonoPcm) {
  const auto h = SoundWaveHeader(3, 11025);
  const uint8_t expected[kSoundWaveHeaderBytes] = {
      'R', 'I', 'F', 'F', 42, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
      0x11, 0x2B, 0, 0, 0x22, 0x56, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 6, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(h.begin(), h.end()), std::vector<uint8_t>(expected, expected + kSoundWaveHeaderBytes));
  const std::vector<int16_t> samples = {1, -2, 0x1234};
  const std::vector<uint8_t> bytes = SoundWaveBytes(samples, 11025);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kSoundWaveHeaderBytes, bytes.end()),
            (std::vector<uint8_t>{0x01, 0x00, 0xFE, 0xFF, 0x34, 0x12}));
}

// The output runs by events: each half event is the time to refill the
// half just played, each full event the other one; the file holds what
// went out, in order, at 11025 a second.
TEST_F(SoundCodecTest, TheBufferPlaysByHalvesAndTheFileHoldsWhatWentOut) {
  Fill(0, 0);
  Fill(1, 1000);
  Write(kSibSizeRegister, (kBufferBytes - 1) << 18);
  Write(kSibSoundTxStartRegister, kBuffer.Value() + 0x40000000);
  Write(OstraRegister::kMasterClock, kSibClockBit);
  Write(kSibControlRegister, kSibEnableBit | kSibSoundChannelBit | kDivisor << 8);
  Write(kSibDmaRegister, kSibSoundOutDmaBit);

  std::vector<int16_t> expected;
  int16_t next = 2000;
  uint32_t halves = 0, fulls = 0;
  // Six halves, a little over half a second.
  while (halves + fulls < 6) {
    AdvanceClock(1);
    const uint32_t events = Read(kInterrupt1Register) & kSoundEvents;
    if (events == 0) continue;
    ASSERT_NE(events, kSoundEvents) << "one event at a time";
    const uint32_t played = events == kSibSoundHalfBit ? 0 : 1;
    (played == 0 ? halves : fulls) += 1;
    for (uint32_t i = 0; i < kHalfSamples; ++i)
      expected.push_back(int16_t(Load16(kBuffer + 2 * (played * kHalfSamples + i))));
    Fill(played, next);
    next = int16_t(next + 1000);
    Write(kInterrupt1Register, events);
  }
  EXPECT_EQ(halves, 3u);
  EXPECT_EQ(fulls, 3u);
  EXPECT_EQ(SibDmaMissedEvents(SibDmaDirection::kSoundOut), 0u);
  Write(kSibDmaRegister, 0);

  const std::string path = (folder / "played.wav").string();
  ::setenv(kSoundWaveVariable, path.c_str(), 1);
  std::string error;
  ASSERT_TRUE(WriteSoundOutputWave(error)) << error;
  // What the output moved past the last event stays out of the reckoning.
  const std::string script =
      "import wave, struct, sys\n"
      "w = wave.open(sys.argv[1], 'rb')\n"
      "n = w.getnframes()\n"
      "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), n)\n"
      "print(' '.join(str(v) for v in struct.unpack('<%dh' % n, w.readframes(n))))\n";
  const std::string scriptPath = (folder / "read.py").string();
  std::ofstream(scriptPath) << script;
  std::string text;
  {
    FILE* python = ::popen(("/usr/bin/python3 " + scriptPath + " " + path).c_str(), "r");
    ASSERT_NE(python, nullptr);
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, python)) > 0;) text.append(chunk, n);
    ASSERT_EQ(::pclose(python), 0);
  }
  std::istringstream out(text);
  uint32_t channels = 0, width = 0, rate = 0, frames = 0;
  out >> channels >> width >> rate >> frames;
  EXPECT_EQ(channels, 1u);
  EXPECT_EQ(width, 2u);
  EXPECT_EQ(rate, 11025u);
  ASSERT_GE(frames, expected.size());
  std::vector<int16_t> read(frames);
  for (auto& v : read) out >> v;
  read.resize(expected.size());
  EXPECT_EQ(read, expected);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp" + std::to_string(::getpid())));
}

TEST_F(SoundCodecTest, AFileThatCannotBeWrittenIsAnErrorAndLeavesNothing) {
  const std::string path = (folder / "missing" / "played.wav").string();
  std::string error;
  EXPECT_FALSE(WriteSoundWave(path, std::vector<int16_t>{1, 2, 3}, kSoundCodecRate, error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no temporary left";
  // Without the variable nothing is taken and nothing written.
  ::unsetenv(kSoundWaveVariable);
  EXPECT_TRUE(WriteSoundOutputWave(error));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
