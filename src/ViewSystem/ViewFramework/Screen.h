// The screen (class Screen, 40): the root of the view tree, named by
// iScreen. Its content box is always at the origin, (0, 0) to its content
// size, and it is opaque over all of it; it draws no background, only its
// subviews. It counts the finished redraws (redrawCount) and keeps the
// part of it left for scenes (sceneBounds): the content box less every
// bar along an edge.
//
// Panel (92), the screen's superclass, pins a view in place; Box (109)
// below it is a view with a border and a background, which the screen
// does not draw.
// CanOfferPurgingSuggestions (752) is mixed in: the screen offers the
// purgeable contents of every active package to a purge handler.
//
// The screen leads the repair of the view tree after packages changed: its
// MakeValid puts it first on the make-active list, its MakeActive marks
// every view of its tree as on the screen and every other view that was
// as not.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kScreenClass{40};
inline constexpr ClassNumber kPanelClass{92};
inline constexpr ClassNumber kBoxClass{109};
inline constexpr ClassNumber kCanOfferPurgingSuggestionsClass{752};

// The classes of the scenes and windows subsystem the screen asks about,
// by number: they are not built here.
inline constexpr ClassNumber kWindowClass{178};
inline constexpr ClassNumber kStackSceneClass{110};
inline constexpr ClassNumber kNameCardsSceneClass{85};
inline constexpr ClassNumber kSceneViewClass{277};
// The scene's flag that allows snapshots: bit 2 of its byte 49.
inline constexpr uint32_t kSceneSnapshotFlagOffset = 49;
inline constexpr uint8_t kSceneSnapshotFlag = 1u << 2;
// The storeroom's class that turns an object into purging suggestions
// (its class operation AddPurgeableContents); not built here.
inline constexpr ClassNumber kPurgeableSubviewsClass{440};

// The objects the screen uses that other subsystems make: the snapshot
// prototype, the announcement of a refused snapshot, the text shown while
// the screen searches for suggestions. Nil until bound.
extern RAMReference iSmallSnapshot;
extern RAMReference iCantMakeSnapshot;
extern RAMReference iCheckingSundryViewables;

void Screen_CalcContentBox(RAMReference self, Box* box);
void Screen_SceneBounds(RAMReference self, Box* box);
uint32_t Screen_RedrawCount(RAMReference self);
// One more finished RedrawNow.
void Screen_CountRedraw(RAMReference self);
void Screen_RecomputeSceneBounds(RAMReference self);
void Screen_DrawWithContents(RAMReference self);
bool Screen_CloseAllWindows(RAMReference self);
RAMReference Screen_MakeSnapshot(RAMReference self);
void Screen_MakeValid(RAMReference self);
void Screen_MakeActive(RAMReference self);
// Offers every object of every active package to
// PurgeableSubviews.AddPurgeableContents(object, purgeHandler,
// containerDevice); nothing when `flag` is set or when the device is given
// and is not the internal memory.
void Screen_SearchForSuggestions(RAMReference self, RAMReference purgeHandler, RAMReference containerDevice, bool flag);
// A copy of the text shown while the search runs (iCheckingSundryViewables),
// or nil when there is none.
RAMReference Screen_SuggestionSearchStatus(RAMReference self);

// The methods of the screen and of the panel in slot order, for the
// classes' rows in a test world.
std::vector<SystemMethod> ScreenOperations();
std::vector<SystemMethod> PanelOperations();
void EnterScreenRoutines();
