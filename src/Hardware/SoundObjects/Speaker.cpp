/*
 * Plays sampled sounds by giving each a slot in a fixed table, opening it through the installed
 * access and handing it to the synthesizer with the slot's index. That index comes back in the
 * completion at interrupt level, where flags are set and a run is asked for; RunDeferredWork later
 * closes the sound, frees the slot and lets Idle start the next waiting one. The state is shared
 * in gSpeaker. SetSoundAccess must come before playing, since without an open hook no sound
 * starts.
 */
#include "Hardware/SoundObjects/Speaker.h"

#include "Hardware/SoundObjects/CorraSoundIn.h"

#include "Platform/Board/SystemGlobals.h"
#include "Hardware/SoundObjects/MIDISong.h"
#include "Hardware/SoundObjects/MIDISongClass.h"
#include "Hardware/SoundObjects/Sequencer.h"
#include "Hardware/SoundObjects/SoundClass.h"
#include "Hardware/SoundObjects/SoundDMA.h"
#include "Hardware/SoundObjects/SpeakerClasses.h"
#include "Hardware/SoundObjects/Synthesizer.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace speaker {

namespace {

constexpr CodeWord kInstrumentCompletion = SystemCode(39723);
constexpr uint32_t kDefaultMasterVolume = 100;

// The deferred work the completions leave: one slot per entry (an entry
// completes at most once before its InstrumentDone), and Idle. Fixed, so
// that the interrupt level only sets flags.
struct Deferred {
  bool done[kInstrumentEntries] = {};
  bool idle = false;
  bool scheduled = false;  // asked for once until it runs
};

// Sounds waiting for the speaker, oldest first.
struct SoundQueue {
  uint32_t sounds[kQueueCapacity] = {};
  uint32_t count = 0;
};

struct SpeakerState {
  InstrumentDoneParams entries[kInstrumentEntries];
  bool compressed[kInstrumentEntries] = {};
  Deferred deferred;
  uint32_t volume = kDefaultMasterVolume;
  uint32_t songCount = 0;
  SoundAccess access;
  SoundQueue queue;  // actor level only (PlayQueued, Idle)
};
TAVEL_SYSTEM_GLOBAL constinit SpeakerState gSpeaker;

uint32_t MasterVolume() {
  return gSpeaker.access.masterVolume != nullptr ? gSpeaker.access.masterVolume() : kDefaultMasterVolume;
}

// The entry holding the sound, or kInstrumentEntries.
uint32_t EntryOf(uint32_t sound) {
  for (uint32_t i = 0; i < kInstrumentEntries; ++i)
    if (gSpeaker.entries[i].sound == sound) return i;
  return kInstrumentEntries;
}

// A slot with no sound may still be reserved: its pending mark stays until the deferred
// InstrumentDone has run. Reusing it sooner would let that late call close the new sound.
uint32_t FreeEntry() {
  for (uint32_t i = 0; i < kInstrumentEntries; ++i) {
    const InstrumentDoneParams& e = gSpeaker.entries[i];
    if (e.sound == 0 && e.instrumentDonePending == 0) return i;
  }
  return kInstrumentEntries;
}

// Multiplies before dividing to keep precision: volume 50 gives 50 * 765 / 100 = 382 with no song
// and 50 * 255 / 100 = 127 while songs count as playing.
void ApplyMasterVolume() {
  synthesizer::SetSynthesizerMasterVolume(gSpeaker.volume * (gSpeaker.songCount > 0 ? 255 : 765) / 100);
}

void StopMusicSources() {
  synthesizer::StopBufferedSound();
  synthesizer::EndInstrumentSample();
}

}  // namespace

void SetSoundAccess(const SoundAccess& access) { gSpeaker.access = access; }

// Entries are emptied without closing their sounds. The song count is zeroed before SetVolume so
// that the scale without songs applies.
void ReinitializeClass() {
  gSpeaker.queue.count = 0;
  for (InstrumentDoneParams& e : gSpeaker.entries) e = {};
  gSpeaker.deferred = {};
  gSpeaker.songCount = 0;
  midi_song::ForgetCurrentSong();
  synthesizer::InitGeneralSound(0, 8, 4, 2, sound_dma::kSliceSamples);
  sound_dma::Reinitialize();
  SetVolume(MasterVolume());
}

