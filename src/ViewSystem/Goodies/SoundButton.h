// SoundButton (class 108): a button whose sound field holds an indexical
// that the button re-points. A sound is taken when it is nil, or a sound
// object (a Sound only while the button's sound is one of the standard
// orchestra's) that does not lead back to the button through the
// button's own indexical. With the option key a tap restores the default
// from iDefaultSoundButtonValues (pairs: button, sound).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kSoundButtonClass{108};
// What every sound object implements.
inline constexpr ClassNumber kSoundObjectClass{101};

extern RAMReference iDefaultSoundButtonValues;
// The orchestra of MIDI instruments is the sound objects' (MIDISongClass).
extern RAMReference iDefaultOrchestra;

bool SoundButton_CanAcceptSound(RAMReference button, RAMReference sound);
void SoundButton_SetSound(RAMReference button, RAMReference sound);
void SoundButton_RestoreDefaultSound(RAMReference button);
void SoundButton_Action(RAMReference button, bool optionKey);

std::span<const SystemMethod> SoundButtonOperations();
void EnterSoundButtonRoutines();
