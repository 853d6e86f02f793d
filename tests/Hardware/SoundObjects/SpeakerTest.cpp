// The speaker over the synthesizer and the sound DMA: queued sounds played
// one after each completion, the table of sixteen sounds in flight, the
// master volume's two scales, held notes, the low-battery rule of the
// device's speaker, and the output buffer's fill, refill and stop.
#include "Hardware/SoundObjects/Speaker.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/SoundObjects/OstraSpeaker.h"
#include "Hardware/SoundObjects/SoundDMA.h"
#include "Hardware/SoundObjects/Synthesizer.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/BlockTracker.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr ClassNumber kPlayedSoundClass{2313};
constexpr CodeWord kTransfer = SystemCode(39730);

// What the speaker asked of the sounds, the system and the codec.
struct World {
  // These are static because the hooks installed by the fixture are lambdas without captures,
  // which can reach only static state. They therefore outlive each test, and the fixture's
  // constructor has to reset them.
  static inline std::map<uint32_t, speaker::OpenedSound> sounds;
  static inline std::vector<uint32_t> closed;
  // Flat list with three values per start, so a size of 3 means one start and 6 means two.
  static inline std::vector<uint32_t> starts;  // rate, buffer, size of each start
  static inline uint32_t stops = 0;
  static inline std::vector<uint32_t> acknowledged;
  static inline uint32_t announcements = 0;
  static inline uint32_t masterVolume = 100;
  static inline bool shuttingDown = false;
};

