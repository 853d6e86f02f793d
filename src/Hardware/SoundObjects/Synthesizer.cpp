/*
 * Mixes up to 16 voices of 8-bit samples and one decoded stream into 16-bit output, slice by
 * slice. ProcessMusic drives it: ServeInstruments sums the voices into songBuffer, the sequencer
 * may then start or release notes, and the sums go through the scale-back table before the stream
 * is added. The state is shared in gMusic, where a voice's dur hands it between the code that
 * starts sounds and the renderer, which skips negative values. InitGeneralSound must come first,
 * as it makes the table and the scratch memory that sample bytes are read through.
 */
#include "Hardware/SoundObjects/Synthesizer.h"

#include <algorithm>
#include <cmath>

#include "Hardware/SoundObjects/LocalTrackedObjectCache.h"
#include "Hardware/SoundObjects/Sequencer.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/BlockTracker.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace synthesizer {

namespace {

constexpr uint32_t kWindowBytes = 128;
constexpr uint32_t kBlockSamples = 256;
constexpr int16_t kStabilizeSlices = 64;
// A position is a signed 32-bit number with 14 fraction bits, so sample 131071 is the last it can
// reach: 131071 << 14 is 2147467264, just under 2^31.
constexpr uint32_t kMaxSampleSpan = 131072;

// sampleCount falls as blocks are decoded and currentCount as they are played, so the stream is
// still audible for a while after sampleCount has reached 0.
struct BufferedStream {
  uint32_t data = 0;  // tracker
  uint32_t offset = 0;
  uint32_t transfer = 0, state = 0, rate = 0;
  uint32_t completion = 0, completionParams = 0;
  int32_t sampleCount = 0;    // not yet decoded
  int32_t currentCount = 0;   // decoded and not yet played
  uint32_t step = 0;          // 16.16
  uint32_t fraction = 0;      // 16 bits
  uint32_t readPosition = 0;  // element of the staging block
  // One element more than a block: element 0 repeats the last sample of the block before, so read
  // position 256 carries over to 0 without a jump.
  int16_t staging[kBlockSamples + 1] = {};
};

struct MusicVars {
  bool paused = false;
  int16_t oneSlice = 0, oneLoop = 0, twoLoop = 0, fourLoop = 0, khz22 = 0;
  int16_t maxNotes = 0, maxNormNotes = 0, maxEffects = 0;
  int16_t masterVolume = 256;
  int32_t masterTempo = 0x10000;
  int16_t songBuffer[258] = {};
  uint32_t scaleBack = 0;  // locked buffer of 16-bit entries
  uint32_t scaleBackEntries = 0;
  uint32_t pitchTables[256] = {};
  Voice voices[kVoiceCount] = {};
  BufferedStream buffered;
  int16_t soundStabilize = kStabilizeSlices;
  // Simulated scratch: the bytes window, then a block of compressed bytes.
  uint32_t scratch = 0;
  OutputIdleRoutine outputIdle = nullptr;
};

TAVEL_SYSTEM_GLOBAL constinit MusicVars gMusic;

// The scratch: the voices' window, the stream's block, the sequencer's window.
constexpr uint32_t kScratchBytes = kWindowBytes + kBlockSamples + kWindowBytes;
constexpr uint32_t kSequencerWindow = kWindowBytes + kBlockSamples;

using Window = LocalTrackedObjectCache;
Window WindowOn(uint32_t tracker, uint32_t limit) { return Window(tracker, limit, Address(gMusic.scratch)); }

// The bytes the tracked object holds, which no read may pass (a header
// can claim more samples than its sound has).
uint32_t DataSize(uint32_t tracker) { return Object_ObjectSize(BlockTracker(Address(tracker)).TrackedObject()); }

// A voice's samples and loop, inside the object's data.
void PlaceSamples(Voice& v, const InstrumentHeader& h, uint32_t tracker, uint32_t sampleOffset, bool loop) {
  // The sums are taken in 64 bits because a header's sizes can wrap 32. With 1000 bytes of data,
  // samples at 44 and a waveSize of 2000, the end becomes 1000; a loop ending at 1200 would lie at
  // 1244 and is dropped. A start beyond the data gives an empty voice, which ends at its first
  // output sample.
  const uint32_t size = DataSize(tracker);
  v.instrument = tracker;
  v.startOffset = std::min(sampleOffset, size);
  v.endOffset = uint32_t(std::min<uint64_t>(uint64_t(sampleOffset) + h.waveSize, size));
  loop = loop && uint64_t(sampleOffset) + h.endLoop <= v.endOffset;
  v.loopStartOffset = loop ? sampleOffset + h.startLoop : 0;
  v.loopEndOffset = loop ? sampleOffset + h.endLoop : 0;
}

int16_t VoicesInMix() { return int16_t(gMusic.maxNotes + gMusic.maxEffects); }

void CallCompletion(uint32_t code, uint32_t argument) {
  if (code != 0) NativeCodeTable::Call(CodeWord(code), 0, Arguments(argument), 0);
}

// The voice ends: free, then its completion.
void EndVoice(Voice& v) {
  // The voice is freed and its routine forgotten before the call, because the completion may start
  // a sound that takes this same voice; clearing them afterwards would wreck it.
  v.dur = -1;
  const uint32_t code = v.endCallback;
  v.endCallback = 0;
  CallCompletion(code, v.endCallbackParams);
}

// Fills the table so that the silent sum maps to 0. With 8 voices, maxNormNotes 4 and volume 256,
// v is 512, step 64 and a -32768: entry 1024 (8 * 128) gives x = 32768 and so 0, while entries
// below 512 or from 1536 up are clipped. At volume 128, step is 32, a is 0 and entry 1024 is still
// 0.
void CalcScaleBack() {
  if (gMusic.scaleBack == 0 || gMusic.maxNormNotes == 0) return;
  const int32_t voices = VoicesInMix();
  const int32_t v = (((voices * 256) / gMusic.maxNormNotes) * gMusic.masterVolume) >> 8;
  const int32_t step = v / voices;
  const int32_t a = ((256 - v) >> 1) << 8;
  for (uint32_t j = 0; j < gMusic.scaleBackEntries; ++j) {
    const int32_t x = a + int32_t(j) * step;
    const int32_t entry = x < 0 ? -32768 : x > 65535 ? 32767 : x - 32768;
    Board::Store16(Address(gMusic.scaleBack + 2 * j), uint16_t(int16_t(entry)));
  }
}

// Entries grow by the twelfth root of 2 per semitone, from 4646 at entry 2; entries 0 and 1 stay
// 0. The top ones would pass 32 bits and are held at 0xFFFFFFFF, since converting a larger double
// to uint32_t is undefined.
void BuildPitchTable() {
  double d = 9.275;
  for (uint32_t k = 2; k < 256; ++k) {
    const double value = std::trunc(d * 125.247699 * 4.0);
    gMusic.pitchTables[k] = value >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(value);
    d *= 1.059463094;
  }
}

void StopMusic() { sequencer::StopMusic(); }

// One slice of a voice into the slice's mix.
void ServeThisInstrument(Voice& v) {
  // The source samples a slice can touch, worked out once per sound because starting one sets
  // nextSize to 0. A pitch of 0x4000 (1.0) and 256 samples give 258; the extra two leave room for
  // the fraction and the neighbour that interpolation reads.
  if (v.nextSize == 0) v.nextSize = int16_t(((v.pitch * gMusic.oneSlice) >> 14) + 2);
  const uint32_t length = std::min(v.endOffset - v.startOffset, kMaxSampleSpan);
  const int32_t pos = v.wave >> 14;
  const bool looped = v.loopEndOffset != 0;
  const int32_t loopEnd = looped ? int32_t(v.loopEndOffset - v.startOffset) : 0;
  // The slice is classed beforehand, so the loop below tests for an end just when one is within
  // reach. A held voice wraps at its loop; a released one, or one without a loop, runs on towards
  // the end of its samples.
  enum { kFull, kEnding, kLooping } kind;
  if (v.dur != 0 && looped)
    kind = pos + v.nextSize < loopEnd ? kFull : kLooping;
  else
    kind = int32_t(length) - pos < v.nextSize ? kEnding : kFull;

  Window bytes = WindowOn(v.instrument, v.endOffset);
  // last is the position of the loop's final sample, and going past it steps back by the loop's
  // length: in a loop from 100 to 200, 199.5 becomes 99.5. HasLoop demands a start below the end,
  // so span is above 0 and the wrapping terminates.
  const int32_t last = (loopEnd << 14) - 0x4000;
  const int32_t span = int32_t(v.loopEndOffset - v.loopStartOffset) << 14;
  const int32_t endPosition = (int32_t(length) - 1) << 14;
  for (int16_t i = 0; i < gMusic.oneLoop; ++i) {
    if (kind == kEnding && v.wave >= endPosition) {
      // Return at once: the completion may already have set this voice up for another sound.
      EndVoice(v);
      return;
    }
    int32_t value;
    if (kind == kLooping) {
      while (v.wave > last) v.wave -= span;
    }
    const uint32_t at = v.startOffset + uint32_t(v.wave >> 14);
    const int32_t s0 = bytes.GetByteAt(at);
    if (kind == kLooping && v.wave == last) {
      value = s0;
    } else {
      const int32_t s1 = bytes.GetByteAt(at + 1);
      value = s0 + (((v.wave & 0x3FFF) * (s1 - s0)) >> 14);
    }
    // With a volume of at most 127 a voice adds between -127 and 126, less than its share of 128
    // in the silent level, so the sum stays above 0.
    gMusic.songBuffer[i] = int16_t(gMusic.songBuffer[i] + (((value - 128) * v.volume) >> 7));
    v.wave += v.pitch;
  }
  // A released voice plays on while decay lasts: with 1, as MidiNoteOn sets it, for two more
  // slices at most, and with 0, as BeginInstrumentSample sets it, for one.
  if (v.dur == 0) {
    if (v.decay == 0) {
      EndVoice(v);
      return;
    }
    v.decay = int16_t(v.decay - 1);
  } else {
    v.dur = int16_t(v.dur - 1);
  }
}

bool StreamHasSamples() { return gMusic.buffered.sampleCount > 0 || gMusic.buffered.currentCount > 0; }

// The step of a voice playing the header's sample at `key`.
int32_t PitchOf(const InstrumentHeader& h, uint32_t key) {
  int64_t p;
  if (h.flags & InstrumentHeader::kPlayAtSampledFreq) {
    p = gMusic.khz22 ? 0x10000 : 0x20000;
  } else {
    const int32_t index = std::clamp(int32_t(key) - (int32_t(h.baseMidiPitch) - 60), 0, 255);
    p = gMusic.pitchTables[index];
    // The table suits 22 kHz samples: 11 kHz ones step half as fast and other rates in proportion,
    // so 44100 Hz steps about twice as fast. That product can pass 32 bits, hence the 64-bit p.
    const uint32_t rate = h.sampledRate >> 16;
    if (rate == 11127 || rate == 11025)
      p /= 2;
    else if (rate != 22254 && rate != 22050)
      p = p * rate / 22048;
  }
  // Goes from 16 fraction bits to 14: 0x10000 becomes 0x4000, one source sample per output sample.
  return int32_t(std::min<int64_t>(p >> 2, INT32_MAX));
}

InstrumentHeader ReadHeader(uint32_t tracker, uint32_t at) {
  uint8_t bytes[kInstrumentHeaderBytes];
  Window window = WindowOn(tracker, at + kInstrumentHeaderBytes);
  for (uint32_t i = 0; i < kInstrumentHeaderBytes; ++i) bytes[i] = window.GetByteAt(at + i);
  return InstrumentHeader::Parse(bytes);
}

void ServeInstruments() {
  const int16_t silent = int16_t(VoicesInMix() * 128);
  for (int16_t i = 0; i < gMusic.oneLoop; ++i) gMusic.songBuffer[i] = silent;
  bool served = false;
  for (uint32_t i = 0; i < uint32_t(VoicesInMix()) && i < kVoiceCount; ++i) {
    if (gMusic.voices[i].dur >= 0) {
      ServeThisInstrument(gMusic.voices[i]);
      served = true;
    }
  }
  // Sound from the voices, the sequencer or the stream restarts the count, so outputIdle is called
  // after 64 quiet slices in a row. A paused sequencer counts as quiet.
  if (served || (!gMusic.paused && sequencer::SomeTrackIsOn()) || StreamHasSamples()) {
    gMusic.soundStabilize = kStabilizeSlices;
  } else if (--gMusic.soundStabilize <= 0) {
    gMusic.soundStabilize = kStabilizeSlices;
    gMusic.buffered.sampleCount = 0;
    if (gMusic.outputIdle) gMusic.outputIdle();
  }
}

void DoBufferedSoundCallback() {
  BufferedStream& b = gMusic.buffered;
  const uint32_t code = b.completion;
  // Cleared first: the completion may start another stream, and StopBufferedSound would otherwise
  // call this same routine again.
  b.completion = 0;
  b.sampleCount = 0;
  CallCompletion(code, b.completionParams);
}

// GetMoreBufferedSamples: the next block into the staging block.
void GetMoreBufferedSamples() {
  BufferedStream& b = gMusic.buffered;
  if (b.sampleCount <= 0) {
    std::fill(std::begin(b.staging), std::end(b.staging), int16_t(0));
    b.currentCount = 0;
    return;
  }
  b.staging[0] = b.staging[kBlockSamples];
  const uint32_t n = uint32_t(std::min<int32_t>(b.sampleCount, int32_t(kBlockSamples)));
  const Address block(gMusic.scratch + kWindowBytes);
  // No codec spends more than a byte on a sample; what the data does not
  // hold reads as zeros.
  const uint32_t size = DataSize(b.data);
  const uint32_t available = b.offset < size ? std::min(n, size - b.offset) : 0;
  if (available != 0) BlockTracker(Address(b.data)).ReadTrackedBytes(b.offset, available, block);
  for (uint32_t i = available; i < n; ++i) Board::Store8(block + i, 0);
  // The transfer routine gets the address of source and can move it past the bytes it used. offset
  // then advances by that distance and not by n, so bytes read ahead but left unused are read
  // again for the next block.
  uint32_t source = block.Value();
  const uint32_t produced = uint32_t(NativeCodeTable::Call(
      CodeWord(b.transfer), 0, Arguments(HostWord(&source), HostWord(&b.staging[1]), n, b.state, 4u), 0));
  std::fill(b.staging + 1 + std::min(produced, n), std::end(b.staging), int16_t(0));
  b.offset += source - block.Value();
  b.sampleCount -= int32_t(std::min(produced, n));
  // Element 0 (the last block's last sample) and the new ones.
  b.currentCount = int32_t(std::min(produced, n)) + 1;
  // The completion comes when the last samples are decoded, with up to 257 still to be played. An
  // answer of 0 ends the stream too, since sampleCount would otherwise stop falling and the stream
  // would not finish.
  if (b.sampleCount <= 0 || produced == 0) DoBufferedSoundCallback();
}

// Takes the staged sample at the whole part of the position, without interpolation. With a step of
// 0x18000 (1.5) the elements read are 0, 1, 3, 4, the half being carried in fraction.
int16_t NextStreamSample() {
  BufferedStream& b = gMusic.buffered;
  if (b.readPosition >= kBlockSamples) {
    b.readPosition -= kBlockSamples;
    GetMoreBufferedSamples();
  }
  const int16_t sample = b.staging[b.readPosition];
  b.fraction += b.step;
  const uint32_t advance = b.fraction >> 16;
  b.fraction &= 0xFFFF;
  b.readPosition += advance;
  b.currentCount = std::max<int32_t>(0, b.currentCount - int32_t(advance));
  return sample;
}

}  // namespace

