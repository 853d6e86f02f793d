// Gadget (class 119): a picture on the control bar or in a scene that opens
// its target window. A tap shows the window, hides it when it is up for
// this gadget, or re-targets and refreshes it when it is up for another
// gadget sharing it. With canSwallow an object dropped on it goes into the
// window; with pullOut a press pulls the window's last movable object out
// (a copy with pullOutCopy and the option key) and the pen carries it;
// with showOccupied its picture is the first of its image's chain while the
// container window is empty and the last while it holds something.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kGadgetClass{119};
// The mark of the targets told that their window changed.
inline constexpr ClassNumber kCanBeWindowTargetClass{1998};

// The gadgets and the window the system keeps at hand, and the
// announcement of a storage box that may not leave the storeroom.
extern RAMReference iTrashGadget;
extern RAMReference iToteBagGadget;
extern RAMReference iDeskAccessoryWindow;
extern RAMReference iCantLeaveStoreroom;

enum class GadgetFlag : uint8_t {
  kCanSwallow,
  kPullOut,
  kPullOutCopy,
  kShowOccupied,
  kUseStarburst,
  kSetTarget,
  kUseScaledText,
  kAcceptTools,
  kAcceptStationery,
};
bool Gadget_Flag(RAMReference gadget, GadgetFlag flag);
void Gadget_SetFlag(RAMReference gadget, GadgetFlag flag, bool on);
RAMReference Gadget_Target(RAMReference gadget);

void Gadget_Action(RAMReference gadget);
RAMReference Gadget_Touch(RAMReference gadget, RAMReference touchInput);
bool Gadget_CanAcceptCoupon(RAMReference gadget, RAMReference coupon, int32_t part);
// 0: not taken, 1: taken (into the target, when doIt), 2: refused and spat
// back.
uint32_t Gadget_Swallow(RAMReference gadget, RAMReference item, const Dot& dot, bool doIt);
RAMReference Gadget_Press(RAMReference gadget, RAMReference touchInput);
void Gadget_Unlink(RAMReference gadget);
void Gadget_TargetChanged(RAMReference gadget);

std::span<const SystemMethod> GadgetOperations();
void EnterGadgetRoutines();
