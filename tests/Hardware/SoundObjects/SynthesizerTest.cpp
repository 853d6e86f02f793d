// The synthesizer over sounds read through their trackers: the set-up's
// tables, a sampled sound's level through the scale-back table, its end
// with and without a loop, the effect voices' limit, the buffered
// stream's blocks and completion, and the stop of an idle output.
#include "Hardware/SoundObjects/Synthesizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/BlockTracker.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

using namespace synthesizer;
using Bytes = std::vector<uint8_t>;

constexpr ClassNumber kTrackedSoundClass{760};
constexpr CodeWord kCompletion = SystemCode(39990);
constexpr CodeWord kTransfer = SystemCode(39991);

struct Calls {
  static inline std::vector<uint32_t> completions;
  static inline std::vector<uint32_t> transferCounts;
  static inline uint32_t idles = 0;
};

// The stored header of a raw sound: its sample bytes, loop and rate.
Bytes Header(uint32_t waveSize, uint32_t startLoop, uint32_t endLoop, uint16_t base, uint32_t rate, uint8_t flags = 0) {
  Bytes h(kInstrumentHeaderBytes, 0);
  auto put = [&h](uint32_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) h[at + i] = uint8_t(v >> (8 * (n - 1 - i)));
  };
  h[0] = flags;
  put(20, waveSize, 4);
  put(24, startLoop, 4);
  put(28, endLoop, 4);
  put(36, base, 2);
  put(40, rate, 4);
  return h;
}

class SynthesizerTest : public ::testing::Test {
 protected:
  SynthesizerTest() {
    using namespace native_routine_table;
    world.classes.DefineClass(kTrackedSoundClass, {.precedence = {kCanAccessWhileMovingClass.Value(), 1310, 1}});
    cluster = world.NewCluster();
    Calls::completions.clear();
    Calls::transferCounts.clear();
    Calls::idles = 0;
    NativeCodeTable::RegisterSystemRoutine(kCompletion, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      Calls::completions.push_back(W(a.words[0]));
      return 0;
    });
    // A stand-in codec: each byte is one sample of 1000 times its value.
    NativeCodeTable::RegisterSystemRoutine(kTransfer, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      uint32_t* source = HostPointer<uint32_t*>(a.words[0]);
      int16_t* out = HostPointer<int16_t*>(a.words[1]);
      const uint32_t n = W(a.words[2]);
      for (uint32_t i = 0; i < n; ++i) out[i] = int16_t(1000 * Board::Load8(Address(*source + i)));
      *source += n;
      Calls::transferCounts.push_back(n);
      return n;
    });
    EXPECT_EQ(InitGeneralSound(0, 8, 4, 2, 256), 0u);
    SetOutputIdleRoutine([] { ++Calls::idles; });
    out = NewLockedBuffer(512);
  }
  ~SynthesizerTest() override {
    SetOutputIdleRoutine(nullptr);
    FinishGeneralSound();
  }

  // An object whose data is `bytes`, opened for tracked reading.
  uint32_t Tracked(const Bytes& bytes) {
    const RAMReference object = world.AddObject(cluster, uint32_t(bytes.size()), kTrackedSoundClass);
    const BlockTracker tracker = CanAccessWhileMoving_BeginReadTrackedBytes(object);
    for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(tracker.OriginalLocation() + uint32_t(i), bytes[i]);
    return tracker.GetAddress().Value();
  }
  // A raw sound: header, then `samples`.
  uint32_t Sound(const Bytes& header, const Bytes& samples) {
    Bytes all = header;
    all.insert(all.end(), samples.begin(), samples.end());
    return Tracked(all);
  }
  std::vector<int16_t> Render() {
    ProcessMusic(out);
    std::vector<int16_t> samples;
    for (uint32_t i = 0; i < 256; ++i) samples.push_back(int16_t(Board::Load16(out + 2 * i)));
    return samples;
  }
  // Slices of 128 until the voice's completion (at most `limit` calls).
  uint32_t CallsUntilDone(uint32_t limit) {
    for (uint32_t n = 1; n <= limit; ++n) {
      Render();
      if (!Calls::completions.empty()) return n;
    }
    return 0;
  }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference cluster;
  Address out;
};

