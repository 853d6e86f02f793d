/*
 * Steps up to 24 tracks of a MIDI song through time and turns their events into synthesizer notes.
 * GatherInstruments comes first: it stores the song's tracker, size and timing in gSong and runs
 * the song once in analysis to collect its programs. BeginSong then replays from those stored
 * values, so it plays whatever song was gathered last. In both passes MusicIRQ does the stepping:
 * it lowers each running track's countdown and lets ReadEvent consume events through a TrackReader
 * until the countdown is no longer negative. The end callback fires from MusicIRQ when no track is
 * left, or from StopMusic.
 */
#include "Hardware/SoundObjects/Sequencer.h"

#include <algorithm>

#include "Hardware/SoundObjects/LocalTrackedObjectCache.h"
#include "Hardware/SoundObjects/Synthesizer.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace sequencer {

namespace {

constexpr uint16_t kOff = 0, kFirst = 'F', kRunning = 'R';
constexpr uint32_t kAnalysisDivision = 0x7FFF;
constexpr uint32_t kDefaultDivision = 752;
// A bound on the analysis pass's steps: a song's bytes end it long before.
constexpr uint32_t kMostAnalysisSteps = 1u << 24;

// start, position and end are offsets into the song's data; length is what the chunk declares and
// may reach past end. ticks counts down to the next event in 1/64 of a MIDI tick.
struct Track {
  uint32_t length = 0, start = 0, position = 0, end = 0;
  uint16_t on = kOff;
  int32_t ticks = 0;
  uint8_t runningStatus = 0;
};

struct SongVars {
  bool analyzing = false, loaded = false, someTrackAlive = false;
  uint32_t midi = 0, size = 0;  // the data's tracker and length
  uint32_t songDuration = 0, songMicroseconds = 0;
  uint32_t endCallback = 0;
  uint32_t songMicroJif = 0, microJif = 0;
  uint32_t unscaledTempo = kDefaultTempo, tempo = 0;  // µs per quarter; slices per quarter
  uint32_t division = 0, unscaledDivision = 60;
  uint32_t masterTempo = 0x10000;
  uint32_t instrumentData = 0;
  uint16_t channelInst[16] = {};
  uint8_t used[256] = {};
  Track tracks[kTrackCount] = {};
};

TAVEL_SYSTEM_GLOBAL constinit SongVars gSong;

// The countdown per slice in 1/64 ticks. With 60 ticks per quarter and 8 slices per quarter it is
// 3840 / 8 = 480, or 7.5 ticks a slice. A tempo of 0 keeps the division already in force instead
// of dividing by zero.
uint32_t ScaledDivision() {
  if (gSong.analyzing) return kAnalysisDivision;
  if (gSong.tempo == 0) return gSong.division;
  return (gSong.unscaledDivision << 6) / gSong.tempo;
}

void CalcMasterTempo() {
  if (gSong.songMicroJif == 0) return;
  // Both shifts by 8 together undo the 16.16 scale: 0x10000 leaves 11531 as it is, 0x20000 gives
  // 23062, so fewer slices make a quarter and the song runs faster. The result is held to 1..65535
  // because it is a divisor next.
  gSong.microJif = std::min<uint32_t>(uint32_t((uint64_t(gSong.masterTempo >> 8) * gSong.songMicroJif) >> 8), 65535);
  if (gSong.microJif == 0) gSong.microJif = 1;
  gSong.tempo = gSong.unscaledTempo / gSong.microJif;
  gSong.division = ScaledDivision();
}

// A track's bytes, each read bounded by the track's end.
class TrackReader {
 public:
  explicit TrackReader(Track& t) : t_(t), bytes_(gSong.midi, t.end, synthesizer::ScratchWindow(), 0) {}
  bool AtEnd() const { return t_.position >= t_.end; }
  // False when the track has no byte left (it is then off).
  bool Byte(uint8_t& b) {
    if (AtEnd()) return End();
    b = bytes_.GetByteAt(t_.position++);
    return true;
  }
  bool Skip(uint32_t n) {
    if (t_.end - t_.position < n) return End();
    t_.position += n;
    return true;
  }
  // A variable-length quantity of at most four bytes.
  bool Quantity(uint32_t& value) {
    // Seven bits a byte, high bits first: 0x81 0x00 gives 1 << 7 | 0 = 128.
    value = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b;
      if (!Byte(b)) return false;
      value = value << 7 | (b & 0x7F);
      if ((b & 0x80) == 0) return true;
    }
    return End();
  }
  bool End() {
    t_.on = kOff;
    return false;
  }

 private:
  Track& t_;
  LocalTrackedObjectCache bytes_;
};

