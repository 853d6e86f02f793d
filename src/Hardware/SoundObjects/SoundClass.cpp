/*
 * Carries calls between sound objects and the devices that play and record them. Outward, playing,
 * stopping and asking become operations on iSpeaker, and recording becomes operations on
 * iMicrophone; when the speaker or microphone does not exist, the calls do nothing and any answer
 * is 0 or false. Inward, SoundObjectAccess hands the speaker callbacks: OpenSound describes a
 * sound's samples and holds its bytes open for reading until CloseSound is called with the
 * transform state it gave out. Sound_Compress works apart from both devices, rewriting a sound's
 * samples through a transform.
 */
#include "Hardware/SoundObjects/SoundClass.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Hardware/Sound/Sound.h"
#include "Hardware/SoundObjects/ADPCM.h"
#include "Hardware/SoundObjects/CorraSoundIn.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/SoundObjects/SoundCodeWords.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/ObjectFramework/BlockTracker.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

#define TAVEL_GENERATED_HEADER "Speaker.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iErrorSound;

namespace {

// A reference can be non-nil and still name no object, so both are tested before a method is
// called.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// The input layer's OptionKey (its class lies above this library).
constexpr IntrinsicNumber kOptionKeyIntrinsic{0x5b};

bool IsSound(RAMReference object) { return Exists(object) && Object_ClassNumberOfObject(object) == kSoundClass; }

uint32_t ToSpeaker(OperationNumber operation, const ArgumentWords& arguments) {
  return Exists(iSpeaker) ? uint32_t(ObjectMethod(iSpeaker.Value(), operation, arguments)) : 0;
}

// The truth value is in the low byte alone: 0x101 counts as true, 0x100 as false.
bool Yes(uint32_t answer) { return (answer & 0xFF) != 0; }

// A transform that can hand out a transfer routine.
bool IsTransformation(RAMReference transform) { return Exists(transform); }


// A sound with a transform gives its transfer routine, state, sample count and rate; one without
// gives base pitch and duration. Both need the fixed size, since the samples follow the fixed
// fields. A value that is not a sound, or a transform that gives no routine, returns false with
// nothing left open. After true, CloseSound must follow.
bool OpenSound(uint32_t value, speaker::OpenedSound& opened) {
  const RAMReference sound(value);
  if (!IsSound(sound)) return false;
  const RAMReference transform = ReadReferenceField(sound, sound_fields::kTransform);
  opened = {};
  opened.offset = Object_FixedSize(sound);
  if (IsTransformation(transform)) {
    uint32_t routine = 0, state = 0;
    // routine and state are filled in by the transform through their addresses. The 0 marks
    // expansion; Sound_Compress passes 1 for the other direction.
    ObjectMethod(transform.Value(), kBeginTransformationOperation,
                 Arguments(value, 0u, HostWord(&routine), HostWord(&state)));
    if (routine == 0) {
      // A state may have been handed out even without a routine, and has to be ended here since no
      // CloseSound will follow.
      if (state != 0) ObjectMethod(transform.Value(), kEndTransformationOperation, Arguments(state));
      return false;
    }
    opened.compressed = true;
    opened.transfer = routine;
    opened.transformState = state;
    opened.sampleCount = ReadWordField(sound, sound_fields::kSampleCount);
    opened.sampleRate = ReadWordField(sound, sound_fields::kSampleRate);
  } else {
    opened.baseMIDIPitch = ReadHalfwordField(sound, sound_fields::kBaseMIDIPitch);
    opened.duration = ReadWordField(sound, sound_fields::kDuration);
  }
  // Left until last, so the failing paths above have no read to end.
  opened.tracker = CanAccessWhileMoving_BeginReadTrackedBytes(sound).GetAddress().Value();
  return true;
}

// Undoes OpenSound: ends the transformation when there is a state, then the read of the bytes. A
// sound that has since gone is left alone.
void CloseSound(uint32_t value, uint32_t transformState) {
  const RAMReference sound(value);
  if (!IsSound(sound)) return;
  const RAMReference transform = ReadReferenceField(sound, sound_fields::kTransform);
  if (IsTransformation(transform) && transformState != 0)
    ObjectMethod(transform.Value(), kEndTransformationOperation, Arguments(transformState));
  CanAccessWhileMoving_EndReadTrackedBytes(sound);
}

uint32_t MasterVolume() {
  return Exists(iSystem) ? System_Word(iSystem, SystemFields::masterVolumeOffset) : 100;
}

// The speaker's deferred work, as the system's deferred work runs it.
void ScheduleSpeakerWork() {
  Semaphore_RunSoon(false, TransitionVector{sound_code_words::kSpeakerDeferredWork, 0}, 0);
}

}  // namespace