InstrumentHeader InstrumentHeader::Parse(const uint8_t (&b)[kInstrumentHeaderBytes]) {
  auto u16 = [&b](uint32_t at) { return uint16_t(b[at] << 8 | b[at + 1]); };
  auto u32 = [&b](uint32_t at) { return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]; };
  InstrumentHeader h;
  h.flags = b[0];
  h.formatType = u16(16);
  h.waveSize = u32(20);
  h.startLoop = u32(24);
  h.endLoop = u32(28);
  h.duration = u32(32);
  h.baseMidiPitch = u16(36);
  h.noteDecayPref = u16(38);
  h.sampledRate = u32(40);
  return h;
}

uint32_t InitGeneralSound(uint32_t mode, uint32_t maxNotes, uint32_t maxNormNotes, uint32_t maxEffects,
                          uint32_t slice) {
  maxEffects = std::max(maxEffects, 2u);
  maxNotes = std::min(maxNotes, kVoiceCount - maxEffects);
  for (Voice& v : gMusic.voices) v.dur = -1;
  gMusic.masterVolume = 256;
  gMusic.masterTempo = 0x10000;
  gMusic.buffered = BufferedStream{};
  gMusic.maxNotes = int16_t(maxNotes);
  gMusic.maxNormNotes = int16_t(std::max(maxNormNotes, 1u));
  gMusic.maxEffects = int16_t(maxEffects);
  // In mode 1 a slice has the full number of samples; otherwise it has half and ProcessMusic makes
  // two of them. With slice 256, both ways give 256 samples per call.
  if (mode == 1) {
    gMusic.khz22 = 1;
    gMusic.oneSlice = gMusic.oneLoop = int16_t(slice);
    gMusic.twoLoop = int16_t(slice / 2);
    gMusic.fourLoop = int16_t(slice / 4);
  } else {
    gMusic.khz22 = 0;
    gMusic.oneSlice = gMusic.oneLoop = int16_t(slice / 2);
    gMusic.twoLoop = int16_t(slice / 4);
    gMusic.fourLoop = int16_t(slice / 8);
  }
  gMusic.oneLoop = std::min<int16_t>(gMusic.oneLoop, 256);
  gMusic.oneSlice = gMusic.oneLoop;
  BuildPitchTable();
  StopMusic();
  // InitMusicServer: the tables, once.
  if (gMusic.scaleBack == 0) {
    gMusic.paused = true;
    const uint32_t entries = uint32_t(gMusic.maxNotes + 2 * gMusic.maxEffects) * 256;
    const Address table = NewLockedBufferWithoutReferences(entries * 2);
    const Address scratch = gMusic.scratch != 0 ? Address(gMusic.scratch) : NewLockedBufferWithoutReferences(kScratchBytes);
    if (table.IsNil() || scratch.IsNil()) return 2;
    gMusic.scaleBack = table.Value();
    gMusic.scaleBackEntries = entries;
    gMusic.scratch = scratch.Value();
    CalcScaleBack();
    for (Voice& v : gMusic.voices) v.dur = -1;
    gMusic.paused = false;
  }
  return 0;
}

