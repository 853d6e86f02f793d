/*
 * Gives a stamp a song that can start when shown, repeat, be stopped by a tap or be adjusted in a
 * control window. The song lives in the view's inherited sound field, and one flag byte holds the
 * play-when-shown, play-continuously and intentionally-silent marks. Showing, idling and flag
 * changes can start the song; hiding, tapping and flag changes can stop it. Tempo and playback
 * percentage are not stored here but passed on to the song. The control window is a shared global,
 * dismissed when the stamp it targets changes its song or is finalized.
 */
#include "ViewSystem/Controls/SongStamp.h"

#include "SystemNumbers.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Controls/ControlsCodeWords.h"
#include "ViewSystem/Controls/StampSounds.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"

#define TAVEL_GENERATED_HEADER "SongStamp.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SongStamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kSongStampClass == SongStamp_);

// Registered by address under its name at the end; until it holds an object, requests sent to it
// through Ask are dropped.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSongControlWindow;

using namespace stamp_sounds;

namespace {

// A missing object receives nothing and answers 0, which lets callers skip their own check for a
// song or window. Where 0 would not do as the answer, as for the tempo, the caller tests first.
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return Exists(object) ? uint32_t(ObjectMethod(object.Value(), operation, arguments)) : 0;
}
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kSongStampClass, self.Value(), operation, arguments));
}
RAMReference SongOf(RAMReference self) { return ReadReferenceField(self, _Viewable_sound_fixedOffset_); }
bool Flag(RAMReference self, uint8_t flag) { return (SongStamp_Flags(self) & flag) != 0; }
// The whole byte is read and written back so the other flags survive: clearing flag 4 in a byte of
// 5 leaves 1.
void WriteFlag(RAMReference self, uint8_t flag, bool on) {
  const uint8_t flags = SongStamp_Flags(self);
  WriteByteField(self, _SongStamp_songFlags_fixedOffset_, on ? flags | flag : flags & ~flag);
}
bool InScene(RAMReference self) { return !EnclosingOfClass(self, kStampSceneClass).IsNil(); }

}  // namespace

uint8_t SongStamp_Flags(RAMReference self) { return uint8_t(ReadByteField(self, _SongStamp_songFlags_fixedOffset_)); }

uint32_t SongStamp_Tempo(RAMReference self) {
  const RAMReference song = SongOf(self);
  // Without a song the stamp reports the default tempo, whereas the playback percentage falls to 0
  // through Ask.
  return Exists(song) ? Ask(song, operation_Tempo) : kSongStampDefaultTempo;
}

// The tempo is kept by the song, so a value set on a stamp without one is not remembered.
void SongStamp_SetTempo(RAMReference self, uint32_t tempo) { Ask(SongOf(self), operation_SetTempo, Arguments(tempo)); }

uint32_t SongStamp_PlaybackPercentage(RAMReference self) { return Ask(SongOf(self), operation_PlaybackPercentage); }

void SongStamp_SetPlaybackPercentage(RAMReference self, uint32_t percentage) {
  Ask(SongOf(self), operation_SetPlaybackPercentage, Arguments(percentage));
}

void SongStamp_SetSound(RAMReference self, RAMReference sound) {
  const RAMReference old = SongOf(self);
  // Setting the same sound again returns before anything is hidden or redrawn, and leaves the
  // silent flag as it was.
  if (old == sound) return;
  // The control window may be showing this stamp's old song, so it is dismissed before the field
  // changes.
  if (!old.IsNil()) HideWhenTargeting(iSongControlWindow, self);
  // Setting nil marks the silence as deliberate, which keeps the stamp visible in AboutToShow; a
  // real sound clears the mark.
  WriteFlag(self, kIntentionallySilentFlag, sound.IsNil());
  // Asked once, before the change, so that DirtyHide and DirtyShow stay paired even if the answer
  // would differ with the new sound. DirtyHide has to come while the old bounds still hold,
  // DirtyShow once BoundsChanged has run.
  const bool shown = (uint32_t(ObjectMethod(self.Value(), operation_ShowLabel)) & 0xFF) != 0;
  if (shown) ObjectMethod(self.Value(), operation_DirtyHide);
  Inherited(self, operation_SetSound, Arguments(sound.Value()));
  ObjectMethod(self.Value(), operation_BoundsChanged);
  if (shown) ObjectMethod(self.Value(), operation_DirtyShow);
}

void SongStamp_SetFlag(RAMReference self, uint8_t flag, bool on) {
  // An unchanged flag neither starts nor stops the song.
  if (Flag(self, flag) == on) return;
  WriteFlag(self, flag, on);
  // The flag just set decides: on, the song starts when the stamp lies in
  // a scene; otherwise a playing song stops.
  const RAMReference song = SongOf(self);
  // The other flag is not looked at: clearing one stops the song even while the other remains set.
  if (on && InScene(self))
    PlaySound(song);
  else
    StopIfPlaying(song);
}

void SongStamp_AboutToShow(RAMReference self) {
  Inherited(self, operation_AboutToShow);
  const RAMReference song = SongOf(self);
  // A stamp with neither a song nor the silent mark hides itself.
  const bool visible = Flag(self, kIntentionallySilentFlag) || !song.IsNil();
  ObjectMethod(self.Value(), operation_SetVisible, Arguments(visible ? 1u : 0u));
  // The playing test keeps a song that is already going from starting over.
  if (visible && Flag(self, kPlayWhenShownFlag) && !IsThisPlaying(song)) PlaySound(song);
}

// Hiding stops the song whatever the flags say.
void SongStamp_AboutToHide(RAMReference self) {
  Inherited(self, operation_AboutToHide);
  StopIfPlaying(SongOf(self));
}

