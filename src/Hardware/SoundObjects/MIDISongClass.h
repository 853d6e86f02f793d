// The MIDISong class over the MIDI song module: playing copies the song's
// fields and its instruments list into the one song record the module
// plays from, and makes the song current (iCurrentSong); the song's end
// gives its tempo back to the object and makes no song current.
#pragma once

#include <cstdint>

#include "Hardware/SoundObjects/MIDISong.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "MIDISong.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kMIDISongClass = MIDISong_;

namespace midi_song_fields {
inline constexpr uint32_t kInstruments = _MIDISong_instruments_fixedOffset_;
inline constexpr uint32_t kTempoFactor = _MIDISong_tempoFactor_fixedOffset_;
inline constexpr uint32_t kDuration = _MIDISong_duration_fixedOffset_;
inline constexpr uint32_t kSongTempo = _MIDISong_songTempo_fixedOffset_;
inline constexpr uint32_t kSongPitchShift = _MIDISong_songPitchShift_fixedOffset_;
inline constexpr uint32_t kMidiData = _MIDISong_midiData_fixedOffset_;
}  // namespace midi_song_fields

extern RAMReference iCurrentSong;
// The instruments of a song whose list is nil.
extern RAMReference iDefaultOrchestra;

bool MIDISong_PlaySound(RAMReference self);
uint32_t MIDISong_Tempo(RAMReference self);
void MIDISong_SetTempo(RAMReference self, uint32_t tempo);
void MIDISong_SetPlaybackPitch(RAMReference self, uint32_t pitch);
uint32_t MIDISong_PlaybackPercentage(RAMReference self);
bool MIDISong_IsThisPlaying(RAMReference self);
bool MIDISong_IsPlaying();

// What the module is told at the song's end (the readers' `ended`).
void MIDISongEnded(const midi_song::Song& song);

void InstallMIDISongClassRoutines();
