// What the book classes ask of views, places and the system by operation
// number: origins and boxes, the option key of a touch, the hop delay, and
// the views of the current scene that books lie among.
#pragma once

#include <cstdint>

#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/WindowsAsking.h"

namespace books_asking {

using namespace windows_asking;

inline constexpr ClassNumber kShelfClass{151};
inline constexpr ClassNumber kCorridorClass{2372};

// Whether the object is of the class and carries the class's fields up to
// the given end (a damaged or foreign object answers as having none).
inline bool HasFieldsOf(RAMReference object, ClassNumber classNumber, uint32_t fieldsEnd) {
  return Is(object, classNumber) && Object_FixedSize(Object_DirectID(object)) >= fieldsEnd;
}

inline Dot Origin(RAMReference view) { return DotOf(view, operation_Origin); }
inline void SetOrigin(RAMReference view, const Dot& dot) { Send(view, operation_SetOrigin, Arguments(HostWord(&dot))); }
inline Box ContentBoxOf(RAMReference view) { return BoxOf(view, operation_ContentBox); }
inline Box BorderBoxOf(RAMReference view) { return BoxOf(view, operation_BorderBox); }

inline bool OnShelf(RAMReference view) { return Is(Viewable_Superview(view), kShelfClass); }

inline bool OptionKey(RAMReference touch, OperationNumber which) { return Exists(touch) && Answers(touch, which); }

inline uint32_t HopDelay() { return Exists(iSystem) ? Send(iSystem, operation_HopDelay) : 0; }

// The view that holds the current scene's books: the scene, or its first
// subview when that is a corridor.
inline RAMReference BooksPlace(RAMReference scene) {
  if (!Exists(scene)) return nilObject;
  const RAMReference first = Viewable_Count(scene) > 0 ? Viewable_At(scene, 1) : nilObject;
  return Is(first, kCorridorClass) ? first : scene;
}


}  // namespace books_asking
