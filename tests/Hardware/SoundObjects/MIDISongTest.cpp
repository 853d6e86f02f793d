// MIDI songs over the sequencer and the speaker: the refusals of a second
// song and of a silent speaker, an instrument missing for a program, the
// tempo changed while playing and kept after, the song's master volume,
// the playback percentage, and StopMIDI returning with the song done.
#include "Hardware/SoundObjects/MIDISong.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Hardware/SoundObjects/Sequencer.h"
#include "Hardware/SoundObjects/SoundDMA.h"
#include "Hardware/SoundObjects/Speaker.h"
#include "Hardware/SoundObjects/Synthesizer.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/BlockTracker.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr ClassNumber kSongDataClass{2314};

// The reader callbacks capture nothing, so they reach the test's data through these statics. They
// outlive each test, so the fixture must refill or clear them every time.
struct Objects {
  static inline std::map<uint32_t, Bytes> bytes;
  static inline std::map<uint32_t, uint32_t> open;  // object: reads open
  static inline ClusterWorld* world = nullptr;
  static inline RAMReference cluster;
  static inline bool recording = false;
};

// Stands in for opening an object's bytes: each call makes a fresh object in the cluster, copies
// the registered bytes into simulated memory and returns their address. An unregistered number
// gives 0 and counts no read, which is how 0x99 fails below.
uint32_t OpenTracked(uint32_t object) {
  auto it = Objects::bytes.find(object);
  if (it == Objects::bytes.end()) return 0;
  const Bytes& b = it->second;
  const RAMReference made = Objects::world->AddObject(Objects::cluster, uint32_t(b.size()), kSongDataClass);
  const BlockTracker tracker = CanAccessWhileMoving_BeginReadTrackedBytes(made);
  for (size_t i = 0; i < b.size(); ++i) Board::Store8(tracker.OriginalLocation() + uint32_t(i), b[i]);
  ++Objects::open[object];
  return tracker.GetAddress().Value();
}