void FinishGeneralSound() {
  // The sequencer is stopped before the scratch is destroyed, since its window lies inside it.
  StopMusic();
  gMusic.paused = false;
  if (gMusic.scaleBack != 0) DestroyLockedBuffer(Address(gMusic.scaleBack));
  if (gMusic.scratch != 0) DestroyLockedBuffer(Address(gMusic.scratch));
  gMusic.scaleBack = gMusic.scratch = 0;
  gMusic.scaleBackEntries = 0;
}

void SetSynthesizerMasterVolume(uint32_t volume) {
  gMusic.masterVolume = int16_t(volume);
  CalcScaleBack();
}

uint32_t MasterVolume() { return uint32_t(uint16_t(gMusic.masterVolume)); }

int16_t ScaleBack(uint32_t mix) {
  if (gMusic.scaleBackEntries == 0) return 0;
  mix = std::min(mix, gMusic.scaleBackEntries - 1);
  return int16_t(Board::Load16(Address(gMusic.scaleBack + 2 * mix)));
}

void ProcessMusic(Address out) {
  const uint32_t slices = gMusic.khz22 ? 1 : 2;
  uint32_t written = 0;
  for (uint32_t s = 0; s < slices; ++s) {
    // The voices are rendered before the sequencer moves on, so a note it starts here is first
    // heard in the next slice.
    ServeInstruments();
    if (!sequencer::Analyzing() && !gMusic.paused && sequencer::SongLoaded()) {
      sequencer::AddSliceTime();
      sequencer::MusicIRQ();
    }
    const bool stream = StreamHasSamples();
    for (int16_t i = 0; i < gMusic.oneLoop; ++i) {
      const int32_t mix = std::max<int32_t>(gMusic.songBuffer[i], 0);
      int32_t sample = ScaleBack(uint32_t(mix));
      if (stream) sample = std::clamp(sample + ((NextStreamSample() * gMusic.masterVolume) >> 8), -32767, 32767);
      Board::Store16(out + 2 * written++, uint16_t(int16_t(sample)));
    }
  }
}