uint32_t SongStamp_Idle(RAMReference self) {
  const uint32_t inherited = Inherited(self, operation_Idle);
  // Outside a scene, or without the flag, the stamp adds no idle request of its own.
  if (!Flag(self, kPlayContinuouslyFlag) || !InScene(self)) return inherited;
  const RAMReference song = SongOf(self);
  // Repetition comes from this poll: a pass that finds the song no longer playing starts it again,
  // so the pause between rounds depends on how soon the next pass comes.
  if (!IsThisPlaying(song)) PlaySound(song);
  return SoonerIdle(inherited, kSongStampIdleMilliseconds);
}

void SongStamp_Tap(RAMReference self, RAMReference touchInput) {
  const RAMReference song = SongOf(self);
  // The option key opens the control window only for a MIDI song; with another sound the tap goes
  // on to the steps below. The existence test comes first so that the class test has an object to
  // look at.
  if (Exists(song) && Object_Implements(song, kMIDISongClass) && StartOptionKey(touchInput)) {
    PlayTouchSound();
    Ask(iSongControlWindow, operation_SetUpTargetWindow, Arguments(self.Value(), self.Value()));
    return;
  }
  // A tap during playback is spent on Stop and does not reach the inherited Tap.
  if (SongIsPlaying()) {
    Ask(song, operation_Stop);
    return;
  }
  Inherited(self, operation_Tap, Arguments(touchInput.Value()));
}

void SongStamp_Finalize(RAMReference self) {
  // The window is dismissed before the inherited Finalize runs, so it is not left targeting a
  // finalized stamp.
  HideWhenTargeting(iSongControlWindow, self);
  Inherited(self, operation_Finalize);
}

namespace {

using namespace graphics_routines;
using controls_code_words::StampKindsCode;
using native_routine_table::W;

// Only the low byte decides, so a word of 0x100 counts as off.
bool On(ArgumentWord word) { return (W(word) & 0xFF) != 0; }

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Tempo.Value(), StampKindsCode(33),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SongStamp_Tempo(Ref(s)); }},
    {operation_SetTempo.Value(), StampKindsCode(34),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SongStamp_SetTempo(Ref(s), W(a.words[0])), 0; }},
    {operation_SetSound.Value(), StampKindsCode(35),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SongStamp_SetSound(Ref(s), Ref(a.words[0])), 0; }},
    {operation_CanApply.Value(), StampKindsCode(36), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_AboutToHide.Value(), StampKindsCode(37),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SongStamp_AboutToHide(Ref(s)), 0; }},
    {operation_PlayContinuously.Value(), StampKindsCode(38),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The masked bit is turned into 1 or 0, so callers do not see its position in the byte.
       return (SongStamp_Flags(Ref(s)) & kPlayContinuouslyFlag) != 0 ? 1 : 0;
     }},
    {operation_SetPlayContinuously.Value(), StampKindsCode(39),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SongStamp_SetFlag(Ref(s), kPlayContinuouslyFlag, On(a.words[0])), 0;
     }},
    {operation_PlayWhenShown.Value(), StampKindsCode(40),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return (SongStamp_Flags(Ref(s)) & kPlayWhenShownFlag) != 0 ? 1 : 0;
     }},
    {operation_SetPlayWhenShown.Value(), StampKindsCode(41),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SongStamp_SetFlag(Ref(s), kPlayWhenShownFlag, On(a.words[0])), 0;
     }},
    {operation_PlaybackPercentage.Value(), StampKindsCode(42),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SongStamp_PlaybackPercentage(Ref(s)); }},
    {operation_SetPlaybackPercentage.Value(), StampKindsCode(43),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SongStamp_SetPlaybackPercentage(Ref(s), W(a.words[0])), 0;
     }},
    {operation_Tap.Value(), StampKindsCode(44),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SongStamp_Tap(Ref(s), Ref(a.words[0])), 0; }},
    {operation_Idle.Value(), StampKindsCode(45),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SongStamp_Idle(Ref(s)); }},
    {operation_TimedAction.Value(), StampKindsCode(46),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PlaySound(SongOf(Ref(s))), 0; }},
    {operation_Finalize.Value(), StampKindsCode(47),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SongStamp_Finalize(Ref(s)), 0; }},
    {operation_AboutToShow.Value(), StampKindsCode(48),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SongStamp_AboutToShow(Ref(s)), 0; }},
};

// Each name carries the same code word as its operation above; a code changed in one table must be
// changed in the other.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"SongStamp_Tempo", StampKindsCode(33)},
    {"SongStamp_SetTempo", StampKindsCode(34)},
    {"SongStamp_SetSound", StampKindsCode(35)},
    {"SongStamp_CanApply", StampKindsCode(36)},
    {"SongStamp_AboutToHide", StampKindsCode(37)},
    {"SongStamp_PlayContinuously", StampKindsCode(38)},
    {"SongStamp_SetPlayContinuously", StampKindsCode(39)},
    {"SongStamp_PlayWhenShown", StampKindsCode(40)},
    {"SongStamp_SetPlayWhenShown", StampKindsCode(41)},
    {"SongStamp_PlaybackPercentage", StampKindsCode(42)},
    {"SongStamp_SetPlaybackPercentage", StampKindsCode(43)},
    {"SongStamp_Tap", StampKindsCode(44)},
    {"SongStamp_Idle", StampKindsCode(45)},
    {"SongStamp_TimedAction", StampKindsCode(46)},
    {"SongStamp_Finalize", StampKindsCode(47)},
    {"SongStamp_AboutToShow", StampKindsCode(48)},
};

const ImageIndexical kIndexicals[] = {{"iSongControlWindow", &iSongControlWindow}};

constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

// The span points at a constant with static lifetime, so callers may keep it.
std::span<const SystemMethod> SongStampOperations() { return kOperationMethods; }

void EnterSongStampRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
