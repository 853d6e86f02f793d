/*
 * Starts, steers and ends a single song, with the state of play in gPlaying. PlaySound opens the
 * tracked reads, fills the instrument table and starts the sequencer; a failure on the way undoes
 * what was opened. The end takes two steps: SongDoneCallback sets a flag and schedules work, then
 * RunDeferredWork releases everything and reports through the `ended` hook. StopMIDI runs both
 * steps itself. The caller's Song is kept by pointer, so it must outlive the playing.
 */
#include "Hardware/SoundObjects/MIDISong.h"

#include "Hardware/SoundObjects/Sequencer.h"
#include "Hardware/SoundObjects/SoundDMA.h"
#include "Hardware/SoundObjects/Speaker.h"
#include "Hardware/SoundObjects/Synthesizer.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace midi_song {

namespace {

constexpr CodeWord kSongDone = SystemCode(39724);

struct Playing {
  Song* song = nullptr;  // the current song
  Address table;
  uint32_t midiReader = 0;
  uint32_t openedInstruments[kMaxInstruments] = {};  // those whose reads are open
  uint32_t openedCount = 0;
  // On the 16.16 scale of Song::tempoFactor, where 0x10000 is 1.0; Song::songTempo is a different
  // quantity, the slice length.
  uint32_t songTempo = kOwnTempo;           // the tempo in force while it plays
  bool donePending = false;
};
TAVEL_SYSTEM_GLOBAL constinit Playing gPlaying;
TAVEL_SYSTEM_GLOBAL constinit Readers gReaders;

uint32_t Open(uint32_t object) { return gReaders.open != nullptr && object != 0 ? gReaders.open(object) : 0; }
void End(uint32_t object) {
  if (gReaders.end != nullptr) gReaders.end(object);
}
void EndInstruments() {
  for (uint32_t i = 0; i < gPlaying.openedCount; ++i) End(gPlaying.openedInstruments[i]);
  gPlaying.openedCount = 0;
}
// Finds the MIDI object through gPlaying.song, so callers clear that pointer after this call;
// cleared earlier, End would be given 0 instead of the file's object. It copes with a
// half-finished start: a zero midiReader is skipped and openedCount covers the instruments
// reached.
void Release() {
  DestroyLockedBuffer(gPlaying.table);
  gPlaying.table = Address();
  if (gPlaying.midiReader != 0) End(gPlaying.song != nullptr ? gPlaying.song->midiData : 0);
  gPlaying.midiReader = 0;
  EndInstruments();
}

// Opens every instrument and fills the table for the programs listed (the
// count first): false when an instrument cannot be read or a program has
// no instrument (program 0 among them).
bool GetInstrumentPointers(const std::vector<uint16_t>& programs, const Song& song) {
  uint32_t readers[kMaxInstruments] = {};
  const uint32_t instruments = std::min(song.instrumentCount, kMaxInstruments);
  for (uint32_t i = 0; i < instruments; ++i) {
    readers[i] = Open(song.instruments[i]);
    if (readers[i] == 0) return false;
    // Noted as soon as it opens: if the third instrument fails, Release still ends the first two.
    gPlaying.openedInstruments[gPlaying.openedCount++] = song.instruments[i];
  }
  const uint32_t count = programs.empty() ? 0 : programs[0];
  for (uint32_t i = 1; i <= count && i < programs.size(); ++i) {
    const uint32_t program = programs[i];
    if (program == 0 || program > instruments) return false;
    // Program 3 takes readers[2] and lands at byte 12 of the table; slot 0 stays zero. The highest
    // program, 31, lands at byte 124 of the 1024.
    Board::Store32(gPlaying.table + 4 * program, readers[program - 1]);
  }
  return true;
}

}  // namespace

void SetReaders(const Readers& readers) { gReaders = readers; }

void ForgetCurrentSong() { gPlaying = Playing(); }

