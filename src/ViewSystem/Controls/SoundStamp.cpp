/*
 * Records and plays a stamp's sampled sound and keeps its picture and the shared recording
 * controls window in step with it. The sound lives in the view's sound field; RefreshImage derives
 * the picture from that field, and SetSound, Stop and AboutToShow send it through the dispatcher.
 * The shared windows and the microphone are globals that can be nil, so messages to them go
 * through Ask and Answers, which take a missing object for 0 or false. Operations that extend the
 * inherited behaviour pass on to it through Inherited. EnterSoundStampRoutines registers the code,
 * names and globals that the dispatcher and the image need.
 */
#include "ViewSystem/Controls/SoundStamp.h"

#include "SystemNumbers.h"

#include "Hardware/SoundObjects/SoundSamples.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Utilities/QualityAssurance/Monkey.h"
#include "ViewSystem/Controls/ControlsCodeWords.h"
#include "ViewSystem/Controls/StampSounds.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"

#define TAVEL_GENERATED_HEADER "SoundStamp.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SoundStamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The header writes the class number by hand; this stops the build if it drifts from the generated
// one.
static_assert(kSoundStampClass == SoundStamp_);

// These start nil and get their objects through kIndexicals below, so a new global here needs a
// row there too.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRecordingControlsWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentSoundStamp;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTelephoneConflictsWithSound;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRecordedSoundName;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSoundDurationChoiceBox;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFullHotLips;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iEmptyHotLips;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRecordingHotLips;

using namespace stamp_sounds;

namespace {

constexpr ClassNumber kSoundCouponClass{24};

// A nil or missing object answers 0 and is sent nothing, which lets callers use globals that are
// not bound yet.
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return Exists(object) ? uint32_t(ObjectMethod(object.Value(), operation, arguments)) : 0;
}
// A boolean answer is held in the low byte, so the higher bits are masked off before the test.
bool Answers(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return (Ask(object, operation, arguments) & 0xFF) != 0;
}
// Names this class and not the object's own, so the search goes on above SoundStamp even when self
// belongs to a subclass.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kSoundStampClass, self.Value(), operation, arguments));
}
RAMReference SoundOf(RAMReference self) { return ReadReferenceField(self, _Viewable_sound_fixedOffset_); }

// Both halves matter: the window may be open on another stamp, or still target this one while
// hidden.
bool WindowOnScreenTargeting(RAMReference self) {
  return Answers(iRecordingControlsWindow, operation_OnScreen) && Targets(iRecordingControlsWindow, self);
}

}  // namespace

// Levels below 2, zero and negative ones included, give one second. From 4 on the length is (level
// - 3) times 10000: level 4 gives 10000 and level 6 gives 30000.
uint32_t RecordingMilliseconds(int32_t level) {
  if (level < 2) return 1000;
  if (level == 2) return 2000;
  if (level == 3) return 5000;
  // No choice box offers more than a few steps; a damaged level cannot
  // wrap the length round to a short one.
  const uint64_t milliseconds = uint64_t(level - 3) * 10000;
  // The product is formed in 64 bits and held at the 32-bit maximum. Level 429499 still fits with
  // 4294960000; level 429500 would be 4294970000 and is clamped.
  return milliseconds > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(milliseconds);
}

// Only a nil reference counts as having no sound; the recording picture is never chosen here, so a
// refresh during recording replaces it.
void SoundStamp_RefreshImage(RAMReference self) {
  const RAMReference image = SoundOf(self).IsNil() ? iEmptyHotLips : iFullHotLips;
  ObjectMethod(self.Value(), operation_SetImage, Arguments(image.Value()));
}

void SoundStamp_SetSound(RAMReference self, RAMReference sound) {
  const RAMReference old = SoundOf(self);
  // Setting the same sound again leaves the window and the picture alone.
  if (old == sound) return;
  // The window is hidden while the old sound is still in the field. A stamp that had no sound
  // keeps the window open, so it can receive its first one there.
  if (!old.IsNil()) HideWhenTargeting(iRecordingControlsWindow, self);
  Inherited(self, operation_SetSound, Arguments(sound.Value()));
  // Sent after the inherited method has taken the new sound, because the picture is chosen from
  // the field.
  ObjectMethod(self.Value(), operation_RefreshImage);
}

void SoundStamp_Stop(RAMReference self) {
  const RAMReference sound = SoundOf(self);
  if (Exists(sound)) ObjectMethod(sound.Value(), operation_Stop);
  // The don't-dirty level is suspended just for the refresh, and the saved value is handed back
  // afterwards. The two calls belong together: a return between them would leave the level
  // suspended.
  const ArgumentWord level = Intrinsic(intrinsic_SuspendDontDirtyLevel);
  ObjectMethod(self.Value(), operation_RefreshImage);
  Intrinsic(intrinsic_ResumeDontDirtyLevel, level);
}

