/*
 * Small helpers for playing, stopping and finding sounds, and for finding the views and windows
 * around a stamp. They keep no state of their own: each call asks the object or the song class
 * afresh, and a nil or vanished object counts as a plain no or as nothing to do.
 */
#include "ViewSystem/Controls/StampSounds.h"

#include "SystemNumbers.h"

#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace stamp_sounds {

namespace {

// A longer climb than this is a damaged tree.
constexpr uint32_t kLongestClimb = 4096;

bool Answers(RAMReference object, OperationNumber operation) {
  return Exists(object) && (uint32_t(ObjectMethod(object.Value(), operation)) & 0xFF) != 0;
}

}  // namespace

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// Two nil references are not the same here, since both objects must exist.
bool Same(RAMReference a, RAMReference b) {
  return Exists(a) && Exists(b) && Object_DirectID(a) == Object_DirectID(b);
}

// The view itself is tested first, so the nearest match wins. The climb ends with nil at the top
// or after 4096 views, even if the superviews form a ring.
RAMReference EnclosingOfClass(RAMReference view, ClassNumber classNumber) {
  RAMReference v = view;
  for (uint32_t climb = 0; Exists(v) && climb < kLongestClimb; ++climb) {
    if (Object_Implements(v, classNumber)) return v;
    v = Viewable_Superview(v);
  }
  return nilObject;
}

bool IsThisPlaying(RAMReference sound) { return Answers(sound, operation_IsThisPlaying); }

void PlaySound(RAMReference sound) {
  if (Exists(sound)) ObjectMethod(sound.Value(), operation_PlaySound);
}

void StopIfPlaying(RAMReference sound) {
  if (IsThisPlaying(sound)) ObjectMethod(sound.Value(), operation_Stop);
}

bool SongIsPlaying() {
  // Without the song class there is nothing to ask, so the answer is no.
  if (Object_ClassFromNumber(kMIDISongClass).IsNil()) return false;
  return (uint32_t(ClassMethod(kMIDISongClass, operation_IsPlaying)) & 0xFF) != 0;
}

void StopAllSongs() {
  if (!Object_ClassFromNumber(kMIDISongClass).IsNil()) ClassMethod(kMIDISongClass, operation_StopMIDI);
}

bool StartOptionKey(RAMReference touchInput) { return Answers(touchInput, kStartOptionKeyOperation); }

bool Targets(RAMReference window, RAMReference stamp) {
  // A window without a target never matches, even for a nil stamp.
  return Exists(window) && Same(RAMReference(uint32_t(ObjectMethod(window.Value(), operation_Target))), stamp);
}

void HideWhenTargeting(RAMReference window, RAMReference stamp) {
  if (Targets(window, stamp)) ObjectMethod(window.Value(), operation_Hide);
}

// Returns what the global holds at the time of the call, or nil for an unknown name, which
// PlaySound ignores.
RAMReference RegisteredIndexical(std::string_view name) {
  for (const ImageIndexical& entry : RegisteredImageIndexicals())
    if (entry.global != nullptr && name == entry.name) return *entry.global;
  return nilObject;
}

void PlayTouchSound() { PlaySound(RegisteredIndexical("iTouchSound")); }

}  // namespace stamp_sounds
