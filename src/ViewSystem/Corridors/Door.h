// A door (class 2371): a box in a corridor leading to its destination.
// Drawn with its knob, its lock and its picture, and open while
// highlighted; its width follows its label.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kDoorClass{2371};

// An open door over a box, `depth` deep, on the current canvas and clip:
// the frame, the opening's edge and, unless `frameOnly`, the leaf swung in
// eight slices.
void DrawOpenHighlight(const Box& box, int32_t depth, bool frameOnly);

void Door_Draw(RAMReference self);
void Door_AdjustSize(RAMReference self);
void Door_SetHighlighted(RAMReference self, bool on);
// Moves the door only when the origin changes: hidden, moved with dirtying
// suspended, its bounds recomputed, shown again.
void Door_SetRelativeOrigin(RAMReference self, Dot origin);

// The storeroom door's word and what it lets loose (provisional intrinsic
// number: nothing answers it until the creatures it lets loose are built).
inline constexpr const char* kStoreroomDoorWord = "marblewaxpigeon";
inline constexpr IntrinsicNumber kActivateTribblesIntrinsic{1915};

// Text applied to the door: the storeroom door's word (similar text, on
// the door whose destination is the storeroom itself) runs the intrinsic
// and names nothing; any other text renames as a doorway does.
void Door_ApplyText(RAMReference self, const ArgumentWords& arguments);

// The label under the door's picture when it stands at its usual place,
// moved left with the open door.
bool Door_CalcLabelBox(RAMReference self, Box* box);
// Pictures always; texts while authoring, or the storeroom door's word on
// the storeroom's door; never a shadow.
bool Door_CanAcceptCoupon(RAMReference self, RAMReference coupon, uint32_t part);

std::span<const SystemMethod> DoorOperations();
// DrawOpenHighlight as an intrinsic: the box by address, the depth and
// whether only the frame is drawn.
std::span<const SystemMethod> DoorIntrinsics();
void EnterDoorRoutines();
