// The sequencer over MIDI files written out by hand: the analysis pass's
// programs (running status, velocity 0, a data byte before any status),
// the tempo it leaves and the master tempo's scaling, a song without a
// header ending on the next slice, files cut short or lying about their
// lengths, and the MIDI voices' release and reuse.
#include "Hardware/SoundObjects/Sequencer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Hardware/SoundObjects/Synthesizer.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/BlockTracker.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

using Bytes = std::vector<uint8_t>;
using List = std::vector<uint16_t>;

constexpr ClassNumber kTrackedClass{760};
constexpr CodeWord kSongEnd = SystemCode(39992);

struct Ends {
  static inline uint32_t count = 0;
};

void Append(Bytes& to, std::initializer_list<uint8_t> bytes) { to.insert(to.end(), bytes); }
void Append32(Bytes& to, uint32_t v) { Append(to, {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); }

// A file of the tracks given, with `division` ticks a quarter note; a
// track's declared length is its size unless `declared` says otherwise.
Bytes Midi(uint16_t format, uint16_t division, const std::vector<Bytes>& tracks, uint32_t declared = 0) {
  Bytes f = {'M', 'T', 'h', 'd'};
  Append32(f, 6);
  Append(f, {uint8_t(format >> 8), uint8_t(format), 0, uint8_t(tracks.size()), uint8_t(division >> 8),
             uint8_t(division)});
  for (const Bytes& t : tracks) {
    Append(f, {'M', 'T', 'r', 'k'});
    Append32(f, declared != 0 ? declared : uint32_t(t.size()));
    f.insert(f.end(), t.begin(), t.end());
  }
  return f;
}

const Bytes kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};
Bytes Track(Bytes events, bool end = true) {
  if (end) events.insert(events.end(), kEndOfTrack.begin(), kEndOfTrack.end());
  return events;
}

class SequencerTest : public ::testing::Test {
 protected:
  SequencerTest() {
    using namespace native_routine_table;
    world.classes.DefineClass(kTrackedClass, {.precedence = {kCanAccessWhileMovingClass.Value(), 1310, 1}});
    cluster = world.NewCluster();
    Ends::count = 0;
    NativeCodeTable::RegisterSystemRoutine(kSongEnd, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      ++Ends::count;
      return 0;
    });
    EXPECT_EQ(synthesizer::InitGeneralSound(0, 8, 4, 2, 256), 0u);
    sequencer::SetMasterSongTempo(0x10000);
    out = NewLockedBuffer(512);
    table = NewLockedBuffer(1024);
    for (uint32_t i = 0; i < 256; ++i) Board::Store32(table + 4 * i, 0);
    sequencer::SetInstrumentData(table);
  }
  ~SequencerTest() override {
    sequencer::SetInstrumentData(Address());
    synthesizer::FinishGeneralSound();
  }

  uint32_t Tracked(const Bytes& bytes) {
    const RAMReference object = world.AddObject(cluster, uint32_t(bytes.size()), kTrackedClass);
    const BlockTracker tracker = CanAccessWhileMoving_BeginReadTrackedBytes(object);
    for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(tracker.OriginalLocation() + uint32_t(i), bytes[i]);
    return tracker.GetAddress().Value();
  }
  List Gather(const Bytes& midi) { return sequencer::GatherInstruments(1000000, 0, Tracked(midi), uint32_t(midi.size())); }
  // An instrument of program `program`: a long flat sample.
  void Instrument(uint32_t program) {
    Bytes sound(44, 0);
    sound[22] = 0x10;                    // waveSize 0x1000
    sound[37] = 60;                      // baseMidiPitch
    sound[40] = 0x2B, sound[41] = 0x11;  // 11025 Hz
    sound.resize(44 + 4096, 200);
    Board::Store32(table + 4 * program, Tracked(sound));
  }
  void Slices(uint32_t calls) {
    for (uint32_t i = 0; i < calls; ++i) synthesizer::ProcessMusic(out);
  }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference cluster;
  Address out, table;
};