bool Sound_PlaySound(RAMReference self) { return Yes(ToSpeaker(operation_PlayInstrument, Arguments(self.Value()))); }

bool Sound_QueueSound(RAMReference self) { return Yes(ToSpeaker(operation_PlayQueued, Arguments(self.Value()))); }

void Sound_Compress(RAMReference self, RAMReference transform) {
  // A transform passed in wins over the sound's own; with neither, the sound stays as it is.
  if (!IsTransformation(transform)) transform = ReadReferenceField(self, sound_fields::kTransform);
  if (!IsTransformation(transform)) return;
  uint32_t routine = 0, state = 0;
  ObjectMethod(transform.Value(), kBeginTransformationOperation,
               Arguments(self.Value(), 1u, HostWord(&routine), HostWord(&state)));
  if (routine == 0) return;
  // At least 1, because it divides below.
  const uint32_t ratio = std::max<uint32_t>(1, uint32_t(ObjectMethod(transform.Value(), kCompressionRatioOperation,
                                                                     Arguments(self.Value()))));
  // In place, a piece at a time: the codes written never pass the samples
  // still to be read, since each takes fewer bytes than its samples.
  const Address data = Object_PeekExtra(self);
  // The sample count is a field and could be larger than the data, so the extra size caps it.
  const uint32_t count = std::min(ReadWordField(self, sound_fields::kSampleCount), Object_ExtraSize(self));
  constexpr uint32_t kPiece = 256;
  uint8_t codes[kPiece];
  uint32_t source = data.Value();
  uint32_t written = 0;
  for (uint32_t done = 0; done < count;) {
    const uint32_t n = std::min(kPiece, count - done);
    std::memset(codes, 0, sizeof codes);
    // source goes in by address and the loop never moves it: it relies on the routine to step it
    // past the samples read.
    NativeCodeTable::Call(routine, 0, Arguments(HostWord(&source), HostWord(codes), n, state, 0u), 0);
    // The ratio is against 16-bit samples, rounded up: 256 samples at ratio 4 make 128 bytes, and
    // a last piece of 10 at ratio 8 makes 27 / 8 = 3.
    const uint32_t bytes = (n * 2 + ratio - 1) / ratio;
    for (uint32_t i = 0; i < bytes; ++i) Board::Store8(data + written + i, codes[i]);
    written += bytes;
    done += n;
  }
  ObjectMethod(transform.Value(), kEndTransformationOperation, Arguments(state));
  // Shrinks the object to the codes; it comes after the last write and after the transformation
  // has ended.
  Object_SetExtraSize(self, written);
}

bool Sound_PlayNote(RAMReference self, uint32_t pitch, uint32_t duration) {
  return Yes(ToSpeaker(operation_PlayInstrumentNote, Arguments(self.Value(), pitch, duration)));
}

