// What the sound stamp and the song stamp share: the shared windows that
// target one stamp at a time, the sounds' and songs' own questions asked
// without trusting that the objects are there, and the touch sound, which
// the scenes own.
#pragma once

#include <cstdint>
#include <string_view>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// The class of songs; its class operations tell whether any song plays
// and stop them all.
inline constexpr ClassNumber kMIDISongClass{449};
// The windows a view can stand in, and the scenes.
inline constexpr ClassNumber kStampWindowClass{178};
inline constexpr ClassNumber kStampSceneClass{277};

namespace stamp_sounds {

bool Exists(RAMReference object);
bool Same(RAMReference a, RAMReference b);
// The nearest of the view and its superviews that implements the class;
// nil when none does.
RAMReference EnclosingOfClass(RAMReference view, ClassNumber classNumber);
// Whether the sound (or song) is the one playing now; false without one.
bool IsThisPlaying(RAMReference sound);
void PlaySound(RAMReference sound);
// Stops the sound when it is playing now.
void StopIfPlaying(RAMReference sound);
// Whether a song is playing, and stopping all song playing: nothing
// without the song class.
bool SongIsPlaying();
void StopAllSongs();
// Whether the option key was down when the touch began.
bool StartOptionKey(RAMReference touchInput);
// Whether the shared window exists and targets the stamp; hides it then.
bool Targets(RAMReference window, RAMReference stamp);
void HideWhenTargeting(RAMReference window, RAMReference stamp);
// The indexical a layer registered under the name, nil when none did or
// the image has none (the touch sound belongs to the scenes, above).
RAMReference RegisteredIndexical(std::string_view name);
void PlayTouchSound();

}  // namespace stamp_sounds
