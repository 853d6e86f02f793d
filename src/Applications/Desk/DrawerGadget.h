// DrawerGadget (a Gadget, provisional class): a drawer of the desk. Its
// window (the gadget's target) holds stationery pads (acceptStationery) or
// tool icons (acceptTools). The gadget's image is a chain of frames, the
// closed drawer first and the open one last: the open one shows while the
// drawer is highlighted or its window is on screen. Highlighting shows only
// through the frames (Highlighted is always false).
//
// A press on a stationery drawer pulls out the window's last movable view:
// a stationery pad becomes a new mini card of its card, which stops being
// stationery, and the pad goes; anything else is pulled out as it is. A
// tool drawer honks at a press outside authoring mode. Dropped on a
// stationery drawer, a card's mini card (a telecard's only in authoring
// mode or with the option key) becomes a stationery pad of the card, copied
// from iNewStationery; a tool drawer takes icons.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kDrawerGadgetClass{2394};
// The stationery pad of the mail's stationery (provisional: the class is
// not in the system yet): its Target is its card, SetCard gives it one.
inline constexpr ClassNumber kStationeryPadClass{2369};

// The prototype pad a stationery drawer copies (nil while the image has
// none).
extern RAMReference iNewStationery;

// The dot the drawer's small picture is drawn at, for a content box and the
// picture's thicknesses about its centre: the vertical middle, 1024 units
// in from the left edge for a stationery drawer, else from the right.
Dot DrawerImageDot(const Box& content, const Box& thickness, bool stationery);

void DrawerGadget_Draw(RAMReference self);
void DrawerGadget_CalcBoundsBox(RAMReference self, Box* box);
void DrawerGadget_SetHighlighted(RAMReference self, bool on);
void DrawerGadget_TargetChanged(RAMReference self);
void DrawerGadget_Tap(RAMReference self, RAMReference touchInput);
RAMReference DrawerGadget_Touch(RAMReference self, RAMReference touchInput);
RAMReference DrawerGadget_Press(RAMReference self, RAMReference touchInput);
uint32_t DrawerGadget_Swallow(RAMReference self, RAMReference dragged, const Dot& dot, bool doSwallow);

std::span<const SystemMethod> DrawerGadgetOperations();
void EnterDrawerGadgetRoutines();