// Puts a simulated world under the speaker and swaps the sound store, the codec and the power
// services for hooks that read or record in World. No real time passes: a test moves playback on
// by raising a sound interrupt itself and then running the deferred work.
class SpeakerTest : public ::testing::Test {
 protected:
  SpeakerTest() {
    world.classes.DefineClass(kPlayedSoundClass, {.precedence = {kCanAccessWhileMovingClass.Value(), 1310, 1}});
    cluster = world.NewCluster();
    // Sound numbers restart at 0x100 in each test, so an entry left over from an earlier test
    // would answer for a new sound.
    World::sounds.clear();
    World::closed.clear();
    World::starts.clear();
    World::stops = 0;
    World::acknowledged.clear();
    World::announcements = 0;
    World::masterVolume = 100;
    World::shuttingDown = false;
    using namespace native_routine_table;
    // A stand-in expansion: each byte is one sample of 1000 times its value.
    NativeCodeTable::RegisterSystemRoutine(kTransfer, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      // The first argument is the address of the source position, not the position itself. It is
      // moved on by n below, so the next call continues where this one stopped.
      uint32_t* source = HostPointer<uint32_t*>(a.words[0]);
      int16_t* out = HostPointer<int16_t*>(a.words[1]);
      const uint32_t n = W(a.words[2]);
      // Bytes must stay at 32 or below to fit a 16-bit sample: 3 gives 3000, but 33 would give
      // 33000, past 32767.
      for (uint32_t i = 0; i < n; ++i) out[i] = int16_t(1000 * Board::Load8(Address(*source + i)));
      *source += n;
      return n;
    });
    speaker::InstallSpeakerRoutines();
    speaker::SetSoundAccess({
        .open = [](uint32_t sound, speaker::OpenedSound& opened) {
          auto it = World::sounds.find(sound);
          if (it == World::sounds.end()) return false;
          opened = it->second;
          return true;
        },
        .close = [](uint32_t sound, uint32_t) { World::closed.push_back(sound); },
        .exists = [](uint32_t sound) { return World::sounds.count(sound) != 0; },
        .masterVolume = [] { return World::masterVolume; },
    });
    sound_dma::SetCodec({
        .startSoundOut = [](uint32_t rate, uint32_t buffer, uint32_t size) {
          World::starts.insert(World::starts.end(), {rate, buffer, size});
        },
        .stopSoundOut = [] { ++World::stops; },
        .acknowledge = [](uint32_t bits) { World::acknowledged.push_back(bits); },
    });
    ostra_speaker::SetPowerServices({
        .announcePowerLow = [] { ++World::announcements; },
        .shuttingDown = [] { return World::shuttingDown; },
        .masterVolume = [] { return World::masterVolume; },
    });
    ostra_speaker::ReinitializeClass();
  }
  // The sounds are killed first, while the sound and codec hooks are still installed to take the
  // calls. Only then are the hooks replaced with empty ones and the synthesizer finished.
  ~SpeakerTest() override {
    speaker::KillSounds();
    speaker::SetSoundAccess({});
    sound_dma::SetCodec({});
    ostra_speaker::SetPowerServices({});
    synthesizer::FinishGeneralSound();
  }

  // Returns the address of the tracker, not of the bytes. The tracker comes from beginning a
  // tracked read of the new object, and the data is stored through its original location.
  uint32_t Tracked(const Bytes& bytes) {
    const RAMReference object = world.AddObject(cluster, uint32_t(bytes.size()), kPlayedSoundClass);
    const BlockTracker tracker = CanAccessWhileMoving_BeginReadTrackedBytes(object);
    for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(tracker.OriginalLocation() + uint32_t(i), bytes[i]);
    return tracker.GetAddress().Value();
  }
  // A raw sound of `count` flat samples at 11025 a second, base pitch 60.
  uint32_t RawSound(uint32_t count, uint8_t level = 200) {
    // Bytes that are not set below stay zero, the loop's start and end among them, so the sound
    // has no loop.
    Bytes all(synthesizer::kInstrumentHeaderBytes, 0);
    // The count is stored high byte first in bytes 20 to 23: 600 is 0x258 and becomes 00 00 02 58.
    for (int i = 0; i < 4; ++i) all[20 + i] = uint8_t(count >> (24 - 8 * i));
    all[37] = 60;
    // 0x2B11 is 11025. It fills the upper half of the four-byte rate at 40, whose lower half is
    // the fraction, so the whole reads as 11025 << 16.
    all[40] = 0x2B;
    all[41] = 0x11;
    // Silence is 128, so the default level of 200 gives a constant output that is not zero and can
    // be told from a cleared buffer.
    all.insert(all.end(), count, level);
    return Add({.tracker = Tracked(all), .offset = synthesizer::kInstrumentHeaderBytes, .baseMIDIPitch = 60});
  }
  uint32_t CompressedSound(uint32_t count) {
    // There is no header here, so the count and rate are passed beside the data. The transform
    // state is computed before Add advances nextSound, so it is 0x5000 plus the number this sound
    // gets: sound 0x100 has state 0x5100.
    return Add({.tracker = Tracked(Bytes(count, 3)), .offset = 0, .compressed = true, .sampleCount = count,
                .transfer = kTransfer, .transformState = 0x5000 + nextSound, .sampleRate = 11025u << 16});
  }
  uint32_t Add(const speaker::OpenedSound& opened) {
    // Numbering starts at 0x100, so no sound is numbered 0, which in the table means an empty
    // entry.
    const uint32_t sound = nextSound++;
    World::sounds[sound] = opened;
    return sound;
  }
  // What is playing now: the sound of the first entry that holds one.
  static uint32_t Playing() {
    // This goes by table order, not by age, so it names the current sound reliably only while a
    // single entry is in use.
    for (uint32_t i = 0; i < speaker::kInstrumentEntries; ++i)
      if (speaker::Entry(i).sound != 0) return speaker::Entry(i).sound;
    return 0;
  }
  // Refills until the playing sound changes (at most `limit` events), then
  // runs the deferred work its completion left.
  static void PlayOut(uint32_t limit = 40) {
    // If nothing plays on entry, this is 0 and stays equal to Playing(), so the loop runs to its
    // limit.
    const uint32_t before = Playing();
    for (uint32_t n = 0; n < limit && Playing() == before; ++n) {
      sound_dma::SoundHalfInterrupt();
      // Runs after every event, not just the last: a finished sound leaves its entry, and the next
      // queued one starts, through the deferred work.
      speaker::RunDeferredWork();
    }
  }
  static int16_t BufferSample(uint32_t i) { return int16_t(Board::Load16(sound_dma::SoundBase() + 2 * i)); }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference cluster;
  uint32_t nextSound = 0x100;
};