bool BeginInstrumentSample(uint32_t tracker, uint32_t key, uint32_t volume, uint32_t ms, uint32_t completion,
                           uint32_t argument, uint32_t headerOffset, uint32_t sampleOffset) {
  if (uint64_t(headerOffset) + kInstrumentHeaderBytes > DataSize(tracker)) return false;
  const InstrumentHeader h = ReadHeader(tracker, headerOffset);
  Voice* free = nullptr;
  // An effect takes a free voice of the effects' range or fails: no playing effect is cut off, and
  // on false the completion is not called.
  for (int16_t i = gMusic.maxNotes; i < VoicesInMix(); ++i)
    if (gMusic.voices[i].dur < 0) {
      free = &gMusic.voices[i];
      break;
    }
  if (free == nullptr) return false;
  Voice& v = *free;
  // With ms 0 the loop is left out, as it would hold the sound open; the samples then play once to
  // their end.
  PlaceSamples(v, h, tracker, sampleOffset, h.HasLoop() && ms != 0);
  v.pitch = PitchOf(h, key);
  v.wave = 0;
  v.nextSize = 0;
  v.decay = 0;
  v.program = -1;
  v.key = int16_t(key);
  v.channel = 0;
  v.volume = int16_t(std::min(volume, 127u));
  v.endCallback = completion;
  v.endCallbackParams = argument;
  // This divides by a slice of 11.61 ms: 1000 ms gives 500000 / 5805 = 86 slices. A result beyond
  // 32767 would not fit dur and is held there.
  const uint32_t slices = ms * 500 / 5805;
  v.dur = int16_t(slices == 0 || slices > 32767 ? 32767 : slices);  // last: the voice is in use from here
  return true;
}