bool PlaySound(Song& song) {
  if (speaker::Volume() == 0 || speaker::SongCount() > 0) return false;
  if (gReaders.recording != nullptr && gReaders.recording()) return false;
  // A list past its limit has programs no table slot may name wrongly:
  // refused before anything is opened.
  if (song.instrumentCount > kMaxInstruments) return false;
  gPlaying.table = NewLockedBuffer(kInstrumentTableBytes);
  for (uint32_t at = 0; at < kInstrumentTableBytes; at += 4) Board::Store32(gPlaying.table + at, 0);
  gPlaying.song = &song;
  gPlaying.midiReader = Open(song.midiData);
  speaker::SetSongCount(speaker::SongCount() + 1);
  gPlaying.songTempo = song.tempoFactor;
  bool ok = gPlaying.midiReader != 0;
  if (ok) {
    const uint32_t size = gReaders.size != nullptr ? gReaders.size(song.midiData) : 0;
    ok = GetInstrumentPointers(
        sequencer::GatherInstruments(song.duration, song.songTempo & 0xFFFF, gPlaying.midiReader, size), song);
  }
  if (!ok) {
    speaker::SetSongCount(speaker::SongCount() > 0 ? speaker::SongCount() - 1 : 0);
    Release();
    gPlaying.song = nullptr;
    return false;
  }
  sequencer::SetInstrumentData(gPlaying.table);
  sequencer::SetMasterSongTempo(gPlaying.songTempo);
  // Cleared before BeginSong, since the end can arrive at interrupt level once the song runs, and
  // a later clear would lose it.
  gPlaying.donePending = false;
  sequencer::BeginSong(kSongDone);
  sound_dma::EnableSoundOutHardware();
  return true;
}

void Stop() { StopMIDI(); }

// An end already signalled is not signalled twice. The song is finished here without waiting for
// the scheduled work, which then finds donePending clear and does nothing.
void StopMIDI() {
  if (gPlaying.song == nullptr) return;
  sequencer::EndSong();
  if (!gPlaying.donePending) SongDoneCallback();
  RunDeferredWork();
}

void Pause() { synthesizer::PauseGeneralSound(); }
void Resume() { synthesizer::ResumeGeneralSound(); }

uint32_t Tempo(const Song& song) { return speaker::SongCount() > 0 ? gPlaying.songTempo : song.tempoFactor; }

void SetTempo(Song& song, uint32_t tempo) {
  if (speaker::SongCount() == 0) {
    song.tempoFactor = tempo;
    return;
  }
  gPlaying.songTempo = tempo;
  sequencer::SetMasterSongTempo(tempo);
}

uint16_t PlaybackPitch(const Song& song) { return song.songPitchShift; }
void SetPlaybackPitch(Song& song, uint16_t pitch) {
  if (speaker::SongCount() == 0) song.songPitchShift = pitch;
}

uint32_t PlaybackPosition() { return sequencer::SongMicroseconds(); }

uint32_t PlaybackPercentage(const Song& song) {
  if (song.duration == 0) return 0;
  // Wide: a song past 43 seconds would wrap the product in 32 bits.
  return uint32_t(uint64_t(sequencer::SongMicroseconds()) * 100 / song.duration);
}

bool IsThisPlaying(const Song& song) { return gPlaying.song == &song; }
bool IsPlaying() { return gPlaying.song != nullptr; }
const Song* CurrentSong() { return gPlaying.song; }

void SongDoneCallback() {
  gPlaying.donePending = true;
  speaker::ScheduleDeferredWork();
}

bool RunDeferredWork() {
  if (!gPlaying.donePending || gPlaying.song == nullptr) return false;
  gPlaying.donePending = false;
  Song& song = *gPlaying.song;
  // The sequencer lets go of the table before Release frees it; the other way round it would hold
  // the address of freed memory.
  sequencer::SetInstrumentData(Address());
  Release();
  // A tempo changed while playing stays with the song.
  if (gPlaying.songTempo != song.tempoFactor) song.tempoFactor = gPlaying.songTempo;
  gPlaying.song = nullptr;
  speaker::SetSongCount(speaker::SongCount() > 0 ? speaker::SongCount() - 1 : 0);
  // Called last, when IsPlaying already answers false and the song count is lowered, so the hook
  // sees the player idle.
  if (gReaders.ended != nullptr) gReaders.ended(song);
  return true;
}

uint32_t SongDoneCode() { return kSongDone; }

void InstallMIDISongRoutines() {
  NativeCodeTable::RegisterSystemRoutine(kSongDone, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    SongDoneCallback();
    return 0;
  });
}

}  // namespace midi_song
