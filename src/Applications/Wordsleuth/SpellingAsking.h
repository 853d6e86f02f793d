// How the spelling check's classes ask things of views, windows, texts and
// the system: by operation or intrinsic number, tolerant of nil and dead
// references, and the system objects they reach by indexical name.
#pragma once

#include <cstdint>
#include <string_view>

#include "BuildingBlocks/Text/IndexicalByName.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/Windows/WindowsAsking.h"

namespace spelling_asking {
using namespace windows_asking;

inline RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }
inline RAMReference Named(std::string_view indexical) { return IndexicalByName(indexical); }

// Sends only to an object that exists (0 otherwise).
inline uint32_t Tell(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return Exists(object) ? Send(object, operation, arguments) : 0;
}
inline RAMReference AskObject(RAMReference object, OperationNumber operation,
                              const ArgumentWords& arguments = Arguments()) {
  return RAMReference(Tell(object, operation, arguments));
}
inline bool Visible(RAMReference view) { return Exists(view) && Answers(view, operation_Visible); }
// Windows show and hide; other views are made visible or not, marking
// their area dirty.
inline void Show(RAMReference window) { Tell(window, operation_Show); }
inline void Hide(RAMReference window) { Tell(window, operation_Hide); }
inline void ShowView(RAMReference view) {
  Tell(view, operation_SetVisible, Arguments(1u));
  Tell(view, operation_DirtyShow);
}
inline void HideView(RAMReference view) {
  Tell(view, operation_DirtyHide);
  Tell(view, operation_SetVisible, Arguments(0u));
}
inline void SetName(RAMReference view, RAMReference name) { Tell(view, operation_SetName, Arguments(name.Value())); }
inline RAMReference NameOf(RAMReference view) { return AskObject(view, operation_Name); }
inline void SetRelativeOrigin(RAMReference view, const Dot& dot) {
  Tell(view, operation_SetRelativeOrigin, Arguments(HostWord(&dot)));
}
inline void SetOrigin(RAMReference view, const Dot& dot) { Tell(view, operation_SetOrigin, Arguments(HostWord(&dot))); }
inline Dot OriginOf(RAMReference view) { return Exists(view) ? DotOf(view, operation_Origin) : Dot{}; }
inline Box ContentBoxOf(RAMReference view) { return Exists(view) ? BoxOf(view, operation_ContentBox) : Box{}; }

inline void DontDirty() { IntrinsicIfEntered(intrinsic_DontDirty); }
inline void DoDirty() { IntrinsicIfEntered(intrinsic_DoDirty); }
inline void RedrawNow() { IntrinsicIfEntered(intrinsic_RedrawNow); }
inline void FlushTouches() { IntrinsicIfEntered(intrinsic_FlushTouches); }
inline void DriveBusyCursor() { IntrinsicIfEntered(intrinsic_DriveBusyCursor); }
inline void ShowBusy() { IntrinsicIfEntered(intrinsic_ShowFingerprint); }
inline void HideBusy() { IntrinsicIfEntered(intrinsic_HideFingerprint); }
inline bool OptionKeyDown() { return (IntrinsicIfEntered(intrinsic_OptionKey) & 0xFF) != 0; }
inline void RestoreTouchTool() { IntrinsicIfEntered(intrinsic_SetTouchTool); }
}  // namespace spelling_asking