TEST_F(SynthesizerTest, SetUpBuildsThePitchAndScaleBackTables) {
  EXPECT_EQ(PitchTableEntry(0), 0u);
  EXPECT_EQ(PitchTableEntry(1), 0u);
  EXPECT_EQ(PitchTableEntry(60), 132471u);
  EXPECT_EQ(PitchTableEntry(255), 0xFFFFFFFFu) << "past 32 bits: the largest value";
  // Ten voices of silence (128 each) are 0 out; each unit of mix 64 steps.
  EXPECT_EQ(ScaleBack(1280), 0);
  EXPECT_EQ(ScaleBack(1281), 64);
  EXPECT_EQ(ScaleBack(1279), -64);
  EXPECT_EQ(ScaleBack(0), -32768);
  EXPECT_EQ(ScaleBack(3071), 32767);
  for (int16_t s : Render()) ASSERT_EQ(s, 0);
  // The master volume scales the steps: 382 of 256.
  SetSynthesizerMasterVolume(382);
  EXPECT_EQ(ScaleBack(1281) - ScaleBack(1280), 95);  // (640 × 382 >> 8) / 10
}

TEST_F(SynthesizerTest, ASampledSoundSoundsThroughTheScaleBackTable) {
  // A flat sample 64 above silence at full volume adds (64 × 127) >> 7 = 63.
  const uint32_t sound = Sound(Header(4000, 0, 0, 60, 11025u << 16), Bytes(4000, 192));
  ASSERT_TRUE(BeginInstrumentSample(sound, 60, 127, 0, 0, 0, 0, kInstrumentHeaderBytes));
  EXPECT_EQ(VoiceAt(MaxNotes()).pitch, int32_t((132471 / 2) >> 2)) << "an 11025 Hz sample: half the table's step";
  EXPECT_EQ(VoiceAt(MaxNotes()).dur, 32767);
  for (int16_t s : Render()) ASSERT_EQ(s, 63 * 64);
}

TEST_F(SynthesizerTest, AWholeSampleWithoutDurationPlaysOnceToItsEndEvenWithALoop) {
  // 1000 samples at a step of about 1.01: about 989 outputs, eight slices.
  const uint32_t sound = Sound(Header(1000, 100, 900, 60, 11025u << 16), Bytes(1000, 200));
  ASSERT_TRUE(BeginInstrumentSample(sound, 60, 127, 0, kCompletion, 77, 0, kInstrumentHeaderBytes));
  EXPECT_EQ(VoiceAt(MaxNotes()).loopEndOffset, 0u) << "no duration: the loop is not used";
  EXPECT_EQ(CallsUntilDone(10), 4u);
  EXPECT_EQ(Calls::completions, std::vector<uint32_t>{77});
  EXPECT_TRUE(IsSoundDone(0));
  for (int16_t s : Render()) ASSERT_EQ(s, 0);
  EXPECT_EQ(Calls::completions.size(), 1u);
}

TEST_F(SynthesizerTest, ALoopedSampleWithADurationLoopsUntilItsSlicesAreUp) {
  const uint32_t sound = Sound(Header(1000, 100, 900, 60, 11025u << 16), Bytes(1000, 200));
  // 500 ms: 500 × 500 / 5805 = 43 slices, then one more released.
  ASSERT_TRUE(BeginInstrumentSample(sound, 60, 127, 500, kCompletion, 5, 0, kInstrumentHeaderBytes));
  EXPECT_EQ(VoiceAt(MaxNotes()).dur, 43);
  EXPECT_EQ(CallsUntilDone(40), 22u);  // 44 slices of 128, two a call
  EXPECT_EQ(Calls::completions, std::vector<uint32_t>{5});
}