void FreeMidiVoices() {
  for (int16_t i = 0; i < gMusic.maxNotes; ++i) gMusic.voices[i].dur = -1;
}

bool Paused() { return gMusic.paused; }
Address ScratchWindow() { return Address(gMusic.scratch + kSequencerWindow); }

namespace {

constexpr uint32_t kSampleStart = 44;  // an instrument's samples follow its header's first 44 bytes

// The voice a note-on takes: above MaxNormNotes voices in use a released
// one, the likeliest first; else the first free MIDI voice; nil for none.
Voice* VoiceForNote(uint32_t program, uint32_t key) {
  int inUse = 0;
  for (int16_t i = 0; i < gMusic.maxNotes; ++i) inUse += gMusic.voices[i].dur >= 0;
  // Stealing takes a voice with dur 0, so held notes are left alone. When no pass finds one, the
  // search goes on to the free voices.
  if (inUse > gMusic.maxNormNotes) {
    const int32_t p = int32_t(program), k = int32_t(key);
    const auto passes = {
        +[](const Voice& v, int32_t p, int32_t k) { return v.program == p && v.key == k; },
        +[](const Voice& v, int32_t p, int32_t k) { return v.program == p && (v.key == k + 12 || v.key == k - 12); },
        +[](const Voice& v, int32_t p, int32_t) { return v.program == p; },
        +[](const Voice& v, int32_t, int32_t k) { return v.key == k; },
        +[](const Voice&, int32_t, int32_t) { return true; },
    };
    for (auto pass : passes)
      for (int16_t i = 0; i < gMusic.maxNotes; ++i)
        if (gMusic.voices[i].dur == 0 && pass(gMusic.voices[i], p, k)) return &gMusic.voices[i];
  }
  for (int16_t i = 0; i < gMusic.maxNotes; ++i)
    if (gMusic.voices[i].dur < 0) return &gMusic.voices[i];
  return nullptr;
}

}  // namespace