TEST_F(SequencerTest, TheAnalysisListsThePlayedProgramsAscending) {
  const struct {
    const char* name;
    Bytes midi;
    List expected;
  } cases[] = {
      {"format 0, a program change, running status and velocity 0",
       Midi(0, 96, {Track({0x00, 0xC0, 0x05, 0x00, 0x90, 0x3C, 0x40, 0x60, 0x3C, 0x00, 0x00, 0x3E, 0x40, 0x60, 0x80,
                           0x3E, 0x00})}),
       {1, 5}},
      {"format 1, two tracks, a channel at its own program",
       Midi(1, 96, {Track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}),
                    Track({0x00, 0xC1, 0x09, 0x00, 0x91, 0x40, 0x50, 0x10, 0x92, 0x30, 0x50, 0x10, 0x82, 0x30, 0x00})}),
       {2, 2, 9}},
      {"a data byte before any status is skipped",
       Midi(0, 96, {Track({0x00, 0x40, 0x00, 0xC0, 0x07, 0x00, 0x90, 0x3C, 0x40})}), {1, 7}},
      {"no header", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Gather(c.midi), c.expected);
  }
}

TEST_F(SequencerTest, TheTempoIsTheFilesLastOrTheDefaultAndTheMasterTempoScalesIt) {
  Gather(Midi(0, 480, {Track({0x00, 0x90, 0x3C, 0x40})}));
  EXPECT_EQ(sequencer::UnscaledMIDITempo(), 100000u);
  EXPECT_EQ(sequencer::MicroJif(), 11531u);
  EXPECT_EQ(sequencer::MIDIDivision(), (480u << 6) / (100000 / 11531));
  // 0x07A120 = 500000 µs a quarter note.
  Gather(Midi(0, 480, {Track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20})}));
  EXPECT_EQ(sequencer::UnscaledMIDITempo(), 500000u);
  const uint32_t unity = sequencer::MIDIDivision();
  EXPECT_EQ(unity, (480u << 6) / (500000 / 11531));
  sequencer::SetMasterSongTempo(0x20000);
  EXPECT_EQ(sequencer::MicroJif(), 23062u);
  EXPECT_EQ(sequencer::MIDIDivision(), (480u << 6) / (500000 / 23062));
  sequencer::SetMasterSongTempo(0x100000);
  EXPECT_EQ(sequencer::MicroJif(), 65535u) << "the limit";
}

TEST_F(SequencerTest, ASongWithoutHeaderEndsOnTheNextSlice) {
  Gather(Bytes{'M', 'T', 'h', 'x', 0, 0, 0, 6});
  sequencer::BeginSong(kSongEnd);
  EXPECT_EQ(Ends::count, 0u);
  Slices(1);
  EXPECT_EQ(Ends::count, 1u);
  EXPECT_EQ(sequencer::SongMicroseconds(), 1000000u) << "the song's duration once it ends";
  Slices(2);
  EXPECT_EQ(Ends::count, 1u) << "once";
}

