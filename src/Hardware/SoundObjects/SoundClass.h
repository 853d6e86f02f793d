// The Sound class's methods: a sound plays, queues, plays as a note and
// stops through the speaker (iSpeaker), is recorded through the microphone
// (iMicrophone) and compressed in place through a transformation. The
// speaker reaches sound objects through SoundObjectAccess: a sound opened
// for playing is read through its tracker, its samples beginning at its
// fixed size; a compressed one is expanded through its transform.
//
// The system's sounds: iErrorSound, which Honk plays.
#pragma once

#include <cstdint>

#include "Hardware/SoundObjects/SoundSamples.h"
#include "Hardware/SoundObjects/Speaker.h"
#include "Underpinnings/ObjectFramework/References.h"

extern RAMReference iErrorSound;

bool Sound_PlaySound(RAMReference self);
bool Sound_QueueSound(RAMReference self);
void Sound_Compress(RAMReference self, RAMReference transform);
bool Sound_PlayNote(RAMReference self, uint32_t pitch, uint32_t duration);
void Sound_StartRecordingSound(RAMReference self, uint32_t maximum, RAMReference transform);
void Sound_Stop(RAMReference self);
void Sound_StopRecordingSound(RAMReference self);
uint32_t Sound_PlaybackPitch(RAMReference self);
bool Sound_NoteOn(RAMReference self, uint32_t pitch);
void Sound_NoteOff(RAMReference self);
bool Sound_IsThisPlaying(RAMReference self);
bool Sound_IsPlaying();

// Plays iErrorSound through the speaker: false when there is no speaker
// or no error sound to play (Honk then beeps). The speaker's class makes
// it Honk's routine at boot.
bool PlayErrorSound();

// What the speaker asks of sound objects and of the system.
speaker::SoundAccess SoundObjectAccess();

void InstallSoundClassRoutines();
