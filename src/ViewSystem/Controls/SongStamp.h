// SongStamp (class 414): a stamp whose sound (the view's sound field) is a
// song. A tap plays it, or stops the music while a song plays; with the
// option key down it opens the song control window (iSongControlWindow)
// on the stamp. As its flags ask it plays whenever it is shown, or all the
// while it lies in a scene (looked at every two seconds). A stamp whose
// song went missing hides itself when shown, unless its song was set to
// nil on purpose.
//
// Fields: the stamp's, then one byte of flags: playWhenShown (0x80),
// playContinuously (0x40) and intentionallySilent (0x20).
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kSongStampClass{414};
inline constexpr uint8_t kPlayWhenShownFlag = 0x80;
inline constexpr uint8_t kPlayContinuouslyFlag = 0x40;
inline constexpr uint8_t kIntentionallySilentFlag = 0x20;
// How often a stamp that plays continuously looks at its song.
inline constexpr uint32_t kSongStampIdleMilliseconds = 2000;
// 1.0 in 16.16: the tempo of a stamp without a song.
inline constexpr uint32_t kSongStampDefaultTempo = 0x10000;

// The shared song control window, nil until the image binds it.
extern RAMReference iSongControlWindow;

uint8_t SongStamp_Flags(RAMReference self);
uint32_t SongStamp_Tempo(RAMReference self);
void SongStamp_SetTempo(RAMReference self, uint32_t tempo);
uint32_t SongStamp_PlaybackPercentage(RAMReference self);
void SongStamp_SetPlaybackPercentage(RAMReference self, uint32_t percentage);
void SongStamp_SetSound(RAMReference self, RAMReference sound);
void SongStamp_SetFlag(RAMReference self, uint8_t flag, bool on);
void SongStamp_AboutToShow(RAMReference self);
void SongStamp_AboutToHide(RAMReference self);
uint32_t SongStamp_Idle(RAMReference self);
void SongStamp_Tap(RAMReference self, RAMReference touchInput);
void SongStamp_Finalize(RAMReference self);

std::span<const SystemMethod> SongStampOperations();
void EnterSongStampRoutines();
