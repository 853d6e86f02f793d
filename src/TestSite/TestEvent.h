// TestEvent: how a test waits for work that completes on another actor.
// Fields, in order: msecBeforeWaitAnnouncement, msecBeforeFail (32-bit
// milliseconds), waitAnnouncement, failAnnouncement (announcements or nil).
//
// WaitForEvent checks the event first in every pass, so one that has
// already happened succeeds at once whatever the times. The deadlines are
// compared by the signed difference of the millisecond clock, so a wait
// begun near the clock's 32-bit wrap lasts as long as any other.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "TestEvent.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kTestEventClass = TestEvent_;  // provisional

// Whether the time `now` is strictly later than `deadline` on the wrapping
// millisecond clock.
inline bool StrictlyLater(uint32_t now, uint32_t deadline) { return int32_t(now - deadline) > 0; }

bool TestEvent_WaitForEvent(RAMReference self);

void InstallTestEventRoutines();
