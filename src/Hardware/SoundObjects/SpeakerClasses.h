// The Speaker and OstraSpeaker classes over the speaker and device-speaker
// modules. The device speaker's class makes the one speaker (iSpeaker, a
// transient OstraSpeaker) at boot and ties the modules to the object
// world: sounds opened through their objects, the system's master volume
// and shutdown flag, the low-power announcement, the MIDI songs' tracked
// reads, the speaker's deferred work run by the system's own, and Honk
// playing the error sound. (A restart of the board forgets them all, so
// every boot binds them again.)
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "Speaker.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "OstraSpeaker.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSpeakerClass = Speaker_;
inline constexpr ClassNumber kOstraSpeakerClass = OstraSpeaker_;

// The announcement that no sound will play while the battery is low.
extern RAMReference iPowerLowSoundWillNotPlay;

// Binds the modules to the object world (ReinitializeClass does it).
void BindSoundModules();

void Speaker_SetVolume(RAMReference self, uint32_t volume);
void Speaker_ReinitializeClass();
void Speaker_ResetClass();
void OstraSpeaker_SetVolume(RAMReference self, uint32_t volume);
void OstraSpeaker_ReinitializeClass();
void OstraSpeaker_ResetClass();

void InstallSpeakerClassRoutines();