// One event of the track; false when the track ended.
bool ReadEvent(Track& t, TrackReader& r) {
  uint8_t status;
  if (!r.Byte(status)) return false;
  uint8_t first = 0;
  bool haveFirst = false;
  // A data byte here belongs to the previous status. After 0x90, the bytes 64 100 make another
  // note on: 64 is kept in first, and data() hands it out before reading 100.
  if (status < 0x80) {
    if (t.runningStatus == 0) return true;  // no status yet: the byte is skipped
    first = status;
    haveFirst = true;
    status = t.runningStatus;
  } else {
    t.runningStatus = status;
  }
  auto data = [&](uint8_t& b) {
    if (haveFirst) {
      haveFirst = false;
      b = first;
      return true;
    }
    return r.Byte(b);
  };
  const uint8_t channel = status & 0x0F;
  uint8_t a = 0, b = 0;
  switch (status & 0xF0) {
    case 0x80:
      if (!data(a) || !data(b)) return false;
      synthesizer::MidiNoteOff(channel, a);
      return true;
    case 0x90:
      if (!data(a) || !data(b)) return false;
      if (b == 0)
        synthesizer::MidiNoteOff(channel, a);
      else
        synthesizer::MidiNoteOn(channel, gSong.channelInst[channel], a, b);
      return true;
    case 0xC0:
      if (!data(a)) return false;
      gSong.channelInst[channel] = a;
      return true;
    case 0xA0:
    case 0xB0:
    case 0xE0:
      return data(a) && data(b);
    case 0xD0:
      return data(a);
    default:
      break;
  }
  if (status != 0xFF) return true;  // the other system statuses carry no data bytes
  uint8_t type;
  uint32_t length;
  if (!r.Byte(type) || !r.Quantity(length)) return false;
  if (type == 0x51 && length >= 3) {
    uint8_t t0, t1, t2;
    if (!r.Byte(t0) || !r.Byte(t1) || !r.Byte(t2)) return false;
    // Three bytes, high first: 07 A1 20 is 500000 µs a quarter, which at 11531 µs a slice gives a
    // tempo of 43.
    gSong.unscaledTempo = uint32_t(t0) << 16 | uint32_t(t1) << 8 | t2;
    gSong.tempo = gSong.microJif == 0 ? 0 : gSong.unscaledTempo / gSong.microJif;
    gSong.division = ScaledDivision();
    length -= 3;
  }
  if (!r.Skip(length)) return false;
  if (type == 0x2F) return r.End();
  return true;
}

uint32_t Read32(LocalTrackedObjectCache& bytes, uint32_t at) {
  uint32_t v = 0;
  for (uint32_t i = 0; i < 4; ++i) v = v << 8 | bytes.GetByteAt(at + i);
  return v;
}

bool TagAt(LocalTrackedObjectCache& bytes, uint32_t at, const char* tag) {
  if (gSong.size < 4 || at > gSong.size - 4) return false;
  for (uint32_t i = 0; i < 4; ++i)
    if (bytes.GetByteAt(at + i) != uint8_t(tag[i])) return false;
  return true;
}

// PlayMusic: the header and the tracks; the song has none when the header
// is not there.
void PlayMusic() {
  for (uint16_t c = 0; c < 16; ++c) gSong.channelInst[c] = c;
  for (Track& t : gSong.tracks) t = Track{};
  gSong.someTrackAlive = false;
  LocalTrackedObjectCache bytes(gSong.midi, gSong.size, synthesizer::ScratchWindow(), 0);
  if (!TagAt(bytes, 0, "MThd") || gSong.size < 14 || Read32(bytes, 4) != 6) return;
  gSong.unscaledDivision = uint32_t(bytes.GetByteAt(12)) << 8 | bytes.GetByteAt(13);
  gSong.division = ScaledDivision();
  uint32_t at = 14;
  // TagAt must come before size - at: it proves that at lies within the data, so the subtraction
  // cannot wrap.
  for (uint32_t n = 0; n < kTrackCount && TagAt(bytes, at, "MTrk") && gSong.size - at >= 8; ++n) {
    Track& t = gSong.tracks[n];
    t.length = Read32(bytes, at + 4);
    t.start = t.position = at + 8;
    t.end = t.start + std::min(t.length, gSong.size - t.start);
    t.on = kFirst;
    if (t.end - t.start < t.length) break;  // cut short: no chunk after it
    at = t.end;
  }
  gSong.someTrackAlive = true;
}

void CallEndCallback() {
  const uint32_t code = gSong.endCallback;
  // Cleared before the call, so a callback that starts or stops a song does not run again.
  gSong.endCallback = 0;
  if (code != 0) NativeCodeTable::Call(CodeWord(code), 0, Arguments(0u), 0);
}

}  // namespace

