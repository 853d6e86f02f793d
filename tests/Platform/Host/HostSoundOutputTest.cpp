// The sound output's start, refill and stop on a device that never pulls:
// the test moves the play cursor and runs the start and the ticks itself.
#include "Platform/Host/HostSoundOutput.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Host;

class HostSoundOutputTest : public ::testing::Test {
 protected:
  HostSoundOutputTest() {
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i % 251 + 1);
    output.SetSoundSource(
        [this](uint32_t* count) {
          asked.push_back(*count);
          if (!more) return false;
          *count = std::min(*count, placeAtMost);
          return true;
        },
        source.data());
    EXPECT_TRUE(output.StartHostSound(NullSoundDevice(), false));
  }
  // Starts output as the device side does.
  void Start() {
    output.SetPlayingFlag(true);
    output.StartPlaying();
  }

  std::vector<uint8_t> source = std::vector<uint8_t>(kSoundBufferBytes);
  std::vector<uint32_t> asked;
  bool more = true;
  uint32_t placeAtMost = kSoundBufferBytes;
  HostSoundOutput output;
};

TEST_F(HostSoundOutputTest, StartingWritesTheWholeSourceAndASecondStartRewinds) {
  Start();
  EXPECT_EQ(output.Loop().Contents(), source);
  EXPECT_TRUE(output.Loop().Playing());
  EXPECT_EQ(output.Loop().PlayCursor(), 0u);
  EXPECT_EQ(output.TickStarts(), 1u);
  output.Loop().SetPlayCursor(1500);
  for (uint8_t& b : source) b = uint8_t(b ^ 0x5A);
  Start();
  EXPECT_EQ(output.Loop().Contents(), source) << "the new data";
  EXPECT_EQ(output.Loop().PlayCursor(), 0u) << "rewound";
  EXPECT_EQ(output.TickStarts(), 1u) << "no second tick";
}

TEST_F(HostSoundOutputTest, ARefillAsksForWhatIsFreeBehindTheCursorFromHalfAKilobyteOn) {
  Start();
  struct Step {
    uint32_t cursor;
    uint32_t asked;     // 0: not asked
    uint32_t position;  // the write position afterwards
  };
  const Step steps[] = {
      {511, 0, 0},       // less than 512 free
      {512, 512, 512},   // the first block behind the cursor
      {4000, 3488, 4000},
      {100, 0, 4000},    // 96 + 100 free: nothing
      {1000, 1096, 1000}, // wrapping round the end
  };
  for (const Step& step : steps) {
    asked.clear();
    output.Loop().SetPlayCursor(step.cursor);
    output.Refill();
    EXPECT_EQ(asked, step.asked == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{step.asked}) << step.cursor;
    EXPECT_EQ(output.WritePosition(), step.position) << step.cursor;
  }
  // A source that places less than it was offered moves the position by
  // what it placed.
  placeAtMost = 600;
  output.Loop().SetPlayCursor(2000);
  output.Refill();
  EXPECT_EQ(output.WritePosition(), 1600u);
}

TEST_F(HostSoundOutputTest, AfterTheSourceEndsSilenceIsWrittenUntilABufferOfItThenPlayingStops) {
  Start();
  more = false;
  output.Loop().SetPlayCursor(2048);
  output.Refill();
  EXPECT_EQ(output.SilenceTotal(), 2048u);
  EXPECT_TRUE(output.Loop().Playing());
  const std::vector<uint8_t> contents = output.Loop().Contents();
  EXPECT_EQ(std::vector<uint8_t>(contents.begin(), contents.begin() + 2048), std::vector<uint8_t>(2048, 0));
  EXPECT_EQ(std::vector<uint8_t>(contents.begin() + 2048, contents.end()),
            std::vector<uint8_t>(source.begin() + 2048, source.end()))
      << "what is still to play is left";
  output.Loop().SetPlayCursor(0);
  output.Refill();
  EXPECT_EQ(output.SilenceTotal(), 4096u);
  EXPECT_FALSE(output.Loop().Playing());
  EXPECT_FALSE(output.PlayingFlag());
  EXPECT_FALSE(output.TickRunning());
  // The next start plays again with a tick of its own.
  more = true;
  Start();
  EXPECT_TRUE(output.Loop().Playing());
  EXPECT_EQ(output.TickStarts(), 2u);
}

TEST(HostSoundOutputDeviceTest, WithoutADeviceTheSoundIsOffAndNothingFails) {
  struct Refusing final : SoundDevice {
    bool Open(SoundLoop*) override { return false; }
    void Close() override {}
  };
  HostSoundOutput output;
  EXPECT_FALSE(output.StartHostSound(std::make_unique<Refusing>()));
  EXPECT_TRUE(output.SoundOff());
  EXPECT_FALSE(output.SignalSoundWork());
  output.StopHostSound();
}

}  // namespace
