// Restarting the system so that packing up, destroying or reverting a
// package takes effect: its classes, exports and installed items leave the
// running system only with the world they were entered in.
//
// RestartSoon lets the current input finish first: the restart itself is
// user-level run-soon work. RestartNow waits (at most about two seconds)
// for the trash sound, so that the sound of a package being thrown away is
// never cut off, then commits, marks the shutdown as scheduled and silent
// ('SLNT') and resets the device.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "SystemNumbers.h"

// Sent to iTrashSound: whether it is still playing (a Sound's operation, at
// the number every sound and song answers).
inline constexpr OperationNumber kIsThisPlayingOperation = operation_IsThisPlaying;
// The longest wait for the trash sound.
inline constexpr uint32_t kTrashSoundWaitMilliseconds = 2000;

inline constexpr CodeWord kRestartNowCode = SystemCode(8050);
inline constexpr CodeWord kTrashSoundTookTooLongCode = SystemCode(8051);

// The sound played when something is thrown away (nil until bound: then
// nothing is waited for).
extern RAMReference iTrashSound;

void RestartSoon();
[[noreturn]] void RestartNow();
// Runs pending run-soon work while the trash sound plays, for at most
// kTrashSoundWaitMilliseconds, driving the busy cursor every sixteenth
// pass.
void WaitForTrashSound();

void InstallPackageRestartRoutines();
