// ControlBar (class 124): the bar of gadgets along an edge of the screen,
// cut into ButtonCount slots of equal size (itemList holds one entry per
// slot). A gadget installed into a taken slot puts the one there aside in
// savedItemList, and MakeActive brings it back once its slot is empty
// again. Touches and hits in a slot, its dividers and margins included, go
// to the slot's gadget; anything else in the bar is handled by the move
// tool. The bar draws thin dividers between its slots and lights the slot
// under a dragged object.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/ControlBar/ControlBarGeometry.h"

inline constexpr ClassNumber kControlBarClass{124};

// The tool that takes touches on anything in the bar that is not a gadget
// (nil until one exists).
extern RAMReference iMoveTool;

control_bar_geometry::SlotLayout ControlBar_Layout(RAMReference bar);
// The slot lists: entry k is slot k's gadget, or what slot k has put aside.
RAMReference ControlBar_ItemList(RAMReference bar);
RAMReference ControlBar_SavedItemList(RAMReference bar);
uint32_t ControlBar_ButtonCount(RAMReference bar);
void ControlBar_SetButtonCount(RAMReference bar, uint32_t count);
uint32_t ControlBar_FindSlotNumber(RAMReference bar, RAMReference gadget);
RAMReference ControlBar_SlotContents(RAMReference bar, uint32_t slot);
// What slot k had aside (nil when nothing).
RAMReference ControlBar_SavedSlotContents(RAMReference bar, uint32_t slot);
uint32_t ControlBar_HighlightIndex(RAMReference bar);
void ControlBar_InstallIntoSlot(RAMReference bar, RAMReference gadget, uint32_t slot);
void ControlBar_MakeActive(RAMReference bar);
void ControlBar_MovedContents(RAMReference bar, RAMReference gadget);
void ControlBar_SetContentsHighlighted(RAMReference bar, RAMReference subview, bool on);
void ControlBar_SetDisabled(RAMReference bar, bool disabled);
RAMReference ControlBar_ConstrainHit(RAMReference bar, const Dot& dot, RAMReference skip);
RAMReference ControlBar_Touch(RAMReference bar, RAMReference touchInput);
void ControlBar_Draw(RAMReference bar);

std::span<const SystemMethod> ControlBarOperations();
// The control bar's classes: the bar, the slot mixin, the simple bar and
// the gadget base.
void EnterControlBarRoutines();
