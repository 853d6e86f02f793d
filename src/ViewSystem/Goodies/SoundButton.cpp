/*
 * Lets a button take a sound, play it and fall back to a default one. Setting a sound runs
 * SoundButton_CanAcceptSound first, and the coupon routine uses the same test, so both ways in
 * follow one rule. Where the button's field holds an indexical, a change re-points that indexical
 * and leaves the field itself alone. The tables at the end tie the functions to system operations,
 * and EnterSoundButtonRoutines registers them.
 */
#include "ViewSystem/Goodies/SoundButton.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/Goodies/GoodiesAsking.h"
#include "ViewSystem/Goodies/GoodiesCodeWords.h"

#define TAVEL_GENERATED_HEADER "SoundButton.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kSoundButtonClass == SoundButton_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iDefaultSoundButtonValues;

using namespace goodies_asking;
using goodies_code_words::SoundButtonCode;

namespace {

constexpr ClassNumber kSoundClass{22};
constexpr ClassNumber kSoundCouponClass{24};

// The button's sound indexical, as stored.
RAMReference SoundField(RAMReference button) {
  return Is(button, kSoundButtonClass) ? ReadReferenceField(button, _Viewable_sound_fixedOffset_) : nilObject;
}
bool IsIndexical(RAMReference r) { return !r.IsNil() && Object_IsIndexical(r); }
// Follows an indexical to the object it stands for, so that sounds can be compared and played as
// objects; nil when there is none.
RAMReference Resolved(RAMReference r) { return Exists(r) ? Object_DirectID(r) : nilObject; }
// Search answers a position counted from 1, so 0 means the item is absent.
bool Holds(RAMReference list, RAMReference item) {
  return Exists(list) && !item.IsNil() && Send(list, operation_Search, Arguments(item.Value())) != 0;
}

}  // namespace

bool SoundButton_CanAcceptSound(RAMReference button, RAMReference sound) {
  if (!Exists(sound)) return true;
  if (!Is(sound, kSoundObjectClass)) return false;
  const RAMReference cur = SoundField(button);
  const RAMReference orchestra = AnnouncementIndexicalValue(iDefaultOrchestra);
  // The list is searched for the reference as stored in the field, not for the object it resolves
  // to.
  if (Holds(orchestra, cur) && !Is(sound, kSoundClass)) return false;
  // Pointing the button's indexical at the button shows whether the sound
  // leads back through it.
  RAMReference d;
  if (IsIndexical(cur)) {
    const RAMReference previous = Object_SetIndexical(cur, button);
    d = Object_DirectID(sound);
    // The old target goes back before the result is judged, since a mere test must leave the
    // indexical as it found it.
    Object_SetIndexical(cur, previous);
  } else {
    d = Object_DirectID(sound);
  }
  return !Same(d, button);
}

// A refused sound changes nothing and plays nothing.
void SoundButton_SetSound(RAMReference button, RAMReference sound) {
  if (!SoundButton_CanAcceptSound(button, sound)) return;
  const RAMReference cur = SoundField(button);
  if (IsIndexical(cur))
    Object_SetIndexical(cur, sound);
  else
    InheritedFrom(kSoundButtonClass, button, operation_SetSound, Arguments(sound.Value()));
  // The field is read again because the inherited setter may have replaced its reference.
  PlaySound(Resolved(SoundField(button)));
}

void SoundButton_RestoreDefaultSound(RAMReference button) {
  const RAMReference defaults = AnnouncementIndexicalValue(iDefaultSoundButtonValues);
  if (!Exists(defaults)) return;
  // The list alternates button and default: a button found at position 3 has its default at 4, and
  // with a count of only 3 the button is left as it is.
  const uint32_t i = Send(defaults, operation_Search, Arguments(button.Value()));
  if (i == 0 || i + 1 > Send(defaults, operation_Count)) return;
  const RAMReference cur = SoundField(button);
  if (IsIndexical(cur)) Object_SetIndexical(cur, Ask(defaults, operation_At, Arguments(i + 1)));
}

void SoundButton_Action(RAMReference button, bool optionKey) {
  if (optionKey) {
    const RAMReference old = Resolved(SoundField(button));
    SoundButton_RestoreDefaultSound(button);
    const RAMReference now = Resolved(SoundField(button));
    // Two nils count as no change, so a button that had no sound and still has none starts nothing
    // here.
    if (!Same(now, old) && !(old.IsNil() && now.IsNil())) {
      if (Exists(old)) Send(old, operation_Stop);
      PlaySound(now);
    }
  }
  // The inherited action follows with or without the option key.
  InheritedFrom(kSoundButtonClass, button, operation_Action);
}

namespace {

using namespace graphics_routines;

// The code words must pair with the same numbers in kRoutineNames, since both tables identify a
// routine by them.
constexpr GraphicsRoutine kOperations[] = {
    {operation_SetSound.Value(), SoundButtonCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SoundButton_SetSound(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_CanAcceptCoupon.Value(), SoundButtonCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference coupon = Ref(a.words[0]);
       // A sound coupon is judged by the object it carries; other coupons get the inherited
       // answer.
       if (Is(coupon, kSoundCouponClass))
         return SoundButton_CanAcceptSound(Ref(s), Ask(coupon, operation_CouponObject)) ? 1 : 0;
       return InheritedFrom(kSoundButtonClass, Ref(s), operation_CanAcceptCoupon, Arguments(W(a.words[0]), W(a.words[1])));
     }},
    {operation_Action.Value(), SoundButtonCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SoundButton_Action(Ref(s), (IntrinsicIfEntered(intrinsic_OptionKey) & 0xFF) != 0);
       return 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"SoundButton_SetSound", SoundButtonCode(0)},
    {"SoundButton_CanAcceptCoupon", SoundButtonCode(1)},
    {"SoundButton_Action", SoundButtonCode(2)},
};

const ImageIndexical kIndexicals[] = {
    {"iDefaultSoundButtonValues", &iDefaultSoundButtonValues},
};

constexpr auto kMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> SoundButtonOperations() { return kMethods; }

void EnterSoundButtonRoutines() {
  RegisterImageIndexicals(kIndexicals);
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