// Records into the stamp's own sound, first giving it a copy of the blank one if it has none.
// Without a microphone nothing happens; if the recording resource is taken, the conflict is
// announced and the stamp stays as it was.
void SoundStamp_BeginRecord(RAMReference self) {
  if (!Exists(iMicrophone)) return;
  if (!Answers(iMicrophone, operation_RecordingResourceIsAvailable)) {
    Ask(iTelephoneConflictsWithSound, operation_Announce);
    return;
  }
  RAMReference sound = SoundOf(self);
  if (sound.IsNil()) {
    // Nothing to record into without the blank sound.
    if (!Exists(iPrototypeSound)) return;
    // The copy is made near the stamp and written straight to the field. Going through SetSound
    // would also send RefreshImage, which is not wanted just before the recording picture is set.
    sound = Object_CopyNear(iPrototypeSound, self);
    WriteReferenceField(self, _Viewable_sound_fixedOffset_, sound);
  } else if (SongIsPlaying()) {
    StopAllSongs();
  }
  ObjectMethod(self.Value(), operation_SetImage, Arguments(iRecordingHotLips.Value()));
  Ask(sound, operation_SetName, Arguments(iRecordedSoundName.Value()));
  // Draws the recording picture now, before the recording is started below.
  RedrawNow();
  // The level is a 16.16 number: 0x30000 becomes 3 and so 5000 ms. A missing choice box answers 0,
  // which gives the shortest length, 1000 ms.
  const int32_t level = math::FixedToInt(int32_t(Ask(iSoundDurationChoiceBox, operation_Level)));
  Ask(sound, operation_StartRecordingSound, Arguments(RecordingMilliseconds(level), 0u));
}

// Compares the microphone's count with the size of the sound's extra data. With a count of 4000
// and a size of 16000 the result is 25, returned as 0x190000. A missing sound or one without data
// gives 0, which also keeps the division from a zero size.
uint32_t SoundStamp_PlaybackPercentage(RAMReference self) {
  const RAMReference sound = SoundOf(self);
  if (!Exists(sound)) return 0;
  const uint32_t size = Object_ExtraSize(sound);
  if (size == 0) return 0;
  // The product needs 64 bits, since 100 times the count passes 32 bits above 42949672. The
  // division drops the fraction before the shift, so the result is a whole per cent.
  const uint64_t percent = uint64_t(100) * Ask(iMicrophone, operation_Count) / size;
  return uint32_t(percent << 16);
}

uint32_t SoundStamp_InputLevel(RAMReference) { return Ask(iMicrophone, operation_InputLevel); }

bool SoundStamp_CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t part) {
  // Sound coupons are refused before the inherited method is asked; other coupons, and a missing
  // one, are left to its judgement.
  if (Exists(coupon) && Object_Implements(coupon, kSoundCouponClass)) return false;
  return (Inherited(self, operation_CanAcceptCoupon, Arguments(coupon.Value(), uint32_t(part))) & 0xFF) != 0;
}

void SoundStamp_Tap(RAMReference self, RAMReference touchInput) {
  const RAMReference sound = SoundOf(self);
  // Inside iOrvikWindow the stamp keeps to the inherited tap: neither the option key nor a missing
  // sound opens the recording controls there.
  if (Same(EnclosingOfClass(self, kStampWindowClass), iOrvikWindow)) {
    Inherited(self, operation_Tap, Arguments(touchInput.Value()));
    return;
  }
  if (!Exists(sound) || StartOptionKey(touchInput)) {
    // A window already on screen gets ShowOrHide first, ahead of its setup for this stamp.
    if (Answers(iRecordingControlsWindow, operation_OnScreen)) Ask(iRecordingControlsWindow, operation_ShowOrHide);
    // If the global holds an indexical, the indexical is pointed at this stamp and the global
    // keeps its value, so whoever refers through the same indexical finds the new stamp. Otherwise
    // the global takes the reference itself.
    if (Object_IsIndexical(iCurrentSoundStamp))
      Object_SetIndexical(iCurrentSoundStamp, self);
    else
      iCurrentSoundStamp = self;
    PlayTouchSound();
    Ask(iRecordingControlsWindow, operation_SetUpTargetWindow, Arguments(self.Value(), self.Value()));
    return;
  }
  // The message goes to the sound and not to the stamp, so the picture is not refreshed on this
  // path.
  if (IsThisPlaying(sound)) {
    ObjectMethod(sound.Value(), operation_Stop);
    return;
  }
  Inherited(self, operation_Tap, Arguments(touchInput.Value()));
}

void SoundStamp_SetOrigin(RAMReference self, const Dot& origin) {
  // Decided once before the move, so the steps before and after it agree. The window is dirtied at
  // its old place first and at its new place last; without the first, the area it leaves would not
  // be marked for redrawing.
  const bool moveWindow = WindowOnScreenTargeting(self);
  if (moveWindow) Ask(iRecordingControlsWindow, operation_DirtyBounds);
  Inherited(self, operation_SetOrigin, Arguments(HostWord(&origin)));
  if (moveWindow && Exists(iRecordingControlsWindow)) {
    Ask(iRecordingControlsWindow, operation_BoundsChanged);
    Ask(iRecordingControlsWindow, operation_DirtyBounds);
  }
}

