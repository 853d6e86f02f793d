// What the animations, annotations and sound buttons ask of views, images,
// sounds and the system by operation number.
#pragma once

#include <cstdint>

#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#include "SystemNumbers.h"

namespace goodies_asking {

using namespace windows_asking;

inline constexpr ClassNumber kCorridorClass{2372};
inline constexpr ClassNumber kOrientCouponClass{39};
inline constexpr ClassNumber kSceneClass{277};
// No image chain is followed further than this.
inline constexpr uint32_t kLongestChain = 4096;

// Whether the object is of the class and carries the class's fields up to
// the given end (a damaged or foreign object answers as having none).
inline bool HasFieldsOf(RAMReference object, ClassNumber classNumber, uint32_t fieldsEnd) {
  return Is(object, classNumber) && Object_FixedSize(Object_DirectID(object)) >= fieldsEnd;
}

inline Dot Origin(RAMReference view) { return DotOf(view, operation_Origin); }
inline void SetOrigin(RAMReference view, const Dot& dot) { Send(view, operation_SetOrigin, Arguments(HostWord(&dot))); }
inline Dot RelativeOrigin(RAMReference view) { return DotOf(view, operation_RelativeOrigin); }
inline void SetRelativeOrigin(RAMReference view, const Dot& dot) {
  Send(view, operation_SetRelativeOrigin, Arguments(HostWord(&dot)));
}
inline void MoveBy(RAMReference view, const Dot& delta) { Send(view, operation_MoveBy, Arguments(HostWord(&delta))); }
inline Box ContentBoxOf(RAMReference view) { return BoxOf(view, operation_ContentBox); }
inline Box BoundsBoxOf(RAMReference view) { return BoxOf(view, operation_BoundsBox); }
inline Box ThicknessOf(RAMReference image) { return BoxOf(image, operation_Thickness); }

// The system's gravity, added to a travelling animation's vertical velocity.
inline int32_t Gravity() { return Exists(iSystem) ? int32_t(Send(iSystem, operation_Gravity)) : 0; }

inline bool ContainsText(RAMReference text, RAMReference pattern) {
  if (!Exists(text) || !Exists(pattern)) return false;
  return (Intrinsic(kContainsTextIntrinsic, text.Value(), Arguments(pattern.Value())) & 0xFF) != 0;
}

}  // namespace goodies_asking