// A loop that ends before it starts, or past the sample, is no loop: the
// sound plays once to its end instead of spinning at interrupt level.
TEST_F(SynthesizerTest, ALoopOutsideItsSampleOrReversedIsNotPlayed) {
  for (const auto& [start, end] : {std::pair{900u, 100u}, std::pair{100u, 100u}, std::pair{100u, 5000u}}) {
    SCOPED_TRACE(std::to_string(start) + ".." + std::to_string(end));
    Calls::completions.clear();
    const uint32_t sound = Sound(Header(1000, start, end, 60, 11025u << 16), Bytes(1000, 200));
    ASSERT_TRUE(BeginInstrumentSample(sound, 60, 127, 500, kCompletion, 1, 0, kInstrumentHeaderBytes));
    EXPECT_EQ(VoiceAt(MaxNotes()).loopEndOffset, 0u);
    EXPECT_EQ(CallsUntilDone(10), 4u);
  }
}

// A header that claims more samples than its sound holds plays what the
// sound has and ends there; one whose header does not fit is refused.
TEST_F(SynthesizerTest, ASoundIsReadNoFurtherThanItsData) {
  const uint32_t sound = Sound(Header(100000, 0, 0, 60, 11025u << 16), Bytes(1000, 200));
  ASSERT_TRUE(BeginInstrumentSample(sound, 60, 127, 0, kCompletion, 3, 0, kInstrumentHeaderBytes));
  EXPECT_EQ(VoiceAt(MaxNotes()).endOffset, kInstrumentHeaderBytes + 1000);
  EXPECT_EQ(CallsUntilDone(10), 4u);
  EXPECT_FALSE(BeginInstrumentSample(Tracked(Bytes(40, 0)), 60, 127, 0, kCompletion, 3, 0, kInstrumentHeaderBytes));
}

TEST_F(SynthesizerTest, TwoEffectVoicesAndIsSoundDoneOfZeroTellsWhetherAnyIsInUse) {
  const uint32_t sound = Sound(Header(2000, 0, 0, 60, 11025u << 16), Bytes(2000, 150));
  EXPECT_TRUE(IsSoundDone(0));
  EXPECT_TRUE(IsSoundDone(-1));
  ASSERT_TRUE(BeginInstrumentSample(sound, 60, 100, 0, 0, 0, 0, kInstrumentHeaderBytes));
  EXPECT_FALSE(IsSoundDone(0));
  EXPECT_FALSE(IsSoundDone(int32_t(MaxNotes())));
  EXPECT_TRUE(IsSoundDone(int32_t(MaxNotes()) + 1));
  ASSERT_TRUE(BeginInstrumentSample(sound, 60, 100, 0, 0, 0, 0, kInstrumentHeaderBytes));
  EXPECT_FALSE(BeginInstrumentSample(sound, 60, 100, 0, 0, 0, 0, kInstrumentHeaderBytes)) << "no third effect voice";
  EndInstrumentSample();
  EXPECT_TRUE(IsSoundDone(0));
}

TEST_F(SynthesizerTest, ABufferedStreamOf300SamplesDecodes256Then44AndCompletesOnce) {
  const uint32_t data = Tracked(Bytes(300, 2));
  PlayDoubleBufferedSound(data, 0, 300, kTransfer, 0, 11025u << 16, kCompletion, 9);
  std::vector<int16_t> played;
  for (int i = 0; i < 3; ++i) {
    const auto block = Render();
    played.insert(played.end(), block.begin(), block.end());
  }
  EXPECT_EQ(Calls::transferCounts, (std::vector<uint32_t>{256, 44}));
  EXPECT_EQ(Calls::completions, std::vector<uint32_t>{9});
  // Element 0 of the first block is silence, then the 300 samples.
  EXPECT_EQ(played[0], 0);
  for (size_t i = 1; i <= 300; ++i) ASSERT_EQ(played[i], 2000) << i;
  for (size_t i = 301; i < played.size(); ++i) ASSERT_EQ(played[i], 0) << i;
  EXPECT_FALSE(BufferedSoundPlaying());
}

TEST_F(SynthesizerTest, The64thSilentSliceStopsTheOutput) {
  for (int call = 0; call < 31; ++call) Render();
  EXPECT_EQ(Calls::idles, 0u);
  Render();  // slices 63 and 64
  EXPECT_EQ(Calls::idles, 1u);
}

}  // namespace