TEST_F(SpeakerTest, SoundsQueuedWhileOnePlaysPlayInOrderOneAfterEachCompletion) {
  // The lengths are neither rising nor falling, so an order by length could not pass for the order
  // of queuing.
  const uint32_t first = RawSound(600), a = RawSound(300), b = RawSound(400), c = RawSound(200);
  // Nothing is playing yet, so this one starts at once and is not counted in the queue below.
  speaker::PlayQueued(first);
  for (uint32_t s : {a, b, c}) speaker::PlayQueued(s);
  EXPECT_EQ(speaker::QueuedSoundCount(), 3u);
  std::vector<uint32_t> heard{Playing()};
  for (int i = 0; i < 4; ++i) {
    PlayOut();
    heard.push_back(Playing());
    EXPECT_LE(speaker::ActiveSoundCount(), 1u) << "one at a time";
  }
  EXPECT_EQ(heard, (std::vector<uint32_t>{first, a, b, c, 0}));
  EXPECT_EQ(World::closed, (std::vector<uint32_t>{first, a, b, c}));
  EXPECT_EQ(speaker::QueuedSoundCount(), 0u);
  EXPECT_FALSE(speaker::Busy());
}

// Sixteen sounds whose completions are still pending fill the table; a
// seventeenth is not played and changes nothing.
TEST_F(SpeakerTest, ASeventeenthSoundLeavesTheFullTableIntact) {
  std::vector<uint32_t> sounds;
  for (uint32_t i = 0; i < speaker::kInstrumentEntries; ++i) {
    // At 4000 samples each sound is longer than the 2048-sample buffer, so none reaches its own
    // end here. No deferred work runs inside the loop either, so stopped sounds keep their entries
    // and the table fills.
    sounds.push_back(CompressedSound(4000));
    ASSERT_TRUE(speaker::PlayInstrument(sounds.back()));
  }
  std::vector<uint32_t> table;
  for (uint32_t i = 0; i < speaker::kInstrumentEntries; ++i) table.push_back(speaker::Entry(i).sound);
  EXPECT_EQ(table, sounds);
  const uint32_t extra = CompressedSound(4000);
  EXPECT_FALSE(speaker::PlayInstrument(extra));
  for (uint32_t i = 0; i < speaker::kInstrumentEntries; ++i) {
    EXPECT_EQ(speaker::Entry(i).sound, sounds[i]);
    // The state is compared as well as the number, to catch a refused sound that overwrote only
    // part of an entry.
    EXPECT_EQ(speaker::Entry(i).transformState, 0x5000 + sounds[i]);
  }
  EXPECT_FALSE(speaker::IsSoundActive(extra));
  // The fifteen stopped ones end as deferred work; then there is room.
  speaker::RunDeferredWork();
  EXPECT_EQ(speaker::ActiveSoundCount(), 1u);
  EXPECT_TRUE(speaker::IsSoundActive(sounds.back()));
  EXPECT_TRUE(speaker::PlayInstrument(extra));
}

TEST_F(SpeakerTest, TheMasterVolumeIsScaledForSampledSoundsAndForASong) {
  struct Case {
    uint32_t volume, songs, master;
  };
  // The expected values are 765 × volume / 100 without a song and 255 × volume / 100 with one,
  // rounded down: 50 gives 382 (from 382.5) and 127 (from 127.5). A volume of 250 counts as 100.
  for (const Case& c : {Case{50, 0, 382}, Case{50, 1, 127}, Case{100, 0, 765}, Case{100, 1, 255}, Case{1, 0, 7},
                        Case{0, 0, 0}, Case{250, 0, 765}}) {
    SCOPED_TRACE(std::to_string(c.volume) + (c.songs ? " during a song" : ""));
    speaker::SetSongCount(c.songs);
    speaker::SetVolume(c.volume);
    EXPECT_EQ(synthesizer::MasterVolume(), c.master);
  }
}

TEST_F(SpeakerTest, AtVolumeZeroASoundIsNotPlayed) {
  speaker::SetVolume(0);
  EXPECT_FALSE(speaker::PlayInstrument(RawSound(300)));
  EXPECT_EQ(speaker::ActiveSoundCount(), 0u);
  EXPECT_TRUE(World::starts.empty()) << "the output is not started";
}

