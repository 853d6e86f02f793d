// Window (class 178): a view that floats over the current scene as a direct
// subview of the screen; the screen's subview order is the stacking order,
// later subviews in front. Showing zooms the window out of the box its
// ZoomFromWhere names (unless windows in front cover it wholly) and closes
// the other windows that cannot coexist with it; a new window stays behind
// the super-frontmost windows (the calibration pad, the boot lesson's window,
// the out-of-memory window) and behind the windows that keep in front.
// Disappearing hides its dependents, closes the keyboard when the typing
// target went with it and drops the touches queued over it. With
// autoCopyWindow each showing shows a fresh copy, which hiding destroys.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/ViewFramework/Screen.h"  // kWindowClass

// The window that always stands in front of the others while it is up.
extern RAMReference iCalibrationPad;
// The sound of a window zooming open.
extern RAMReference iZoomUpSound;
// Announced when a copy dropped from a window is refused.
extern RAMReference iCantDropThatHere;

// The flags, by name, in their stored order from the most significant bit
// of the first byte.
enum class WindowFlag : uint8_t {
  kCanCoexist,
  kPersistentWindow,
  kDontAutoExtend,
  kIgnoreGrid,
  kCloseAfterTouch,
  kCloseBeforeTouch,
  kAutoPosition,
  kNoCloseBox,
  kDownArrowVisible,
  kUpArrowVisible,
  kRightArrowVisible,
  kLeftArrowVisible,
  kAutoMoveContents,
  kSearchable,
  kCustomTitleColor,
  kScaleWindowTitle,
  kNoBuiltInArrows,
  kNoZoom,
  kAutoCopyWindow,
};
// False for an object without the window's fields.
bool Window_Flag(RAMReference window, WindowFlag flag);
void Window_SetFlag(RAMReference window, WindowFlag flag, bool on);

// Whether the window stands as a subview of the screen that lists it.
bool Window_IsOnScreen(RAMReference window);
// Whether the windows in front of it cover its border box wholly.
bool Window_EntirelyObscured(RAMReference window);
// The calibration pad, the boot lesson's window and the out-of-memory
// window.
bool Window_SuperFrontmost(RAMReference view);

void Window_Show(RAMReference window);
void Window_Hide(RAMReference window);
void Window_ShowOrHide(RAMReference window);
void Window_Appear(RAMReference window);
void Window_Disappear(RAMReference window);
void Window_MakeValid(RAMReference window);
bool Window_CanAcceptCoupon(RAMReference window, RAMReference coupon, int32_t part);
void Window_ConstrainToolTarget(RAMReference window, RAMReference touchInput, RAMReference* tool,
                                RAMReference* target);
void Window_TouchTarget(RAMReference window, RAMReference target, RAMReference touchInput);
// Takes the object into the window at the first free cell of 60 x 32
// pixels.
void Window_AcceptMorsel(RAMReference window, RAMReference morsel);
// Drops a copy of the item (one of the window's contents) where the item
// lies: into the first view under it that accepts it, else the current
// scene. Without the option key the window goes and a drag carries the
// copy on; a drop refused on the way honks and answers nil.
RAMReference Window_DropACopy(RAMReference window, RAMReference item, RAMReference touchInput);
void Window_ExtendBottomToFitContent(RAMReference window);

// The window's operations in slot order, for worlds that define the class
// themselves.
std::span<const SystemMethod> WindowOperations();
void EnterWindowRoutines();
