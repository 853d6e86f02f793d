// Utilities' CheckAbort, which long-running work calls freely: it drives
// the busy cursor every time, and at most every 500 ms it moves the current
// status announcement's indicator on by one (0 to 99, then 0 again) while
// that announcement is on screen, and lets the other actors run.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kCheckAbortIntrinsic{0xc9};
inline constexpr CodeWord kUtilities_CheckAbort = SystemCode(5390);
// What it asks of the announcements.
inline constexpr OperationNumber kAnnouncementDisplayOperation{0x61};
inline constexpr OperationNumber kUpdateStatusIndicatorOperation{0x451};
inline constexpr uint32_t kCheckAbortInterval = 500;
inline constexpr uint32_t kIndicatorWrap = 100;

// The status announcement presented last (nil: none), bound by the
// announcements' subsystem.
extern RAMReference iCurrentStatusAnnouncement;
// Now at the last full step, and the indicator value it sent last.
extern uint32_t lastAbortTime;
extern uint32_t abortIndicator;

void CheckAbort();

void InstallCheckAbortRoutines();
