/*
 * Puts song objects in front of the single-song player. MIDISong_PlaySound copies the object's
 * fields into gSong, which the player works from, and notes the object in iCurrentSong; tempo
 * calls go to the player while a song plays and to the object's own field otherwise. When the song
 * ends, MIDISongEnded carries the tempo back to the object and clears iCurrentSong. The routine
 * table adapts these functions to word arguments and results.
 */
#include "Hardware/SoundObjects/MIDISongClass.h"

#include <algorithm>

#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/SoundObjects/SoundCodeWords.h"
#include "Hardware/SoundObjects/SpeakerClasses.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentSong;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDefaultOrchestra;

namespace {

namespace f = midi_song_fields;

// The record the module plays the current song from.
TAVEL_SYSTEM_GLOBAL constinit midi_song::Song gSong;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// The song's fields as the module reads them; of its instruments the
// first that fit and their count.
midi_song::Song Loaded(RAMReference self) {
  midi_song::Song song;
  RAMReference list = ReadReferenceField(self, f::kInstruments);
  // A song without a list of its own borrows the default orchestra. If that is missing too, the
  // count stays 0 and GetInstrumentPointers refuses a file that lists any program.
  if (list.IsNil()) list = iDefaultOrchestra;
  if (Exists(list)) {
    // The full count is kept though the copy stops at 31: a list of 40 leaves 40 here, which makes
    // PlaySound refuse it rather than play with instruments cut off.
    song.instrumentCount = list_support::CountOf(list);
    const uint32_t kept = std::min(song.instrumentCount, midi_song::kMaxInstruments);
    for (uint32_t i = 0; i < kept; ++i)
      song.instruments[i] = uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(i + 1)));
  }
  song.tempoFactor = ReadWordField(self, f::kTempoFactor);
  song.duration = ReadWordField(self, f::kDuration);
  song.songTempo = ReadWordField(self, f::kSongTempo);
  song.songPitchShift = uint16_t(ReadHalfwordField(self, f::kSongPitchShift));
  song.midiData = ReadReferenceField(self, f::kMidiData).Value();
  return song;
}

bool SongPlays() { return midi_song::IsPlaying(); }

}  // namespace

bool MIDISong_PlaySound(RAMReference self) {
  // Must come before the load: the player keeps a pointer to gSong, so refilling it would alter
  // the song under way.
  if (SongPlays()) return false;
  gSong = Loaded(self);
  if (!midi_song::PlaySound(gSong)) return false;
  iCurrentSong = self;
  return true;
}

// While a song plays, this is that song's tempo, even when self is another one.
uint32_t MIDISong_Tempo(RAMReference self) {
  return SongPlays() ? midi_song::Tempo(gSong) : ReadWordField(self, f::kTempoFactor);
}

// During play the change goes to the player, and the playing object's field keeps the old factor
// until MIDISongEnded writes the new one.
void MIDISong_SetTempo(RAMReference self, uint32_t tempo) {
  if (SongPlays())
    midi_song::SetTempo(gSong, tempo);
  else
    WriteWordField(self, f::kTempoFactor, tempo);
}

void MIDISong_SetPlaybackPitch(RAMReference self, uint32_t pitch) {
  // Ignored during play. The value is cut to 16 bits, so 0x12345 is stored as 0x2345.
  if (!SongPlays()) WriteHalfwordField(self, f::kSongPitchShift, pitch & 0xFFFF);
}

uint32_t MIDISong_PlaybackPercentage(RAMReference self) {
  // The percentage needs no field but the duration, so a bare record spares Loaded's walk through
  // the instruments. At 30,000,000 of 120,000,000 microseconds the answer is 25; a zero duration
  // gives 0.
  midi_song::Song song;
  song.duration = ReadWordField(self, f::kDuration);
  return midi_song::PlaybackPercentage(song);
}

bool MIDISong_IsThisPlaying(RAMReference self) { return !iCurrentSong.IsNil() && iCurrentSong == self; }

bool MIDISong_IsPlaying() { return !iCurrentSong.IsNil(); }

void MIDISongEnded(const midi_song::Song& song) {
  // A tempo changed while it played stays with the song.
  if (Exists(iCurrentSong) && &song == &gSong) WriteWordField(iCurrentSong, f::kTempoFactor, song.tempoFactor);
  // Cleared even when the object has gone, or MIDISong_IsPlaying would go on answering true.
  iCurrentSong = nilObject;
}

namespace {

using namespace native_routine_table;

ArgumentWord B(bool value) { return value ? 1 : 0; }
ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }

// Self arrives as s and further arguments in a.words. Stop, Pause, Resume and the position ignore
// self and act on whatever the player holds.
const hardware_server_code_words::NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) { return B(MIDISong_PlaySound(Ref(s))); }, "MIDISong_PlaySound"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MIDISong_Tempo(Ref(s)); }, "MIDISong_Tempo"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return MIDISong_SetTempo(Ref(s), W(a.words[0])), 0; },
     "MIDISong_SetTempo"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Queueing belongs to the speaker object, reached by dispatch with the song as argument;
       // without a speaker the answer is 0.
       return Exists(iSpeaker) ? ObjectMethod(iSpeaker.Value(), OperationNumber(operation_PlayQueued), Arguments(W(s)))
                               : 0;
     },
     "MIDISong_QueueSound"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return midi_song::StopMIDI(), 0; }, "MIDISong_Stop"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return midi_song::Pause(), 0; }, "MIDISong_Pause"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return midi_song::Resume(), 0; }, "MIDISong_Resume"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadHalfwordField(Ref(s), f::kSongPitchShift); },
     "MIDISong_PlaybackPitch"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return MIDISong_SetPlaybackPitch(Ref(s), W(a.words[0])), 0; },
     "MIDISong_SetPlaybackPitch"},
    // A song's notes are its file's: these change nothing.
    {&Nothing, "MIDISong_AddNote"},
    {&Nothing, "MIDISong_DeleteNote"},
    {&Nothing, "MIDISong_AddNoteOn"},
    {&Nothing, "MIDISong_AddNoteOff"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MIDISong_PlaybackPercentage(Ref(s)); },
     "MIDISong_PlaybackPercentage"},
    // The position cannot be set: neither can the percentage, which sets it.
    {&Nothing, "MIDISong_SetPlaybackPercentage"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return midi_song::PlaybackPosition(); },
     "MIDISong_PlaybackPosition"},
    {&Nothing, "MIDISong_SetPlaybackPosition"},
    {[](ArgumentWord s, A, uint32_t) { return B(MIDISong_IsThisPlaying(Ref(s))); }, "MIDISong_IsThisPlaying"},
    {[](ArgumentWord, A, uint32_t) { return B(MIDISong_IsPlaying()); }, "MIDISong_IsPlaying"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return midi_song::StopMIDI(), 0; }, "MIDISong_StopMIDI"},
};

const ImageIndexical kIndexicals[] = {
    {"iCurrentSong", &iCurrentSong},
    {"iDefaultOrchestra", &iDefaultOrchestra},
};

}  // namespace

void InstallMIDISongClassRoutines() {
  // Stops the build if the table outgrows the code words set aside for this class.
  static_assert(std::size(kRoutines) <= sound_code_words::kMIDISongClassCount);
  hardware_server_code_words::InstallNamedRoutines(kRoutines, sound_code_words::kMIDISongClassFirst);
  RegisterImageIndexicals(kIndexicals);
}
