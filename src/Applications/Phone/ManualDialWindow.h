// Class ManualDialWindow (368): the announcement window shown while the
// user dials by hand. It holds dialingSemaphore from its Init (or from
// being shown) until it hides; the dialing code waits on that semaphore.
// A hide releases it only while the window holds it, once, so a second
// hide cannot free a dialer that came later. The info-topic view grows to
// its content and the views below it move down with it; the quiet
// announcement is presented once the window has gone.
#pragma once

#include <cstdint>
#include <span>

#include "Applications/Phone/PhoneFields.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "ManualDialWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kManualDialWindowClass = ManualDialWindow_;
inline constexpr uint32_t kManualDialWindowFixedWords =
    (_ManualDialWindow_fixedOffset_ + _ManualDialWindow_leafSize_ + 3) / 4;

namespace manual_dial_window {
inline constexpr uint32_t kDialingSemaphore = _ManualDialWindow_dialingSemaphore_fixedOffset_;
inline constexpr uint32_t kInfoTopicView = _ManualDialWindow_infoTopicView_fixedOffset_;
inline constexpr uint32_t kQuietAnnouncement = _ManualDialWindow_quietAnnouncement_fixedOffset_;
inline constexpr PhoneFlag kHoldsSemaphore{TAVEL_BIT_FIELD(_ManualDialWindow_holdsSemaphore_fixedOffset_)};
}  // namespace manual_dial_window

extern RAMReference iManualDialWindow;
extern RAMReference iManualDialProgress;

// A new semaphore near the window, acquired at once and held.
void ManualDialWindow_TakeSemaphore(RAMReference self);
// Shown, the window holds its semaphore again (the dialer re-arms it).
void ManualDialWindow_AboutToShow(RAMReference self);
// The semaphore released if the window holds it, the touch tool restored,
// the progress retracted; the quiet announcement comes soon after the
// inherited hide.
void ManualDialWindow_AboutToHide(RAMReference self);
// The topic's text in the window; the info-topic view sized to its
// content, the views after it moved down by its growth, the window's
// bottom extended; shown and drawn at once.
void ManualDialWindow_ShowInfoTopic(RAMReference self, RAMReference topic);
// The run-soon step after a hide: the quiet announcement presented and
// forgotten.
void ManualDialWindow_PresentQuietAnnouncement(RAMReference self);

std::span<const SystemMethod> ManualDialWindowOperations();
void InstallManualDialWindowRoutines();
