// The synthesizer: everything the speaker plays becomes 16-bit samples
// here, slice by slice, as the sound output DMA asks for them. Voices
// 0..MaxNotes-1 play MIDI notes, the next MaxEffects play sampled sounds
// (BeginInstrumentSample); each steps through its 8-bit samples in 18.14
// fixed point with linear interpolation, loops while held, and ends at its
// sample's end or after its slices, calling its completion routine (a
// native routine's code word) with its argument. One buffered stream of
// compressed samples is expanded through its transformation's transfer
// routine 256 samples at a time and mixed in at its own rate. The mix goes
// through the scale-back table, which scales it by the master volume and
// clips it.
//
// Everything here runs at interrupt level (the sound refill) or holds it
// off: no allocation after set-up, no actor switch. Sample bytes are read
// through the objects' trackers (so that a sound can move while it plays),
// a 128-byte window at a time.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

namespace synthesizer {

inline constexpr uint32_t kVoiceCount = 16;
inline constexpr uint32_t kInstrumentHeaderBytes = 48;
inline constexpr uint32_t kSliceMicroseconds = 11610;

// The stored-sound header, big-endian, at the start of every sampled sound
// used as an instrument or effect.
struct InstrumentHeader {
  static constexpr uint8_t kPlayAtSampledFreq = 0x10;
  static constexpr uint8_t kDoKeymapSplit = 0x08;
  uint8_t flags = 0;
  uint16_t formatType = 0;
  uint32_t waveSize = 0;
  uint32_t startLoop = 0;
  uint32_t endLoop = 0;
  uint32_t duration = 0;
  uint16_t baseMidiPitch = 0;
  uint16_t noteDecayPref = 0;
  uint32_t sampledRate = 0;  // 16.16 Hz

  static InstrumentHeader Parse(const uint8_t (&bytes)[kInstrumentHeaderBytes]);
  // A loop is played only when it lies inside the sample and is not empty:
  // an empty or reversed one would never let the position pass its end.
  bool HasLoop() const { return endLoop != 0 && startLoop < endLoop && endLoop <= waveSize; }
};

// A voice (NoteRecord). `instrument` is the tracker of the object holding
// the samples; offsets are in that object's data.
struct Voice {
  uint32_t instrument = 0;
  uint32_t startOffset = 0, endOffset = 0, loopStartOffset = 0, loopEndOffset = 0;
  int32_t pitch = 0;  // 18.14 source samples per output sample
  int32_t wave = 0;   // 18.14 position from startOffset
  int16_t dur = -1;   // -1 free, 0 released, else slices left
  int16_t nextSize = 0;
  int16_t channel = 0, key = 0, program = 0, decay = 0, volume = 0;
  uint32_t endCallback = 0, endCallbackParams = 0;
};

// InitGeneralSound: 0 on success, 2 when the scale-back table cannot be
// allocated (the synthesizer then stays paused).
uint32_t InitGeneralSound(uint32_t mode, uint32_t maxNotes, uint32_t maxNormNotes, uint32_t maxEffects,
                          uint32_t slice);
void FinishGeneralSound();
void SetSynthesizerMasterVolume(uint32_t volume);
uint32_t MasterVolume();

// Renders 256 samples at `out` (simulated memory, 16-bit big-endian).
void ProcessMusic(Address out);

bool BeginInstrumentSample(uint32_t tracker, uint32_t key, uint32_t volume, uint32_t ms, uint32_t completion,
                           uint32_t argument, uint32_t headerOffset, uint32_t sampleOffset);
void EndInstrumentSample();
bool IsSoundDone(int32_t voice);
void EndAllSound();
void PauseGeneralSound();
void ResumeGeneralSound();
// Ends every voice whose completion argument is `argument` (its duration
// set to -1, no completion call); answers how many.
uint32_t EndVoicesOf(uint32_t argument);

// The buffered stream: `transfer` is the transfer routine's code word,
// `rate` 16.16 Hz.
void PlayDoubleBufferedSound(uint32_t tracker, uint32_t offset, uint32_t sampleCount, uint32_t transfer,
                             uint32_t state, uint32_t rate, uint32_t completion, uint32_t argument);
void StopBufferedSound();
bool BufferedSoundPlaying();

// What the sound DMA gives the synthesizer: the request that stops the
// output once 64 slices have been silent.
using OutputIdleRoutine = void (*)();
void SetOutputIdleRoutine(OutputIdleRoutine routine);

// The sequencer's notes: a note-on takes a MIDI voice for the program's
// instrument (stealing a released one above MaxNormNotes voices in use), a
// note-off releases the channel's voices of that key.
void MidiNoteOn(uint32_t channel, uint32_t program, uint32_t key, uint32_t velocity);
void MidiNoteOff(uint32_t channel, uint32_t key);
void FreeMidiVoices();
bool Paused();
// The sequencer's own 128-byte window of simulated memory.
Address ScratchWindow();

// The pitch table's entry (16.16 steps of a 22 kHz sample, times 4).
uint32_t PitchTableEntry(uint32_t key);
const Voice& VoiceAt(uint32_t index);
uint32_t MaxNotes();
// The scale-back table's entry for a mix value.
int16_t ScaleBack(uint32_t mix);

}  // namespace synthesizer
