/*
 * Plays a view's sound by sending PlaySound to the object its sound field names, and enters both
 * operations in the routine tables. The two entry points share Play, whose answer tells whether a
 * sound was sent; that answer decides whether the caller's default sound gets its turn.
 */
#include "ViewSystem/ViewFramework/ViewSounds.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

// Plays the sound when it names an object; a stale reference plays nothing.
bool Play(RAMReference sound) {
  if (sound.IsNil() || !Object_HasObject(sound.Value())) return false;
  ObjectMethod(sound.Value(), operation_PlaySound);
  return true;
}

}  // namespace

void Viewable_PlaySound(RAMReference self) { Play(ReadReferenceField(self, _Viewable_sound_fixedOffset_)); }

void Viewable_PlaySoundWithDefault(RAMReference self, RAMReference sound) {
  // The default goes through the same test, so a nil or stale default is silent too. When the
  // view's own sound was sent, the default is not played after it.
  if (!Play(ReadReferenceField(self, _Viewable_sound_fixedOffset_))) Play(sound);
}

namespace {

using namespace graphics_routines;

// Slots 0 and 1 give codes 15220 and 15221. A routine needs the same slot in the operation table
// and in the name table.
constexpr CodeWord Code(uint32_t slot) { return SystemCode(15220 + slot); }

constexpr GraphicsRoutine kOperations[] = {
    {operation_PlaySound.Value(), Code(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_PlaySound(Ref(s));
       return 0;
     }},
    {operation_PlaySoundWithDefault.Value(), Code(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_PlaySoundWithDefault(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_PlaySound", Code(0)},
    {"Viewable_PlaySoundWithDefault", Code(1)},
};

}  // namespace

std::span<const GraphicsRoutine> ViewSoundOperations() { return kOperations; }

void EnterViewSoundRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
