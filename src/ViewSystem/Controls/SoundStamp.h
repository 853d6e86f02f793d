// SoundStamp (class 104): a stamp whose sound (the view's sound field) is
// a sampled sound it records and plays. Its picture follows the sound:
// iEmptyHotLips without one, iFullHotLips with one, iRecordingHotLips
// from BeginRecord until Stop or a new sound. A tap plays the sound, or
// stops it while it plays; without a sound, or with the option key down,
// it opens the recording controls window on the stamp. The window
// (iRecordingControlsWindow) targets one stamp at a time: the stamp hides
// it when it loses its sound or goes, and moves it along when it moves.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kSoundStampClass{104};
// The recording length in milliseconds for a level of the duration
// choice: 1 s below 2, 2 s at 2, 5 s at 3, then 10 s more a step.
uint32_t RecordingMilliseconds(int32_t level);

// The shared windows and pictures, each nil until the image binds it.
extern RAMReference iRecordingControlsWindow;
extern RAMReference iCurrentSoundStamp;
extern RAMReference iTelephoneConflictsWithSound;
extern RAMReference iRecordedSoundName;
extern RAMReference iSoundDurationChoiceBox;
extern RAMReference iFullHotLips;
extern RAMReference iEmptyHotLips;
extern RAMReference iRecordingHotLips;

void SoundStamp_RefreshImage(RAMReference self);
void SoundStamp_SetSound(RAMReference self, RAMReference sound);
void SoundStamp_Stop(RAMReference self);
void SoundStamp_BeginRecord(RAMReference self);
// 16.16: the part of the sound's data recorded so far, in per cent.
uint32_t SoundStamp_PlaybackPercentage(RAMReference self);
uint32_t SoundStamp_InputLevel(RAMReference self);
bool SoundStamp_CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t part);
void SoundStamp_Tap(RAMReference self, RAMReference touchInput);
void SoundStamp_SetOrigin(RAMReference self, const Dot& origin);
void SoundStamp_Finalize(RAMReference self);
void SoundStamp_AboutToShow(RAMReference self);

std::span<const SystemMethod> SoundStampOperations();
void EnterSoundStampRoutines();