void MidiNoteOn(uint32_t channel, uint32_t program, uint32_t key, uint32_t velocity) {
  if (sequencer::Analyzing()) {
    sequencer::MarkProgramUsed(program);
    return;
  }
  const Address table = sequencer::InstrumentData();
  if (table.IsNil()) return;
  const uint32_t tracker = Board::Load32(table + 4 * (program & 255));
  if (tracker == 0) return;
  if (DataSize(tracker) < kInstrumentHeaderBytes) return;
  const InstrumentHeader h = ReadHeader(tracker, 0);
  if (h.flags & InstrumentHeader::kDoKeymapSplit) return;  // keymap splits are not played
  Voice* free = VoiceForNote(program, key);
  if (free == nullptr) return;
  Voice& v = *free;
  v.dur = -1;  // out of the mix while it is set up
  PlaceSamples(v, h, tracker, kSampleStart, h.HasLoop());
  v.pitch = PitchOf(h, key);
  v.wave = 0;
  v.nextSize = 0;
  v.decay = 1;
  v.program = int16_t(program);
  v.channel = int16_t(channel);
  v.key = int16_t(key);
  v.volume = int16_t(std::min(velocity, 127u));
  v.endCallback = v.endCallbackParams = 0;
  v.dur = 32767;
}

void MidiNoteOff(uint32_t channel, uint32_t key) {
  for (int16_t i = 0; i < gMusic.maxNotes; ++i) {
    Voice& v = gMusic.voices[i];
    // Released, not freed: the voice stops looping and plays on until its decay or its samples run
    // out.
    if (v.dur >= 0 && v.channel == int16_t(channel) && v.key == int16_t(key)) v.dur = 0;
  }
}

