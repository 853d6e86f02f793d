// Erasing and typing over the view tree.
//
// Erasing removes erasable pieces of a view's subviews, frontmost first: a
// visible view that can move, is not placed automatically and may be
// deleted with everything below it is its own piece. EraseRecent erases
// the frontmost piece (revealed and flashed with the starburst first), or,
// with the option key down (up, for a signature pad), all of them with one
// starburst at the centre of their union; then iTrashSound plays, or
// iErrorSound when nothing was erasable (and nothing changes).
//
// Typing: ActivateForTyping hands the typing focus to the frontmost view of
// the tree that accepts typing; FindNextSubviewAcceptingTyping steps from
// one accepting subview to the one behind it, round to the front.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kSignaturePadClass{163};
// How long an erased view is shown highlighted before the starburst.
inline constexpr uint32_t kEraseHighlightMilliseconds = 40;

bool Viewable_HasErasablePiece(RAMReference self);
RAMReference Viewable_ErasablePiece(RAMReference self);
// Erases the frontmost piece of the view's subviews (one) or all of them;
// whether anything was erased.
bool EraseOneOrAll(RAMReference view, bool one);
void Viewable_EraseRecent(RAMReference self);
void Viewable_HighlightForErase(RAMReference self);
// Destroys every subview, or only those that may be deleted with all they
// hold, and then tries to recover the memory once; whether any went.
// Erase destroys the deletable ones.
bool Viewable_DestroySubviews(RAMReference self, bool onlyDeletable);
void Viewable_Erase(RAMReference self);

bool Viewable_ActivateForTyping(RAMReference self);
RAMReference Viewable_FindNextSubviewAcceptingTyping(RAMReference self, RAMReference current);

std::span<const GraphicsRoutine> ViewErasingOperations();
void EnterViewErasingRoutines();