void MusicIRQ() {
  if (!gSong.loaded) return;
  // Counts tracks that are on as the step begins, so the song's end is noticed one step after its
  // last track stops.
  gSong.someTrackAlive = false;
  if (gSong.division == 0) gSong.division = gSong.analyzing ? kAnalysisDivision : kDefaultDivision;
  for (Track& t : gSong.tracks) {
    if (t.on == kOff) continue;
    gSong.someTrackAlive = true;
    TrackReader r(t);
    if (t.on == kFirst) {
      t.on = kRunning;
      uint32_t delta;
      if (!r.Quantity(delta)) continue;
      // The countdown must go below 0 before an event plays, so with a delta of 0 the track's
      // first events wait for the next step.
      t.ticks = int32_t(delta << 6);
    } else {
      t.ticks -= int32_t(gSong.division);
    }
    while (t.on != kOff && t.ticks < 0) {
      if (t.position - t.start > t.length || !ReadEvent(t, r) || t.on == kOff) break;
      uint32_t delta;
      if (!r.Quantity(delta)) break;
      // The cap keeps the shifted value within int32_t: 0x1FFFFFF << 6 is 0x7FFFFFC0. From -480, a
      // delta of 10 adds 640 and leaves 160, which ends the loop.
      t.ticks += int32_t(std::min<uint32_t>(delta, 0x1FFFFFF) << 6);
    }
  }
  if (!gSong.someTrackAlive && !gSong.analyzing) {
    // The time is set before the callback, which may begin another song and reset it to 0.
    gSong.songMicroseconds = gSong.songDuration;
    CallEndCallback();
  }
}

std::vector<uint16_t> GatherInstruments(uint32_t duration, uint32_t timeBase, uint32_t tracker, uint32_t size) {
  gSong.songDuration = duration;
  gSong.songMicroJif = timeBase == 0 ? kDefaultMicroJif : timeBase;
  gSong.midi = tracker;
  gSong.size = size;
  // Needed for microJif; the tempo it works out rests on the earlier unscaledTempo and is replaced
  // below.
  CalcMasterTempo();
  gSong.unscaledTempo = kDefaultTempo;
  gSong.unscaledDivision = 60;
  gSong.tempo = kDefaultTempo / std::max(gSong.microJif, 1u);
  std::fill(std::begin(gSong.used), std::end(gSong.used), uint8_t(0));
  PlayMusic();
  gSong.analyzing = true;
  gSong.loaded = true;
  for (uint32_t step = 0; step < kMostAnalysisSteps; ++step) {
    MusicIRQ();
    if (!gSong.someTrackAlive) break;
  }
  gSong.analyzing = false;
  gSong.loaded = false;
  gSong.division = ScaledDivision();
  std::vector<uint16_t> list{0};
  for (uint16_t p = 0; p < 256; ++p)
    if (gSong.used[p]) list.push_back(p);
  // Programs 0 and 40 give {2, 0, 40}.
  list[0] = uint16_t(list.size() - 1);
  return list;
}

void SetInstrumentData(Address table) { gSong.instrumentData = table.Value(); }
Address InstrumentData() { return Address(gSong.instrumentData); }

void StopMusic() {
  for (Track& t : gSong.tracks) t.on = kOff;
  gSong.loaded = false;
  synthesizer::FreeMidiVoices();
  if (!gSong.analyzing) CallEndCallback();
}

void BeginSong(uint32_t endCallback) {
  // Stopping first runs the earlier song's callback before the new one takes its place.
  StopMusic();
  gSong.endCallback = endCallback;
  PlayMusic();
  gSong.loaded = true;
  gSong.songMicroseconds = 0;
}

void EndSong() { StopMusic(); }

bool IsSongDone() {
  for (const Track& t : gSong.tracks)
    if (t.on != kOff) return false;
  return true;
}

uint32_t SongMicroseconds() { return gSong.songMicroseconds; }

void SetMasterSongTempo(uint32_t tempo) {
  gSong.masterTempo = tempo;
  CalcMasterTempo();
}

bool SongLoaded() { return gSong.loaded; }
bool Analyzing() { return gSong.analyzing; }
bool SomeTrackIsOn() { return !IsSongDone(); }
void MarkProgramUsed(uint32_t program) { gSong.used[program & 255] = 1; }
void AddSliceTime() { gSong.songMicroseconds += synthesizer::kSliceMicroseconds; }

uint32_t MicroJif() { return gSong.microJif; }
uint32_t MIDIDivision() { return gSong.division; }
uint32_t UnscaledMIDITempo() { return gSong.unscaledTempo; }

}  // namespace sequencer