void EndInstrumentSample() {
  for (int16_t i = gMusic.maxNotes; i < VoicesInMix(); ++i) gMusic.voices[i].dur = -1;
}

bool IsSoundDone(int32_t voice) {
  if (voice < 0) return true;
  // Numbers 1 to 15 ask about that one voice; 0 and those from 16 up ask about the effect voices
  // as a group.
  if (voice >= 1 && voice < int32_t(kVoiceCount)) return gMusic.voices[voice].dur < 0;
  for (int16_t i = gMusic.maxNotes; i < VoicesInMix(); ++i)
    if (gMusic.voices[i].dur >= 0) return false;
  return true;
}

void EndAllSound() {
  StopMusic();
  FreeMidiVoices();
}

void PauseGeneralSound() {
  // A second call resumes. Pausing holds the sequencer and drops its notes, while ServeInstruments
  // goes on playing effects and the stream keeps running.
  if (gMusic.paused) {
    gMusic.paused = false;
  } else {
    gMusic.paused = true;
    FreeMidiVoices();
  }
}

void ResumeGeneralSound() { gMusic.paused = false; }

uint32_t EndVoicesOf(uint32_t argument) {
  uint32_t ended = 0;
  // Voices without a completion routine are passed over. This spares MIDI notes, whose argument is
  // 0 and would otherwise match an argument of 0.
  for (Voice& v : gMusic.voices)
    if (v.dur >= 0 && v.endCallback != 0 && v.endCallbackParams == argument) {
      v.dur = -1;
      ++ended;
    }
  return ended;
}

void PlayDoubleBufferedSound(uint32_t tracker, uint32_t offset, uint32_t sampleCount, uint32_t transfer,
                             uint32_t state, uint32_t rate, uint32_t completion, uint32_t argument) {
  StopBufferedSound();
  BufferedStream& b = gMusic.buffered;
  b = BufferedStream{};
  b.data = tracker;
  b.offset = offset;
  b.transfer = transfer;
  b.state = state;
  b.rate = rate;
  b.completion = completion;
  b.completionParams = argument;
  const double out = gMusic.khz22 ? 22050.0 : 11025.0;
  // Staged samples per output sample in 16.16: a 22050 Hz stream on 11025 Hz output gives 0x20000,
  // two for one.
  b.step = uint32_t(std::trunc(((double(rate) / 65536) / out) * (double(0x10000) / 65536) * 65536));
  b.readPosition = kBlockSamples;  // the first slice refills
  b.sampleCount = int32_t(sampleCount);
}

void StopBufferedSound() {
  BufferedStream& b = gMusic.buffered;
  const uint32_t code = b.completion;
  b.completion = 0;
  b.sampleCount = 0;
  b.currentCount = 0;
  CallCompletion(code, b.completionParams);
}

bool BufferedSoundPlaying() { return StreamHasSamples(); }

void SetOutputIdleRoutine(OutputIdleRoutine routine) { gMusic.outputIdle = routine; }

uint32_t PitchTableEntry(uint32_t key) { return gMusic.pitchTables[key & 255]; }
const Voice& VoiceAt(uint32_t index) { return gMusic.voices[index % kVoiceCount]; }
uint32_t MaxNotes() { return uint32_t(gMusic.maxNotes); }

}  // namespace synthesizer