void Sound_StartRecordingSound(RAMReference self, uint32_t maximum, RAMReference transform) {
  // The option key held asks for the better of the two codecs.
  if (transform.IsNil())
    transform = (Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0 ? iADPCM4bitHQCompression
                                                                               : iADPCM2bitCompression;
  if (Exists(iMicrophone))
    ObjectMethod(iMicrophone.Value(), OperationNumber(operation_StartRecording),
                 Arguments(self.Value(), maximum, transform.Value()));
}

void Sound_Stop(RAMReference self) { ToSpeaker(operation_EndInstrument, Arguments(self.Value())); }

void Sound_StopRecordingSound(RAMReference self) {
  if (Exists(iMicrophone))
    ObjectMethod(iMicrophone.Value(), OperationNumber(operation_StopRecording), Arguments(self.Value()));
}

uint32_t Sound_PlaybackPitch(RAMReference self) { return ReadHalfwordField(self, sound_fields::kBaseMIDIPitch); }

bool Sound_NoteOn(RAMReference self, uint32_t pitch) {
  // A held note is an ordinary note with a special duration; Sound_NoteOff ends it by stopping the
  // sound, whatever its pitch.
  return Yes(ToSpeaker(operation_PlayInstrumentNote, Arguments(self.Value(), pitch, speaker::kHeldNoteDuration)));
}

void Sound_NoteOff(RAMReference self) { Sound_Stop(self); }

bool Sound_IsThisPlaying(RAMReference self) { return Yes(ToSpeaker(operation_IsSoundActive, Arguments(self.Value()))); }

// Asks about the speaker as a whole, so it needs no sound.
bool Sound_IsPlaying() { return Yes(ToSpeaker(operation_Busy, kNoArguments)); }

bool PlayErrorSound() {
  if (!Exists(iSpeaker) || !IsSound(iErrorSound)) return false;
  // The speaker's answer is dropped: true means there was a speaker and an error sound, not that
  // the sound was accepted.
  Sound_PlaySound(iErrorSound);
  return true;
}

speaker::SoundAccess SoundObjectAccess() {
  return {
      .open = &OpenSound,
      .close = &CloseSound,
      .exists = [](uint32_t sound) { return IsSound(RAMReference(sound)); },
      .masterVolume = &MasterVolume,
      .stopMicrophone = &sound_input::AbortRecording,
      .schedule = &ScheduleSpeakerWork,
  };
}

namespace {

using namespace native_routine_table;

ArgumentWord B(bool value) { return value ? 1 : 0; }

const hardware_server_code_words::NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) { return B(Sound_PlaySound(Ref(s))); }, "Sound_PlaySound"},
    {[](ArgumentWord s, A, uint32_t) { return B(Sound_QueueSound(Ref(s))); }, "Sound_QueueSound"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Sound_Compress(Ref(s), Ref(a.words[0])), 0; },
     "Sound_Compress"},
    {[](ArgumentWord s, A a, uint32_t) { return B(Sound_PlayNote(Ref(s), W(a.words[0]), W(a.words[1]))); },
     "Sound_PlayNote"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Sound_StartRecordingSound(Ref(s), W(a.words[0]), Ref(a.words[1])), 0;
     },
     "Sound_StartRecordingSound"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Sound_Stop(Ref(s)), 0; }, "Sound_Stop"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Sound_StopRecordingSound(Ref(s)), 0; },
     "Sound_StopRecordingSound"},
    // Pause and Resume do nothing to a sampled sound.
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "Sound_Pause"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "Sound_Resume"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Sound_PlaybackPitch(Ref(s)); }, "Sound_PlaybackPitch"},
    {[](ArgumentWord s, A a, uint32_t) { return B(Sound_NoteOn(Ref(s), W(a.words[0]))); }, "Sound_NoteOn"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Sound_NoteOff(Ref(s)), 0; }, "Sound_NoteOff"},
    {[](ArgumentWord s, A, uint32_t) { return B(Sound_IsThisPlaying(Ref(s))); }, "Sound_IsThisPlaying"},
    // A sound that goes stops first.
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Ends playback while the object is still whole; the inherited Finalize comes after.
       Sound_Stop(Ref(s));
       return InheritedObjectMethod(kSoundClass, s, OperationNumber(operation_Finalize), a);
     },
     "Sound_Finalize"},
    {[](ArgumentWord, A, uint32_t) { return B(Sound_IsPlaying()); }, "Sound_IsPlaying"},
};

const ImageIndexical kIndexicals[] = {
    {"iErrorSound", &iErrorSound},
};

}  // namespace

void InstallSoundClassRoutines() {
  // Thirty words are reserved from 40600; a longer table would run into the speaker class's, which
  // begin at 40630.
  static_assert(std::size(kRoutines) <= sound_code_words::kSoundClassCount);
  hardware_server_code_words::InstallNamedRoutines(kRoutines, sound_code_words::kSoundClassFirst);
  RegisterImageIndexicals(kIndexicals);
}
