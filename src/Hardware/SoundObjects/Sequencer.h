// The sequencer: a Standard MIDI File read from its object's bytes through
// the tracker, track by track, one step a synthesizer slice. Delta times
// and lengths are variable-length quantities; a data byte in status
// position takes the track's running status. Every read is bounded by the
// song's data: a track that runs out of bytes ends there, a quantity
// longer than four bytes ends its track, and a data byte in status
// position before any status is skipped. Tempo is microseconds per
// quarter note over microseconds per slice (MicroJif), which the master
// tempo (16.16) scales.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Board/Address.h"

namespace sequencer {

inline constexpr uint32_t kTrackCount = 24;
inline constexpr uint32_t kDefaultMicroJif = 11531;
inline constexpr uint32_t kDefaultTempo = 100000;  // µs per quarter note

// The analysis pass: the programs the song plays, ascending, their count
// in element 0. `size` is the MIDI data's length in bytes; `timeBase` is
// microseconds per slice (0: 11531).
std::vector<uint16_t> GatherInstruments(uint32_t duration, uint32_t timeBase, uint32_t tracker, uint32_t size);
// The song's instrument table: 256 words (trackers of the instruments'
// sounds, 0 for none) at `table`.
void SetInstrumentData(Address table);
Address InstrumentData();
// The song from its beginning; `endCallback` (a code word, with argument
// 0) runs once when it ends or is stopped.
void BeginSong(uint32_t endCallback);
void EndSong();
void StopMusic();
bool IsSongDone();
uint32_t SongMicroseconds();
void SetMasterSongTempo(uint32_t tempo);

// What the synthesizer asks each slice (MusicIRQ) and of the song.
void MusicIRQ();
void AddSliceTime();
bool SongLoaded();
bool Analyzing();
bool SomeTrackIsOn();
void MarkProgramUsed(uint32_t program);

// For the tests and the speaker: the tempo in force.
uint32_t MicroJif();
uint32_t MIDIDivision();
uint32_t UnscaledMIDITempo();

}  // namespace sequencer