void SoundStamp_Finalize(RAMReference self) {
  // Comes before the inherited Finalize, while self can still be compared with the window's
  // target.
  HideWhenTargeting(iRecordingControlsWindow, self);
  Inherited(self, operation_Finalize);
}

void SoundStamp_AboutToShow(RAMReference self) {
  // The sound may have changed without SetSound, as BeginRecord does, so the picture is brought up
  // to date before the stamp appears.
  ObjectMethod(self.Value(), operation_RefreshImage);
  Inherited(self, operation_AboutToShow);
}

namespace {

using namespace graphics_routines;
using controls_code_words::StampKindsCode;
using native_routine_table::W;

// Stands in the Pause slot: the stamp answers the operation and does nothing.
ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_SetOrigin.Value(), StampKindsCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The argument word carries the address of the dot, the counterpart of HostWord in
       // SetOrigin. The comma gives the void call the 0 that the table's signature asks for.
       return SoundStamp_SetOrigin(Ref(s), *P<const Dot>(a.words[0])), 0;
     }},
    {operation_RefreshImage.Value(), StampKindsCode(21),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SoundStamp_RefreshImage(Ref(s)), 0; }},
    {operation_SetSound.Value(), StampKindsCode(22),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SoundStamp_SetSound(Ref(s), Ref(a.words[0])), 0; }},
    {operation_Stop.Value(), StampKindsCode(23),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SoundStamp_Stop(Ref(s)), 0; }},
    {operation_BeginRecord.Value(), StampKindsCode(24),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SoundStamp_BeginRecord(Ref(s)), 0; }},
    {operation_Pause.Value(), StampKindsCode(25), Nothing},
    {operation_PlaybackPercentage.Value(), StampKindsCode(26),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SoundStamp_PlaybackPercentage(Ref(s)); }},
    {operation_InputLevel.Value(), StampKindsCode(27),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SoundStamp_InputLevel(Ref(s)); }},
    {operation_CanAcceptCoupon.Value(), StampKindsCode(28),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The part travels as an argument word and is narrowed back to a signed number; the answer
       // is made exactly 1 or 0.
       return SoundStamp_CanAcceptCoupon(Ref(s), Ref(a.words[0]), int32_t(W(a.words[1]))) ? 1 : 0;
     }},
    {operation_Tap.Value(), StampKindsCode(29),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SoundStamp_Tap(Ref(s), Ref(a.words[0])), 0; }},
    {operation_TimedAction.Value(), StampKindsCode(30),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ObjectMethod(s, operation_PlaySound), 0; }},
    {operation_Finalize.Value(), StampKindsCode(31),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SoundStamp_Finalize(Ref(s)), 0; }},
    {operation_AboutToShow.Value(), StampKindsCode(32),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SoundStamp_AboutToShow(Ref(s)), 0; }},
};

// Names are tied to routines by code number alone, so a slot changed in kOperations must change
// here too. Pause and TimedAction have names though their bodies sit in the table above.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"SoundStamp_SetOrigin", StampKindsCode(20)},          {"SoundStamp_RefreshImage", StampKindsCode(21)},
    {"SoundStamp_SetSound", StampKindsCode(22)},           {"SoundStamp_Stop", StampKindsCode(23)},
    {"SoundStamp_BeginRecord", StampKindsCode(24)},        {"SoundStamp_Pause", StampKindsCode(25)},
    {"SoundStamp_PlaybackPercentage", StampKindsCode(26)}, {"SoundStamp_InputLevel", StampKindsCode(27)},
    {"SoundStamp_CanAcceptCoupon", StampKindsCode(28)},    {"SoundStamp_Tap", StampKindsCode(29)},
    {"SoundStamp_TimedAction", StampKindsCode(30)},        {"SoundStamp_Finalize", StampKindsCode(31)},
    {"SoundStamp_AboutToShow", StampKindsCode(32)},
};

// The microphone, the blank sound and the palette window are other
// layers' globals: registered here under the same names and globals, they
// are bound whether or not those layers register them too.
const ImageIndexical kIndexicals[] = {
    {"iRecordingControlsWindow", &iRecordingControlsWindow},
    {"iCurrentSoundStamp", &iCurrentSoundStamp},
    {"iTelephoneConflictsWithSound", &iTelephoneConflictsWithSound},
    {"iRecordedSoundName", &iRecordedSoundName},
    {"iSoundDurationChoiceBox", &iSoundDurationChoiceBox},
    {"iFullHotLips", &iFullHotLips},
    {"iEmptyHotLips", &iEmptyHotLips},
    {"iRecordingHotLips", &iRecordingHotLips},
    {"iMicrophone", &iMicrophone},
    {"iPrototypeSound", &iPrototypeSound},
    {"iOrvikWindow", &iOrvikWindow},
};

// Has static storage, so the span SoundStampOperations returns stays valid for the whole run.
constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> SoundStampOperations() { return kOperationMethods; }

// Registers the callable code, then its names, then the globals to bind.
void EnterSoundStampRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