// Two deferred runs are needed: the first finishes sounds that had already completed, the second
// those whose completion the loop itself brought about, such as a stopped buffered stream.
void ResetClass() {
  sound_dma::MarkOutputStopped();
  midi_song::StopMIDI();
  RunDeferredWork();
  for (uint32_t i = 0; i < kInstrumentEntries; ++i)
    if (gSpeaker.entries[i].sound != 0) EndInstrument(gSpeaker.entries[i].sound);
  RunDeferredWork();
}

bool PlayInstrument(uint32_t sound) { return PlayInstrumentNote(sound, 0, 0); }

// Pitch or duration 0 means the sound's own stored value; a compressed sound ignores both
// arguments. If the synthesizer refuses the voice, InstrumentDone closes the sound and frees the
// slot at once, and the answer is still true.
bool PlayInstrumentNote(uint32_t sound, uint32_t pitch, uint32_t duration) {
  if (gSpeaker.volume == 0 || sound == 0 || gSpeaker.access.open == nullptr) return false;
  if (gSpeaker.access.stopMicrophone != nullptr) gSpeaker.access.stopMicrophone();
  // A seventeenth sound in flight is not played: the table stays as it is.
  const uint32_t index = FreeEntry();
  if (index == kInstrumentEntries) return false;
  OpenedSound opened;
  if (!gSpeaker.access.open(sound, opened)) return false;
  InstrumentDoneParams& entry = gSpeaker.entries[index];
  // The slot is filled before the synthesizer starts, because the completion may come at interrupt
  // level and carries just the index.
  entry = {.sound = sound, .transformState = opened.transformState, .instrumentDonePending = 0};
  gSpeaker.compressed[index] = opened.compressed;
  if (opened.compressed) {
    synthesizer::PlayDoubleBufferedSound(opened.tracker, opened.offset, opened.sampleCount, opened.transfer,
                                         opened.transformState, opened.sampleRate, kInstrumentCompletion, index);
  } else {
    const uint32_t key = pitch != 0 ? pitch : opened.baseMIDIPitch;
    const uint32_t ms = duration != 0 ? duration : opened.duration;
    if (!synthesizer::BeginInstrumentSample(opened.tracker, key, 127, ms, kInstrumentCompletion, index, 0,
                                            opened.offset))
      InstrumentDone(index, true);
  }
  sound_dma::EnableSoundOutHardware();
  return true;
}

void InstrumentCompletionProc(uint32_t entry) {
  if (entry >= kInstrumentEntries) return;
  gSpeaker.entries[entry].instrumentDonePending = 1;
  gSpeaker.deferred.done[entry] = true;
  ScheduleDeferredWork();
}

void InstrumentDone(uint32_t index, bool final) {
  if (index >= kInstrumentEntries) return;
  InstrumentDoneParams& entry = gSpeaker.entries[index];
  if (entry.sound != 0 && (gSpeaker.access.exists == nullptr || gSpeaker.access.exists(entry.sound)) &&
      gSpeaker.access.close != nullptr)
    gSpeaker.access.close(entry.sound, entry.transformState);
  entry.sound = 0;
  entry.transformState = 0;
  // Example: entry 3 has completed, and EndInstrument comes before the deferred run. Its sound
  // becomes 0 but the mark stays 1, so FreeEntry passes it over; the deferred call, with final
  // true, finds nothing to close and clears the mark.
  if (final || entry.instrumentDonePending == 0) entry.instrumentDonePending = 0;
  gSpeaker.deferred.idle = true;
  ScheduleDeferredWork();
}

void ScheduleDeferredWork() {
  if (gSpeaker.access.schedule == nullptr || gSpeaker.deferred.scheduled) return;
  gSpeaker.deferred.scheduled = true;
  gSpeaker.access.schedule();
}

uint32_t RunDeferredWork() {
  // Cleared first, so that a completion arriving during the run asks for another run instead of
  // being left behind.
  gSpeaker.deferred.scheduled = false;
  uint32_t ran = midi_song::RunDeferredWork() ? 1 : 0;
  for (uint32_t i = 0; i < kInstrumentEntries; ++i)
    if (gSpeaker.deferred.done[i]) {
      gSpeaker.deferred.done[i] = false;
      InstrumentDone(i, true);
      ++ran;
    }
  // Comes after the loop because InstrumentDone sets this flag. Two completed entries and no song
  // work thus answer 3: two closings and one Idle.
  if (gSpeaker.deferred.idle) {
    gSpeaker.deferred.idle = false;
    Idle();
    ++ran;
  }
  return ran;
}

