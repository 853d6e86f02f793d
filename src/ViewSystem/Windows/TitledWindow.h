// TitledWindow (class 2819, provisional): a window with a title bar of titleHeight units
// above its content, 256 units (the line under the bar) above the content's
// top; 0 or less means no title bar. The bar is filled with the window's
// title colour (the default one until a colour is set on part -8), shows
// the name as the window's label and the close box at its right; a window
// without a bar keeps its close box in the content's top-right corner. A
// tap in the close box hides the window, a tap on the name honks, and the
// window is dragged by its bar only.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kTitledWindowClass{2819};
// The title bar's part number.
inline constexpr int32_t kTitlePart = -8;
// The title colour of a window that has none of its own: ARGB (255, 46, 52,
// 83).
inline constexpr uint32_t kDefaultTitleColor = 0xFF2E3453;

// The close box's picture, and the sound of a tap on it.
extern RAMReference iGoAwayImage;
extern RAMReference iHelpImage;
extern RAMReference iTouchSound;

int32_t TitledWindow_TitleHeight(RAMReference window);
Box TitledWindow_TitleBox(RAMReference window);
void TitledWindow_BorderInsideBox(RAMReference window, Box* box);
bool TitledWindow_DotInCloseBox(RAMReference window, const Dot& dot);
bool TitledWindow_HasCloseBox(RAMReference window);
void TitledWindow_SetHasCloseBox(RAMReference window, bool hasCloseBox);
int32_t TitledWindow_CalcInsidePart(RAMReference window, const Dot& dot);
uint32_t TitledWindow_PartColor(RAMReference window, int32_t part);
void TitledWindow_SetPartColor(RAMReference window, uint32_t colour, int32_t part);
bool TitledWindow_HasDependent(RAMReference window, RAMReference other);
bool TitledWindow_CalcLabelBox(RAMReference window, Box* box);
void TitledWindow_SetName(RAMReference window, RAMReference name);
bool TitledWindow_CanAcceptCoupon(RAMReference window, RAMReference coupon, int32_t part);
RAMReference TitledWindow_Press(RAMReference window, RAMReference touchInput);
void TitledWindow_Tap(RAMReference window, RAMReference touchInput);
void TitledWindow_ApplyText(RAMReference window, RAMReference text, const Dot& dot);
// Shows the window's info topic in iInfoWindow, or hides it when shown.
void TitledWindow_DisplayInfo(RAMReference window);
// The colour of a balloon spout attached at dot: the title bar's when the
// window has one and the dot lies above the content, over its width or
// farther above it than beside its nearer side; else the inherited colour.
uint32_t TitledWindow_BalloonColor(RAMReference window, const Dot* dot);
void TitledWindow_InfoChanged(RAMReference window);
void TitledWindow_Draw(RAMReference window);

std::span<const SystemMethod> TitledWindowOperations();
void EnterTitledWindowRoutines();
