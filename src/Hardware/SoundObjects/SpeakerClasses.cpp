/*
 * Connects the speaker modules to the object world and exposes them as native routines of the two
 * classes. BindSoundModules installs the hooks through which the modules open sounds, read song
 * data and learn of volume, power and shutdown; both ReinitializeClass routines call it first,
 * since the set-up that follows may already use those hooks. The speaker module holds the working
 * volume, and StoreVolume copies it into the speaker object after calls that can change it.
 * InstallSpeakerClassRoutines registers the routine table, the deferred work and the indexical.
 */
#include "Hardware/SoundObjects/SpeakerClasses.h"

#include <iterator>

#include "Hardware/Sound/Sound.h"
#include "Hardware/SoundObjects/MIDISong.h"
#include "Hardware/SoundObjects/MIDISongClass.h"
#include "Hardware/SoundObjects/OstraSpeaker.h"
#include "Hardware/SoundObjects/SoundClass.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/SoundObjects/SoundCodeWords.h"
#include "Hardware/SoundObjects/Speaker.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/BlockTracker.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPowerLowSoundWillNotPlay;

namespace {

// The nil test comes first, so Object_HasObject is not asked about a nil reference.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// Full volume stands in while no system object exists.
uint32_t MasterVolume() {
  return Exists(iSystem) ? System_Word(iSystem, SystemFields::masterVolumeOffset) : 100;
}

// The flags sit in the top byte of the word: the shift binds tighter than the mask, so a word of
// 0x05000000 is tested as 5. With no system object the answer is false.
bool ShuttingDown() {
  return Exists(iSystem) &&
         (System_Word(iSystem, SystemFields::flagsOffset) >> 24 & SystemFields::kShuttingDownBit) != 0;
}

void AnnouncePowerLow() {
  if (Exists(iPowerLowSoundWillNotPlay)) ObjectMethod(iPowerLowSoundWillNotPlay.Value(), kAnnounceOperation);
}

// Answers the address of the bytes, or 0 for a missing object. A read begun here has to be ended
// through EndReader.
uint32_t OpenReader(uint32_t object) {
  if (!Exists(RAMReference(object))) return 0;
  return CanAccessWhileMoving_BeginReadTrackedBytes(RAMReference(object)).GetAddress().Value();
}
// Checks again, because the object may have gone since the read began.
void EndReader(uint32_t object) {
  if (Exists(RAMReference(object))) CanAccessWhileMoving_EndReadTrackedBytes(RAMReference(object));
}
uint32_t ObjectBytes(uint32_t object) {
  return Exists(RAMReference(object)) ? Object_ObjectSize(RAMReference(object)) : 0;
}

// The speaker object's own record of its volume.
void StoreVolume(RAMReference self) {
  // Reads the volume back from the module instead of taking the caller's number: a request for 250
  // is clamped there and stored as 100.
  if (Exists(self)) WriteWordField(self, _Speaker_volume_fixedOffset_, speaker::Volume());
}

}  // namespace

void BindSoundModules() {
  speaker::SetSoundAccess(SoundObjectAccess());
  SetHonkRoutine(&PlayErrorSound);
  ostra_speaker::SetPowerServices({
      .announcePowerLow = &AnnouncePowerLow,
      .shuttingDown = &ShuttingDown,
      .masterVolume = &MasterVolume,
  });
  midi_song::SetReaders(
      {.open = &OpenReader, .end = &EndReader, .size = &ObjectBytes, .recording = nullptr, .ended = &MIDISongEnded});
}

void Speaker_SetVolume(RAMReference self, uint32_t volume) {
  speaker::SetVolume(volume);
  StoreVolume(self);
}

// The object's field is written last, because the module's set-up has just taken the volume from
// the master volume.
void Speaker_ReinitializeClass() {
  BindSoundModules();
  iCurrentSong = nilObject;
  speaker::ReinitializeClass();
  StoreVolume(iSpeaker);
}

void Speaker_ResetClass() { speaker::ResetClass(); }

void OstraSpeaker_SetVolume(RAMReference self, uint32_t volume) {
  // A false answer leaves the field as it was.
  if (ostra_speaker::SetVolume(volume)) StoreVolume(self);
}

// The speaker object must exist before StoreVolume, which writes nothing for a missing one; an
// existing speaker is kept.
void OstraSpeaker_ReinitializeClass() {
  BindSoundModules();
  // The speaker is transient: one an earlier boot made is gone.
  if (!Exists(iSpeaker)) iSpeaker = Object_NewTransient(kOstraSpeakerClass, kNoInitParameters);
  iCurrentSong = nilObject;
  ostra_speaker::ReinitializeClass();
  StoreVolume(iSpeaker);
}