TEST_F(SpeakerTest, AHeldNoteSoundsUntilItsNoteOffAndANoteOffOfAQueuedSoundOnlyUnqueuesIt) {
  // Key 72 is an octave above the base pitch of 60, so the samples pass about twice as fast. The
  // 20000 still last nearly 10000 outputs, far beyond the first fill, so the note cannot end by
  // running out of data.
  const uint32_t note = RawSound(20000);
  ASSERT_TRUE(speaker::PlayInstrumentNote(note, 72, speaker::kHeldNoteDuration));
  // The effect voices follow the MaxNotes() note voices, so this is the first of them. It is a
  // reference, so the later checks of dur see the voice as it is then.
  const synthesizer::Voice& voice = synthesizer::VoiceAt(synthesizer::MaxNotes());
  EXPECT_EQ(voice.key, 72);
  // 32767 ms are 2822 slices, less the sixteen that filled the buffer (the
  // sound's own duration, 0, would have held it for 32767).
  EXPECT_LE(voice.dur, 32767 * 500 / 5805);
  EXPECT_GE(voice.dur, 32767 * 500 / 5805 - 16);
  const uint32_t queued = RawSound(100);
  speaker::PlayQueued(queued);
  speaker::EndInstrument(queued);
  EXPECT_EQ(speaker::QueuedSoundCount(), 0u);
  EXPECT_TRUE(speaker::IsSoundActive(note)) << "the note plays on";
  speaker::EndInstrument(note);
  // A negative duration marks the voice as released. The sound already counts as inactive and is
  // closed before the deferred work runs.
  EXPECT_LT(voice.dur, 0);
  EXPECT_FALSE(speaker::IsSoundActive(note));
  // The queued sound is absent because it was removed before it was ever played.
  EXPECT_EQ(World::closed, std::vector<uint32_t>{note});
  speaker::RunDeferredWork();
  EXPECT_EQ(speaker::ActiveSoundCount(), 0u);
}

TEST_F(SpeakerTest, WithTheBatteryLowOnlyVolumeZeroIsAccepted) {
  ostra_speaker::MainBatteryIsLow();
  EXPECT_EQ(speaker::Volume(), 0u);
  struct Case {
    uint32_t volume;
    bool shuttingDown, accepted;
  };
  for (const Case& c : {Case{0, false, true}, Case{30, false, false}, Case{100, false, false}, Case{30, true, true}}) {
    SCOPED_TRACE(std::to_string(c.volume) + (c.shuttingDown ? " shutting down" : ""));
    // Repeated for each case so that it starts from volume 0, whatever the case before it set.
    ostra_speaker::MainBatteryIsLow();
    World::shuttingDown = c.shuttingDown;
    const uint32_t announced = World::announcements;
    EXPECT_EQ(ostra_speaker::SetVolume(c.volume), c.accepted);
    EXPECT_EQ(speaker::Volume(), c.accepted ? c.volume : 0u);
    EXPECT_EQ(World::announcements - announced, c.accepted ? 0u : 1u);
  }
  World::shuttingDown = false;
  // 60 differs from every volume tried above, so reading it back shows that the good battery
  // restores the master volume and not an earlier setting.
  World::masterVolume = 60;
  ostra_speaker::MainBatteryIsGood();
  EXPECT_EQ(speaker::Volume(), 60u);
  EXPECT_TRUE(ostra_speaker::SetVolume(40));
  // Just the two refusals, 30 and 100, were announced. The battery changes themselves and the
  // accepted volumes added nothing.
  EXPECT_EQ(World::announcements, 2u);
}

