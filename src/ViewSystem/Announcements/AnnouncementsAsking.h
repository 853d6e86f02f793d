// How the announcements ask things of objects whose classes live in other
// libraries (windows, stamps, the carousel, sounds): by operation number,
// tolerant of nil and of references whose object is gone. The questions of
// identity and class are the scenes' (EntrancesAsking.h).
#pragma once

#include <cstdint>

#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "ViewSystem/Scenes/EntrancesAsking.h"

namespace announcements_asking {

using entrances_asking::Answers;
using entrances_asking::Ask;
using entrances_asking::Exists;
using entrances_asking::Is;
using entrances_asking::Same;

// Nothing is sent to nil or to an object that is gone: the answer is 0.
inline uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return Ask(object, operation, arguments).Value();
}
// A view's subviews, counted from 1.
inline uint32_t ViewCount(RAMReference view) { return Send(view, kCountOperation); }
inline RAMReference ViewAt(RAMReference view, uint32_t index) { return Ask(view, kAtOperation, Arguments(index)); }
inline void PlaySound(RAMReference sound) {
  if (Exists(sound)) Send(sound, system_services::kPlaySoundOperation);
}

}  // namespace announcements_asking