void EndInstrument(uint32_t sound) {
  if (sound == 0) return StopMusicSources();
  const uint32_t index = EntryOf(sound);
  if (index == kInstrumentEntries) {
    SoundQueue& q = gSpeaker.queue;
    // Compacts in place and keeps the order, dropping every copy: ending A in the queue A, B, A, C
    // leaves B, C and a count of 2.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < q.count; ++i)
      if (q.sounds[i] != sound) q.sounds[kept++] = q.sounds[i];
    q.count = kept;
    return;
  }
  // The buffered stream's stop calls its completion, which leaves the
  // entry's InstrumentDone as deferred work.
  if (gSpeaker.compressed[index]) return synthesizer::StopBufferedSound();
  synthesizer::EndVoicesOf(index);
  InstrumentDone(index, false);
}

bool PlayQueued(uint32_t sound) {
  if (!Busy()) return PlayInstrument(sound);
  SoundQueue& q = gSpeaker.queue;
  if (q.count == kQueueCapacity) return false;
  q.sounds[q.count++] = sound;
  return true;
}

// Starts at most one sound per call and takes it off the queue before playing, so one that cannot
// be played is dropped, not tried again.
uint32_t Idle() {
  SoundQueue& q = gSpeaker.queue;
  if (q.count != 0 && !Busy()) {
    const uint32_t next = q.sounds[0];
    for (uint32_t i = 1; i < q.count; ++i) q.sounds[i - 1] = q.sounds[i];
    --q.count;
    PlayInstrument(next);
  }
  return 0;
}

bool Busy() {
  for (const InstrumentDoneParams& e : gSpeaker.entries)
    if (e.sound != 0) return true;
  return gSpeaker.songCount > 0 || !synthesizer::IsSoundDone(0) || !sequencer::IsSongDone();
}

bool IsSoundActive(uint32_t sound) { return sound != 0 && EntryOf(sound) != kInstrumentEntries; }

uint32_t ActiveSoundCount() {
  uint32_t count = 0;
  for (const InstrumentDoneParams& e : gSpeaker.entries) count += e.sound != 0;
  return count;
}

uint32_t Volume() { return gSpeaker.volume; }

void SetVolume(uint32_t volume) {
  gSpeaker.volume = volume > 100 ? 100 : volume;
  ApplyMasterVolume();
}

uint32_t QueuedSoundCount() { return gSpeaker.queue.count; }

// ResetClass just marks the output stopped, so the codec is told by the last call, which runs even
// when nothing was busy.
void KillSounds() {
  if (gSpeaker.access.stopMicrophone != nullptr) gSpeaker.access.stopMicrophone();
  midi_song::StopMIDI();
  // Nothing waiting may start once the deferred work runs Idle.
  gSpeaker.queue.count = 0;
  if (Busy()) {
    StopMusicSources();
    sequencer::EndSong();
    synthesizer::EndAllSound();
    ResetClass();
  }
  sound_dma::StopSoundOut();
}

bool SoundsActive() { return Busy(); }

bool InterruptSafeSoundsActive() { return sound_dma::SoundOutDMARunning() || sound_dma::SoundInDMARunning(); }

// Rescales at once: at volume 100 the first song takes the synthesizer's level from 765 to 255,
// and a count of 0 brings it back.
void SetSongCount(uint32_t count) {
  gSpeaker.songCount = count;
  ApplyMasterVolume();
}
uint32_t SongCount() { return gSpeaker.songCount; }

// The index wraps, so 16 reads entry 0 and no index leaves the table.
const InstrumentDoneParams& Entry(uint32_t index) { return gSpeaker.entries[index % kInstrumentEntries]; }

uint32_t InstrumentCompletionCode() { return kInstrumentCompletion; }

void InstallSpeakerRoutines() {
  NativeCodeTable::RegisterSystemRoutine(kInstrumentCompletion,
                                         [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
                                           InstrumentCompletionProc(uint32_t(a.words[0]));
                                           return 0;
                                         });
  sound_dma::InstallSoundDMARoutines();
  midi_song::InstallMIDISongRoutines();
  // The classes over these modules.
  InstallSoundClassRoutines();
  InstallSpeakerClassRoutines();
  InstallMIDISongClassRoutines();
  InstallSoundInputRoutines();
}

}  // namespace speaker