void OstraSpeaker_ResetClass() {
  ostra_speaker::ResetClass();
  StoreVolume(iSpeaker);
}

namespace {

using namespace native_routine_table;

ArgumentWord B(bool value) { return value ? 1 : 0; }

// Rows adapt the routines to the native calling form: the first word is the receiver where one is
// used, further arguments come in a.words, and a routine with no result answers 0 through the
// comma operator. BootBeep differs, taking its duration from the first word.
const hardware_server_code_words::NamedRoutine kRoutines[] = {
    {[](ArgumentWord, A, uint32_t) { return B(speaker::Busy()); }, "Speaker_Busy"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return speaker::Volume(); }, "Speaker_Volume"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Speaker_SetVolume(Ref(s), W(a.words[0])), 0; },
     "Speaker_SetVolume"},
    {[](ArgumentWord, A a, uint32_t) { return B(speaker::PlayQueued(W(a.words[0]))); }, "Speaker_PlayQueued"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return speaker::ActiveSoundCount(); }, "Speaker_ActiveSoundCount"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord { return speaker::EndInstrument(W(a.words[0])), 0; },
     "Speaker_EndInstrument"},
    {[](ArgumentWord, A a, uint32_t) { return B(speaker::PlayInstrument(W(a.words[0]))); }, "Speaker_PlayInstrument"},
    {[](ArgumentWord, A a, uint32_t) {
       return B(speaker::PlayInstrumentNote(W(a.words[0]), W(a.words[1]), W(a.words[2])));
     },
     "Speaker_PlayInstrumentNote"},
    {[](ArgumentWord, A a, uint32_t) { return B(speaker::IsSoundActive(W(a.words[0]))); }, "Speaker_IsSoundActive"},
    // The user actor's idle also finishes what completions left, should
    // their deferred run have been lost to a full queue.
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // This run may already have called Idle; if a sound began there, the second call starts
       // nothing, since the speaker is busy.
       speaker::RunDeferredWork();
       return speaker::Idle();
     },
     "Speaker_Idle"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return Speaker_ReinitializeClass(), 0; },
     "Speaker_ReinitializeClass"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return Speaker_ResetClass(), 0; }, "Speaker_ResetClass"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return speaker::KillSounds(), 0; }, "Speaker_KillSounds"},
    {[](ArgumentWord, A, uint32_t) { return B(speaker::SoundsActive()); }, "Speaker_SoundsActive"},
    {[](ArgumentWord, A, uint32_t) { return B(speaker::InterruptSafeSoundsActive()); },
     "Speaker_InterruptSafeSoundsActive"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return OstraSpeaker_SetVolume(Ref(s), W(a.words[0])), 0; },
     "OstraSpeaker_SetVolume"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return ostra_speaker::PoweringDown(), 0; },
     "OstraSpeaker_PoweringDown"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The module acts first, so the field receives the volume that holds after the battery
       // event.
       ostra_speaker::MainBatteryIsLow();
       return StoreVolume(Ref(s)), 0;
     },
     "OstraSpeaker_MainBatteryIsLow"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ostra_speaker::MainBatteryIsGood();
       return StoreVolume(Ref(s)), 0;
     },
     "OstraSpeaker_MainBatteryIsGood"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return OstraSpeaker_ReinitializeClass(), 0; },
     "OstraSpeaker_ReinitializeClass"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return OstraSpeaker_ResetClass(), 0; },
     "OstraSpeaker_ResetClass"},
    {[](ArgumentWord duration, A, uint32_t) -> ArgumentWord { return ostra_speaker::BootBeep(W(duration)), 0; },
     "OstraSpeaker_BootBeep"},
};

const ImageIndexical kIndexicals[] = {
    {"iPowerLowSoundWillNotPlay", &iPowerLowSoundWillNotPlay},
};

}  // namespace

void InstallSpeakerClassRoutines() {
  // A row added beyond the reserved number of code words stops the build here.
  static_assert(std::size(kRoutines) <= sound_code_words::kSpeakerClassCount);
  hardware_server_code_words::InstallNamedRoutines(kRoutines, sound_code_words::kSpeakerClassFirst);
  NativeCodeTable::RegisterSystemRoutine(sound_code_words::kSpeakerDeferredWork,
                                         [](ArgumentWord, A, uint32_t) -> ArgumentWord {
                                           speaker::RunDeferredWork();
                                           return 0;
                                         });
  RegisterImageIndexicals(kIndexicals);
}
