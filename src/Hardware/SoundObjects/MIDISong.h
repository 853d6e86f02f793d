// MIDI songs: a Standard MIDI File and the sampled sounds that serve as its
// instruments (program n plays the n-th sound of the list, from 1). One
// song plays at a time, the current song. Playing hands the MIDI data and
// the instrument table (256 words, one open reader per program) to the
// sequencer; the song's end reaches it at interrupt level and is finished
// as deferred work, which frees the table and ends every read it opened.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace midi_song {

inline constexpr uint32_t kInstrumentTableBytes = 1024;
inline constexpr uint32_t kMaxInstruments = 31;
inline constexpr uint32_t kOwnTempo = 0x10000;

// The song's fields that playing reads and writes. `instruments` holds the
// instrument sounds (references), `instrumentCount` of them; of a list past
// the limit (which playing refuses) only the count is kept. `midiData`
// names the object whose bytes are the file.
struct Song {
  uint32_t instruments[kMaxInstruments] = {};
  uint32_t instrumentCount = 0;
  void SetInstruments(std::span<const uint32_t> list) {
    instrumentCount = uint32_t(list.size());
    std::fill(std::begin(instruments), std::end(instruments), 0u);
    std::copy_n(list.begin(), std::min<size_t>(list.size(), kMaxInstruments), instruments);
  }
  uint32_t tempoFactor = kOwnTempo;  // 16.16
  uint32_t duration = 0;             // microseconds
  uint32_t songTempo = 0;            // low 16 bits: microseconds a slice (0: 11531)
  uint16_t songPitchShift = 0;
  uint32_t midiData = 0;
};

// The tracked reads a song opens: a reader is a tracker's address, 0 when
// the object cannot be read (not an object).
struct Readers {
  uint32_t (*open)(uint32_t object) = nullptr;
  void (*end)(uint32_t object) = nullptr;
  uint32_t (*size)(uint32_t object) = nullptr;
  bool (*recording)() = nullptr;
  // Told, at actor level, when the current song has ended (after its
  // tempo went back to it).
  void (*ended)(const Song& song) = nullptr;
};
void SetReaders(const Readers& readers);
// No current song (the speaker's class reinitialisation): what a song had
// opened went with the memory it lay in.
void ForgetCurrentSong();

bool PlaySound(Song& song);
void Stop();
void StopMIDI();
void Pause();
void Resume();
uint32_t Tempo(const Song& song);
void SetTempo(Song& song, uint32_t tempo);
uint16_t PlaybackPitch(const Song& song);
void SetPlaybackPitch(Song& song, uint16_t pitch);
uint32_t PlaybackPosition();
uint32_t PlaybackPercentage(const Song& song);
bool IsThisPlaying(const Song& song);
bool IsPlaying();
const Song* CurrentSong();

// The end's two halves: the callback (interrupt level) only marks the
// song done; the deferred work finishes it. Answers whether it ran.
void SongDoneCallback();
bool RunDeferredWork();
uint32_t SongDoneCode();
void InstallMIDISongRoutines();

}  // namespace midi_song