void Append(Bytes& to, std::initializer_list<uint8_t> bytes) { to.insert(to.end(), bytes); }
void Append32(Bytes& to, uint32_t v) { Append(to, {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); }

// A format-0 file at 96 ticks a quarter: program `program` on channel 0,
// then `notes` quarter notes of middle C.
Bytes Song(uint8_t program, uint32_t notes) {
  Bytes track = {0x00, 0xC0, program};
  // Eight bytes a note: note on at delta 0, then note off 0x60 = 96 ticks later, one full quarter.
  // With 40 notes the track is 3 + 320 + 4 = 327 bytes.
  for (uint32_t i = 0; i < notes; ++i) Append(track, {0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00});
  Append(track, {0x00, 0xFF, 0x2F, 0x00});
  Bytes f = {'M', 'T', 'h', 'd'};
  Append32(f, 6);
  Append(f, {0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'});
  // The track's length can only be written once its events are built, which is why the track is
  // assembled before the header.
  Append32(f, uint32_t(track.size()));
  f.insert(f.end(), track.begin(), track.end());
  return f;
}

// A 44-byte header followed by 4096 data bytes. The count in the header is big-endian, 0x10
// followed by a zero byte making 0x1000, and must agree with the bytes appended. The resize fills
// only the new bytes with 200, so the header keeps its values.
Bytes Instrument() {
  Bytes sound(44, 0);
  sound[22] = 0x10;  // 4096 samples
  sound[37] = 60;
  sound[40] = 0x2B, sound[41] = 0x11;
  sound.resize(44 + 4096, 200);
  return sound;
}

class MIDISongTest : public ::testing::Test {
 protected:
  MIDISongTest() {
    world.classes.DefineClass(kSongDataClass, {.precedence = {kCanAccessWhileMovingClass.Value(), 1310, 1}});
    Objects::world = &world;
    Objects::cluster = world.NewCluster();
    Objects::bytes.clear();
    Objects::open.clear();
    Objects::recording = false;
    speaker::InstallSpeakerRoutines();
    // The codec callbacks do nothing, so playback moves only when a test calls SoundHalfInterrupt
    // itself.
    sound_dma::SetCodec({.startSoundOut = [](uint32_t, uint32_t, uint32_t) {}, .stopSoundOut = [] {},
                         .acknowledge = [](uint32_t) {}});
    midi_song::SetReaders({
        .open = OpenTracked,
        .end = [](uint32_t object) { --Objects::open[object]; },
        .size = [](uint32_t object) { return uint32_t(Objects::bytes[object].size()); },
        .recording = [] { return Objects::recording; },
    });
    speaker::ReinitializeClass();
    // PlaySound refuses a song at volume 0, so the tests start from an audible speaker.
    speaker::SetVolume(50);
    Objects::bytes[kInstrument] = Instrument();
    // With a single instrument in the list, program 1 is the one that plays; 0 and 2 find none.
    Objects::bytes[kMidi] = Song(1, 40);
    song.SetInstruments(std::vector<uint32_t>{kInstrument});
    song.midiData = kMidi;
    song.duration = 2000000;
  }
  ~MIDISongTest() override {
    // Stopping comes first because it ends the song's open reads through the reader callbacks,
    // which the next line removes.
    midi_song::StopMIDI();
    midi_song::SetReaders({});
    sound_dma::SetCodec({});
    synthesizer::FinishGeneralSound();
    Objects::world = nullptr;
  }
  static bool AllReadsEnded() {
    // Ended reads stay in the map with a count of 0, so the counts are tested, not the map's
    // emptiness. A read ended twice would wrap its unsigned count to 4294967295 and fail here too.
    return std::all_of(Objects::open.begin(), Objects::open.end(), [](const auto& e) { return e.second == 0; });
  }

  static constexpr uint32_t kInstrument = 0x10, kMidi = 0x20;
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  midi_song::Song song;
};

TEST_F(MIDISongTest, ASongIsRefusedByASilentSpeakerARecordingMicrophoneAndAnotherSong) {
  speaker::SetVolume(0);
  EXPECT_FALSE(midi_song::PlaySound(song));
  speaker::SetVolume(50);
  Objects::recording = true;
  EXPECT_FALSE(midi_song::PlaySound(song));
  Objects::recording = false;
  midi_song::Song crowded = song;
  crowded.SetInstruments(std::vector<uint32_t>(midi_song::kMaxInstruments + 1, kInstrument));
  EXPECT_FALSE(midi_song::PlaySound(crowded)) << "more instruments than the limit";
  EXPECT_FALSE(midi_song::IsPlaying());
  EXPECT_TRUE(Objects::open.empty()) << "a refused song opens nothing";
  ASSERT_TRUE(midi_song::PlaySound(song));
  // An equal copy is still a different song: IsThisPlaying tells the two apart although their
  // contents match.
  midi_song::Song other = song;
  EXPECT_FALSE(midi_song::PlaySound(other));
  EXPECT_TRUE(midi_song::IsThisPlaying(song));
  EXPECT_FALSE(midi_song::IsThisPlaying(other));
  EXPECT_EQ(speaker::SongCount(), 1u);
  EXPECT_TRUE(speaker::Busy());
}

// A program the instruments do not have (program 0 among them: a channel
// plays it until its first program change) fails the song, and every read
// it opened is ended.
TEST_F(MIDISongTest, AProgramWithoutItsInstrumentFailsTheSongWithEverythingUndone) {
  for (uint8_t program : {uint8_t(2), uint8_t(0)}) {
    SCOPED_TRACE(std::to_string(program));
    Objects::bytes[kMidi] = Song(program, 2);
    EXPECT_FALSE(midi_song::PlaySound(song));
    EXPECT_FALSE(midi_song::IsPlaying());
    EXPECT_EQ(speaker::SongCount(), 0u);
    EXPECT_TRUE(AllReadsEnded());
    EXPECT_EQ(synthesizer::MasterVolume(), 382u);
  }
  song.SetInstruments(std::vector<uint32_t>{0x99});  // not an object
  // Program 1 is valid again, so the unopenable instrument is the only reason left for the
  // refusal.
  Objects::bytes[kMidi] = Song(1, 2);
  EXPECT_FALSE(midi_song::PlaySound(song));
  EXPECT_TRUE(AllReadsEnded());
}

TEST_F(MIDISongTest, ASongPlaysAtTheSongVolumeAndStopMIDIReturnsWithItDone) {
  ASSERT_TRUE(midi_song::PlaySound(song));
  EXPECT_EQ(synthesizer::MasterVolume(), 127u);
  EXPECT_TRUE(sound_dma::SoundOutDMARunning());
  EXPECT_NE(sequencer::InstrumentData().Value(), 0u);
  // No deferred work is run after this call: the checks below need StopMIDI alone to end the reads
  // and restore the master volume from 127 to 382.
  midi_song::StopMIDI();
  EXPECT_FALSE(midi_song::IsPlaying());
  EXPECT_EQ(midi_song::CurrentSong(), nullptr);
  EXPECT_EQ(speaker::SongCount(), 0u);
  EXPECT_EQ(synthesizer::MasterVolume(), 382u);
  EXPECT_TRUE(AllReadsEnded());
}

TEST_F(MIDISongTest, ATempoSetWhilePlayingActsAtOnceAndStaysWithTheSong) {
  ASSERT_TRUE(midi_song::PlaySound(song));
  const uint32_t jif = sequencer::MicroJif();
  midi_song::SetTempo(song, 0x20000);
  EXPECT_EQ(midi_song::Tempo(song), 0x20000u);
  EXPECT_EQ(song.tempoFactor, midi_song::kOwnTempo) << "kept aside while playing";
  EXPECT_NE(sequencer::MicroJif(), jif) << "the sequencer runs at the new tempo";
  // Played to its end: the completion is finished as deferred work.
  for (uint32_t n = 0; n < 400 && midi_song::IsPlaying(); ++n) {
    sound_dma::SoundHalfInterrupt();
    speaker::RunDeferredWork();
  }
  ASSERT_FALSE(midi_song::IsPlaying());
  // The tempo set during playback reaches the song's own field only once it has finished; with
  // nothing playing, SetTempo below writes the field directly.
  EXPECT_EQ(song.tempoFactor, 0x20000u);
  EXPECT_EQ(midi_song::Tempo(song), 0x20000u);
  midi_song::SetTempo(song, 0x18000);
  EXPECT_EQ(song.tempoFactor, 0x18000u);
  EXPECT_TRUE(AllReadsEnded());
}

TEST_F(MIDISongTest, ThePlaybackPercentageIsZeroWithoutADuration) {
  song.duration = 0;
  ASSERT_TRUE(midi_song::PlaySound(song));
  for (int i = 0; i < 8; ++i) sound_dma::SoundHalfInterrupt();
  // The position must be above 0 here, or the duration derived from it below would be 0 as well.
  EXPECT_GT(midi_song::PlaybackPosition(), 0u);
  EXPECT_EQ(midi_song::PlaybackPercentage(song), 0u);
  // No interrupt runs between the two readings, so the position p is the same in both and p * 100
  // / (4 * p) is exactly 25.
  song.duration = midi_song::PlaybackPosition() * 4;
  EXPECT_EQ(midi_song::PlaybackPercentage(song), 25u);
}

// Past 43 seconds the position times 100 no longer fits in 32 bits: the
// percentage still lies between 0 and 100.
TEST_F(MIDISongTest, ThePlaybackPercentageOfALongSongDoesNotWrap) {
  // At MIDI's default of half a second a quarter, 1000 notes last 500 seconds, well past the 50
  // the loop waits for.
  Objects::bytes[kMidi] = Song(1, 1000);
  song.duration = 100000000;
  ASSERT_TRUE(midi_song::PlaySound(song));
  for (uint32_t n = 0; n < 2000 && midi_song::PlaybackPosition() < 50000000; ++n) sound_dma::SoundHalfInterrupt();
  ASSERT_GE(midi_song::PlaybackPosition(), 50000000u) << "the song is long enough";
  // With a duration of 100000000, position * 100 / duration reduces to position / 1000000. At
  // 50000000 that is 50, while the product, 5000000000, exceeds the 32-bit limit of 4294967295.
  EXPECT_EQ(midi_song::PlaybackPercentage(song), midi_song::PlaybackPosition() / 1000000);
}

}  // namespace
