// The speaker: everything sampled that the user hears goes through its
// table of sixteen sounds in flight (InstrumentDoneParams) into the
// synthesizer, whose mix the sound DMA sends to the codec. A sound that
// arrives while the speaker is busy can wait in its queue; a completion
// reaches the speaker at interrupt level and is finished later, at actor
// level, as deferred work (no allocation, no actor switch before then).
//
// Sounds are named by their references; what the speaker needs to play
// one (its tracked data, whether it is compressed and through which
// transfer routine) it asks of the sound access the layer above installs.
#pragma once

#include <cstdint>

namespace speaker {

inline constexpr uint32_t kInstrumentEntries = 16;
// The sounds that can wait at once; one more is not queued.
inline constexpr uint32_t kQueueCapacity = 64;
// A note held until its NoteOff.
inline constexpr uint32_t kHeldNoteDuration = 32767;

struct InstrumentDoneParams {
  uint32_t sound = 0;
  uint32_t transformState = 0;
  uint8_t instrumentDonePending = 0;
};

// A sound opened for playing: its data's tracker, where its samples begin,
// and for a compressed sound the transfer routine's code word and its
// state; for a raw one its stored pitch and duration.
struct OpenedSound {
  uint32_t tracker = 0;
  uint32_t offset = 0;
  bool compressed = false;
  uint32_t sampleCount = 0;
  uint32_t transfer = 0;
  uint32_t transformState = 0;
  uint32_t sampleRate = 0;
  uint32_t baseMIDIPitch = 0;
  uint32_t duration = 0;
};

// What the speaker asks of the sound objects and of the system.
struct SoundAccess {
  // Begins the tracked read (and for a compressed sound its expanding
  // transformation); false when the sound cannot be played.
  bool (*open)(uint32_t sound, OpenedSound& opened) = nullptr;
  // Ends them again (state as open gave it).
  void (*close)(uint32_t sound, uint32_t transformState) = nullptr;
  bool (*exists)(uint32_t sound) = nullptr;
  // The system's master volume (0 to 100).
  uint32_t (*masterVolume)() = nullptr;
  void (*stopMicrophone)() = nullptr;
  // Asks for RunDeferredWork soon (callable at interrupt level); nil: the
  // deferred work waits until someone runs it.
  void (*schedule)() = nullptr;
};
void SetSoundAccess(const SoundAccess& access);

// ReinitializeClass: an empty queue, the synthesizer set up (8 notes, 4
// normal, 2 effects, slices of 256) and the volume from the master volume.
void ReinitializeClass();
// ResetClass: the output marked stopped, the deferred work run and every
// sound still in the table ended.
void ResetClass();

// The speaker's operations.
bool PlayInstrument(uint32_t sound);
bool PlayInstrumentNote(uint32_t sound, uint32_t pitch, uint32_t duration);
// sound 0 stands for "not a sound": the buffered sound and the instrument
// sample stop.
void EndInstrument(uint32_t sound);
// False when the sound was neither played nor queued.
bool PlayQueued(uint32_t sound);
uint32_t Idle();
bool Busy();
bool IsSoundActive(uint32_t sound);
uint32_t ActiveSoundCount();
uint32_t Volume();
void SetVolume(uint32_t volume);
uint32_t QueuedSoundCount();
void KillSounds();
bool SoundsActive();
bool InterruptSafeSoundsActive();

// The MIDI songs counted as playing (they take the master volume's MIDI
// scale and keep the speaker busy).
void SetSongCount(uint32_t count);
uint32_t SongCount();

// The completion the synthesizer calls (interrupt level), and the deferred
// work it leaves: InstrumentDone of each completed entry, then Idle.
void InstrumentCompletionProc(uint32_t entry);
void InstrumentDone(uint32_t entry, bool final);
// Runs the deferred work; answers how many items ran.
uint32_t RunDeferredWork();
// Asks for the deferred work to run soon (the access's schedule).
void ScheduleDeferredWork();
const InstrumentDoneParams& Entry(uint32_t index);

// The code word of InstrumentCompletionProc, and its installation in the
// native routine table with the sound DMA's, the MIDI songs' and the sound
// classes' routines.
uint32_t InstrumentCompletionCode();
void InstallSpeakerRoutines();

}  // namespace speaker