TEST_F(SpeakerTest, TheFirstSoundFillsTheWholeBufferAndStartsTheCodec) {
  EXPECT_EQ(ExceptionServer::InterruptVector(sound_dma::kHalfSource).code, sound_dma::HalfHandlerCode());
  EXPECT_EQ(ExceptionServer::InterruptVector(sound_dma::kFullSource).code, sound_dma::FullHandlerCode());
  EXPECT_EQ(ExceptionServer::SoftwareInterruptHandler(0).code, sound_dma::FillCode());
  EXPECT_FALSE(speaker::InterruptSafeSoundsActive());
  ASSERT_TRUE(speaker::PlayInstrument(RawSound(20000)));
  // The size is in bytes: 4096 hold 2048 samples of 16 bits, two halves of 1024.
  EXPECT_EQ(World::starts, (std::vector<uint32_t>{11025u * 65536, sound_dma::SoundBase().Value(), 4096}));
  EXPECT_TRUE(speaker::InterruptSafeSoundsActive());
  // Eight slices of 256: the flat sound reaches the buffer's last sample.
  const int16_t level = BufferSample(0);
  EXPECT_NE(level, 0);
  for (uint32_t i = 0; i < 2048; ++i) ASSERT_EQ(BufferSample(i), level) << i;
  EXPECT_EQ(sound_dma::SoundOutBufferIndex(), 0u);
  // A second sound while the output runs does not start it again.
  ASSERT_TRUE(speaker::PlayInstrument(RawSound(100)));
  EXPECT_EQ(World::starts.size(), 3u);
  // Each event refills the next half and flips the index.
  // (through the handlers the sources were given)
  for (uint32_t i = 0; i < 2048; ++i) Board::Store16(sound_dma::SoundBase() + 2 * i, 0);
  ASSERT_TRUE(ExceptionServer::CallHandler(ExceptionServer::InterruptVector(sound_dma::kHalfSource)));
  EXPECT_EQ(sound_dma::SoundOutBufferIndex(), 1u);
  // The last sample of the first half. The 100-sample sound has ended well before it, so the level
  // is that of the long sound alone. Sample 1024 opens the other half, which this event must leave
  // untouched.
  EXPECT_EQ(BufferSample(1023), level);
  EXPECT_EQ(BufferSample(1024), 0);
  ASSERT_TRUE(ExceptionServer::CallHandler(ExceptionServer::InterruptVector(sound_dma::kFullSource)));
  EXPECT_EQ(sound_dma::SoundOutBufferIndex(), 0u);
  EXPECT_EQ(BufferSample(2047), level);
  EXPECT_EQ(World::acknowledged, (std::vector<uint32_t>{0x00400000, 0x00200000}));
}

TEST_F(SpeakerTest, AStopRequestStopsTheOutputAtTheNextEvent) {
  ASSERT_TRUE(speaker::PlayInstrument(RawSound(20000)));
  // This only records the request. The next sound event carries it out, stopping the codec instead
  // of refilling.
  sound_dma::DisableSoundOutHardware();
  EXPECT_TRUE(sound_dma::SoundOutDMARunning()) << "only asked for";
  EXPECT_EQ(World::stops, 0u);
  for (uint32_t i = 0; i < 2048; ++i) Board::Store16(sound_dma::SoundBase() + 2 * i, 0);
  sound_dma::SoundHalfInterrupt();
  EXPECT_EQ(World::stops, 1u);
  EXPECT_FALSE(sound_dma::SoundOutDMARunning());
  EXPECT_EQ(BufferSample(0), 0) << "no refill once stopped";
  EXPECT_EQ(sound_dma::SoundOutBufferIndex(), 0u);
  sound_dma::SoundHalfInterrupt();
  EXPECT_EQ(World::stops, 1u) << "stopped once";
  // The next sound starts it again.
  ASSERT_TRUE(speaker::PlayInstrument(RawSound(300)));
  EXPECT_EQ(World::starts.size(), 6u);
}

// Killing the sounds (as powering down does) leaves nothing to start from
// the queue once the deferred work runs.
TEST_F(SpeakerTest, KillSoundsStopsEverythingAndStartsNothingQueued) {
  const uint32_t playing = RawSound(20000), queued = RawSound(300);
  speaker::PlayQueued(playing);
  speaker::PlayQueued(queued);
  ostra_speaker::PoweringDown();
  // Deferred work is what starts the next queued sound after a completion, so the checks mean
  // something only once it has run.
  speaker::RunDeferredWork();
  EXPECT_FALSE(speaker::Busy());
  EXPECT_EQ(speaker::ActiveSoundCount(), 0u);
  EXPECT_EQ(speaker::QueuedSoundCount(), 0u);
  EXPECT_FALSE(speaker::IsSoundActive(queued));
  EXPECT_FALSE(sound_dma::SoundOutDMARunning());
  // A lower bound, because the test does not fix how many times powering down may stop the codec.
  EXPECT_GE(World::stops, 1u);
}

}  // namespace