// Files cut off or lying about their lengths: every read stays inside the
// data, the analysis ends and the song ends with its callback.
TEST_F(SequencerTest, CutAndLyingFilesEndTheirTracksInsideTheData) {
  const Bytes whole = Midi(0, 96, {Track({0x00, 0xC0, 0x03, 0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00})});
  const struct {
    const char* name;
    Bytes midi;
  } cases[] = {
      {"cut in an event", Bytes(whole.begin(), whole.end() - 8)},
      {"cut in the track's length", Bytes(whole.begin(), whole.begin() + 20)},
      {"a track longer than the file", Midi(0, 96, {Track({0x00, 0xC0, 0x03, 0x00, 0x90, 0x3C}, false)}, 0x7FFFFFF0)},
      {"a delta of five bytes", Midi(0, 96, {Track({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C, 0x40}, false)})},
      {"a meta event longer than the file", Midi(0, 96, {Track({0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F}, false)})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ends::count = 0;
    Gather(c.midi);
    sequencer::BeginSong(kSongEnd);
    for (int i = 0; i < 100 && Ends::count == 0; ++i) Slices(1);
    EXPECT_EQ(Ends::count, 1u);
    EXPECT_TRUE(sequencer::IsSongDone());
  }
}

// Three notes a quarter apart at 500000 µs a quarter: their onsets in the
// rendered samples (where silence turns to sound) lie a quarter's slices
// apart, which the master tempo divides.
TEST_F(SequencerTest, OnsetsLieWhereTheTempoPutsThemAtEveryMasterTempo) {
  Instrument(0);
  const Bytes midi = Midi(0, 96, {Track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 500000 µs a quarter
                                         0x00, 0x90, 0x3C, 0x60, 0x30, 0x80, 0x3C, 0x00,
                                         0x30, 0x90, 0x3C, 0x60, 0x30, 0x80, 0x3C, 0x00,
                                         0x30, 0x90, 0x3C, 0x60, 0x30, 0x80, 0x3C, 0x00})});
  for (const uint32_t master : {0x10000u, 0x20000u, 0x18000u}) {
    SCOPED_TRACE(master);
    sequencer::SetMasterSongTempo(master);
    Gather(midi);
    sequencer::BeginSong(kSongEnd);
    std::vector<uint32_t> onsets;
    bool sounding = false;
    for (uint32_t call = 0; call < 400 && sequencer::SomeTrackIsOn(); ++call) {
      synthesizer::ProcessMusic(out);
      for (uint32_t i = 0; i < 256; ++i) {
        const bool now = Board::Load16(out + 2 * i) != 0;
        if (now && !sounding) onsets.push_back(call * 256 + i);
        sounding = now;
      }
    }
    ASSERT_EQ(onsets.size(), 3u);
    // A quarter: the tempo over the time base the master tempo scales.
    const double microJif = double(std::min<uint64_t>(((master >> 8) * 11531u) >> 8, 65535));
    const double quarter = 128.0 * (500000.0 / microJif);
    for (size_t k = 1; k < onsets.size(); ++k) EXPECT_NEAR(double(onsets[k] - onsets[k - 1]), quarter, 2 * 128.0) << k;
    sequencer::EndSong();
  }
}

TEST_F(SequencerTest, AVelocityZeroNoteOnReleasesItsVoice) {
  Instrument(0);
  // A note at once, its velocity-0 note-on 96 ticks (a quarter) later.
  Gather(Midi(0, 96, {Track({0x00, 0x90, 0x3C, 0x40, 0x60, 0x90, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00}, false)}));
  sequencer::BeginSong(kSongEnd);
  Slices(1);  // the first delta read, then the note
  EXPECT_EQ(synthesizer::VoiceAt(0).dur, 32767) << "held";
  EXPECT_EQ(synthesizer::VoiceAt(0).key, 0x3C);
  for (int i = 0; i < 40 && synthesizer::VoiceAt(0).dur > 0; ++i) Slices(1);
  EXPECT_LE(synthesizer::VoiceAt(0).dur, 0) << "released, then free";
}

TEST_F(SequencerTest, AboveFourVoicesAReleasedVoiceOfTheSameProgramAndKeyIsReused) {
  Instrument(3);
  Gather(Midi(0, 96, {Track({})}));  // a song is in force, with no notes
  for (uint32_t key : {60u, 62u, 64u, 65u, 67u}) synthesizer::MidiNoteOn(0, 3, key, 100);
  synthesizer::MidiNoteOn(1, 3, 72, 100);  // the sixth, then released
  synthesizer::MidiNoteOff(1, 72);
  ASSERT_EQ(synthesizer::VoiceAt(5).dur, 0);
  synthesizer::MidiNoteOn(1, 3, 72, 90);
  EXPECT_EQ(synthesizer::VoiceAt(5).dur, 32767) << "the released voice is struck again";
  EXPECT_EQ(synthesizer::VoiceAt(5).volume, 90);
  EXPECT_LT(synthesizer::VoiceAt(6).dur, 0) << "and no free voice is taken";
}

}  // namespace
