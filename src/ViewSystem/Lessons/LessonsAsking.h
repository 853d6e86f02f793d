// What the lesson classes ask of views, windows, tools, texts and the
// system by operation or intrinsic number, so that any object that answers
// them may stand where a lesson expects a view or a window.
#pragma once

#include <cstdint>

#include "SystemNumbers.h"

#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/WindowsAsking.h"

namespace lessons_asking {

using namespace windows_asking;

inline constexpr ClassNumber kWindowClass{178};
inline constexpr ClassNumber kButtonClass{64};

// Whether the object is of the class and carries the class's fields up to
// the given end (a damaged or foreign object answers as having none).
inline bool HasFieldsOf(RAMReference object, ClassNumber classNumber, uint32_t fieldsEnd) {
  return Is(object, classNumber) && Object_FixedSize(Object_DirectID(object)) >= fieldsEnd;
}
inline RAMReference Direct(RAMReference object) { return Exists(object) ? Object_DirectID(object) : nilObject; }

inline Box ContentBoxOf(RAMReference view) { return BoxOf(view, operation_ContentBox); }
inline Box BoundsBoxOf(RAMReference view) { return BoxOf(view, operation_BoundsBox); }
inline void MoveBy(RAMReference view, const Dot& delta) { Send(view, operation_MoveBy, Arguments(HostWord(&delta))); }
inline void SetOrigin(RAMReference view, const Dot& dot) { Send(view, operation_SetOrigin, Arguments(HostWord(&dot))); }
inline Dot StartPoint(RAMReference touchInput) { return DotOf(touchInput, operation_StartPoint); }
inline void SetVisible(RAMReference view, bool visible) {
  if (Exists(view)) Send(view, operation_SetVisible, Arguments(visible ? 1u : 0u));
}
inline bool IsSubviewOf(RAMReference view, RAMReference of) {
  return Exists(view) && Exists(of) && Answers(view, operation_IsSubviewOf, Arguments(of.Value()));
}
// The nearest window among the view and its superviews (nil: none).
inline RAMReference EnclosingWindow(RAMReference view) {
  for (RAMReference v = view; Exists(v); v = Viewable_Superview(v))
    if (Is(v, kWindowClass)) return v;
  return nilObject;
}
inline void Show(RAMReference window) {
  if (Exists(window)) Send(window, operation_Show);
}
inline void Hide(RAMReference window) {
  if (Exists(window)) Send(window, operation_Hide);
}
inline void GoTo(RAMReference place) {
  if (Exists(place)) Send(place, operation_GoTo);
}

// The tool intrinsics.
inline void SetTool(RAMReference tool) { Intrinsic(intrinsic_SetTool, tool.Value()); }
inline void SetTouchTool() { Intrinsic(intrinsic_SetTouchTool); }
inline RAMReference CurrentTool() { return RAMReference(uint32_t(Intrinsic(intrinsic_GetTool))); }
inline void FlushTouches() { Intrinsic(intrinsic_FlushTouches); }
inline bool OptionKeyDown() { return (Intrinsic(intrinsic_OptionKey) & 0xFF) != 0; }
// The box inverted count times, each state held the milliseconds.
inline void BlinkBox(const Box& box, uint32_t count, uint32_t milliseconds) {
  Intrinsic(intrinsic_BlinkBox, HostWord(&box), Arguments(count, milliseconds));
}
inline bool VisibleBalloonDot(RAMReference view, Dot* dot) {
  return (Intrinsic(intrinsic_VisibleBalloonDot, view.Value(), Arguments(HostWord(dot))) & 0xFF) != 0;
}
inline RAMReference Numeral(uint32_t n) { return RAMReference(uint32_t(Intrinsic(intrinsic_Numeral, n))); }

// Line n of the text mapping becomes the text.
inline void ReplaceLine(RAMReference mapping, uint32_t line, RAMReference text) {
  if (Exists(mapping)) Send(mapping, operation_ReplaceLine, Arguments(line, text.Value()));
}
inline void MapText(RAMReference text, RAMReference mapping) {
  if (Exists(text) && Exists(mapping)) Send(mapping, operation_MapText, Arguments(text.Value(), 0u));
}
inline void ReplaceText(RAMReference holder, RAMReference text) {
  if (Exists(holder)) Send(holder, operation_ReplaceText, Arguments(text.Value()));
}
inline void DeleteText(RAMReference holder) {
  if (Exists(holder)) Send(holder, operation_DeleteText);
}

}  // namespace lessons_asking
