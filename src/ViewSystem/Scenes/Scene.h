// Scenes (class Scene, 277) until the scene subsystem exists: what the
// boot and the system object ask of them, recorded so that their tests and
// the diagnostics can read what the system did.
//
// GoTo makes the scene current (iCurrentScene) and records it; ShutdownScene
// records the scene it was sent to. Each record keeps the last
// kSceneRecordSize calls since the boot.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

inline constexpr uint32_t kSceneRecordSize = 16;

void Scene_GoTo(RAMReference scene);
void Scene_ShutdownScene(RAMReference scene);

// The scenes gone to (at most the last 16), oldest first, and the count of
// all GoTo calls since the boot (or the last reset of the record).
uint32_t ScenesGoneTo();
RAMReference SceneGoneTo(uint32_t index);
uint32_t SceneGoToCount();
// The scenes ShutdownScene was sent to: their count and the last one.
uint32_t SceneShutdownCount();
RAMReference LastSceneShutDown();
void ResetSceneRecord();

// Enters GoTo's and ShutdownScene's routines under their code words.
void EnterSceneRoutines();
