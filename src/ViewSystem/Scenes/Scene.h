// Scene (class 277): a full-screen place, the backmost view of the screen
// while it is current (iCurrentScene).
//
// Going to a scene (GoToCommon) closes the current one and opens the
// target, never reopening a scene that is already current; the target
// remembers where it was gone to from (its step-back scene and the spot
// that led there) unless that would rewrite a chain already behind it.
// Closing takes the scene off the screen without dirtying and keeps a
// capture of the screen in a purgeable buffer the scene owns, so that
// opening it again restores the pixels instead of drawing; a purge of the
// buffer tells the scene (Purging), which then simply draws next time.
// Closed named scenes enter the history list (iHistoryList, at most 10,
// most recent first). StepBack goes back along the chain and leaves the
// chain behind the scene it returns to as it was.
//
// A scene object too small for the scene's fields (a damaged image, or a
// world whose scenes have no view) is only made current: nothing of it is
// read or written beyond its size.
//
// Every GoTo is also recorded (the last kSceneRecordSize), and so is every
// ShutdownScene, for the diagnostics and the boot's tests.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr uint32_t kSceneRecordSize = 16;
// The history list's length.
inline constexpr uint32_t kSceneHistoryLength = 10;
// How many links of a step-back chain a go-to follows before it takes the
// chain as not holding the target.
inline constexpr uint32_t kStepBackChainLimit = 20;
// The grey line along the top of a scene's content box.
inline constexpr uint32_t kSceneGrayLineColour = 0xFF555555;
inline constexpr uint32_t kSceneGrayLineMode = 32;

// The indexicals of the scenes' state (nil until bound or set).
extern RAMReference iCurrentSceneList;
extern RAMReference iCurrentSceneStack;
extern RAMReference iPreviousScene;
extern RAMReference iHistoryList;
extern RAMReference iMiniCardStack;
extern RAMReference iMessageScene;
extern RAMReference iInfoWindow;
extern RAMReference iGotoAbort;

// The flags, by name: each is one bit of the first three bytes of the
// scene's fields.
enum class SceneFlag : uint8_t {
  kIsPlace,
  kFrozen,
  kUseCardName,
  kVisited,
  kBlankTitle,
  kMessageViewer,
  kSuppressGrayLine,
  kStepBackWhenEmpty,
  kCanDrawIn,
  kAutoPencil,
  kSceneDrawer,
  kOneCardOnly,
  kEphemeral,
  kAddToHistory,
  kSuppressDateTime,
  kSceneDrawerBank,
  kLocked,
  kExpandMiniCards,
  kSceneTools,
  kHeightResizable,
  kIgnoreCardDefaultTool,
};
// An object's Info (its info topic or text), for the objects that answer
// Info; nil for the others, which are never asked.
RAMReference InfoTopicInfo(RAMReference topic);

bool Scene_Flag(RAMReference scene, SceneFlag flag);
void Scene_SetFlag(RAMReference scene, SceneFlag flag, bool on);
// The byte offset of the flags within the object's fields.
uint32_t SceneFlagsOffset();
// Whether the object is a scene with all of the scene's fields.
bool HasSceneFields(RAMReference object);

// The reference fields (nil for an object without them).
RAMReference Scene_StoredStepBackScene(RAMReference scene);
RAMReference Scene_StepBackSpot(RAMReference scene);
void Scene_SetStepBackSpot(RAMReference scene, RAMReference spot);
RAMReference Scene_Capture(RAMReference scene);

void Scene_GoTo(RAMReference scene);
void Scene_GoToVia(RAMReference scene, RAMReference via);
RAMReference Scene_GoToCommon(RAMReference target, bool useVia, RAMReference via);
bool Scene_ShouldSetStepBack(RAMReference target, RAMReference current);
RAMReference Scene_StepBackScene(RAMReference scene);
void Scene_SetStepBackScene(RAMReference scene, RAMReference stepBack);
void Scene_StepBack(RAMReference scene);
RAMReference Scene_StepBackUsingMiniCardStack(RAMReference scene);
void Scene_CloseScene(RAMReference scene);
void Scene_OpenScene(RAMReference scene);
void Scene_AddToHistory(RAMReference scene);
void Scene_SetCurrentSceneIndexicals(RAMReference scene);
bool Scene_Purging(RAMReference scene, RAMReference buffer);
void Scene_MakeValid(RAMReference scene);
void Scene_Draw(RAMReference scene);
void Scene_CalcOrigin(RAMReference scene, Dot* origin);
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

// The scene's operations and intrinsics, for worlds that define the class
// themselves.
std::span<const SystemMethod> SceneOperations();
std::span<const SystemMethod> SceneIntrinsics();
// Enters the scene's routines, its intrinsics' and its indexicals.
void EnterSceneRoutines();
