// ToolButton (class 122): the button by which the user picks a tool. A tap
// makes its tool the current one and hops a stamp of the tool from the
// button to the tool gadget (a quarter of the usual step delay for a shape
// tool's button); a tap on the current tool's button puts the tool down
// and returns to the touch tool. For a drawing tool other than the eraser
// and the text field tool the button edits the tool's line style and
// colour, takes line style and colour coupons, and with the option key held
// opens the line style window on itself.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kToolButtonClass{122};
// The shape tool's button, a kind of tool button (its hop is quicker).
inline constexpr ClassNumber kShapeToolButtonClass{134};
inline constexpr ClassNumber kLineStyleCouponClass{55};
inline constexpr ClassNumber kColorCouponClass{27};

// The window that edits a line style (nil until it exists); its target
// and its first subview's target are the button it edits for.
extern RAMReference iEditStylesWindow;

RAMReference ToolButton_Tool(RAMReference button);
void ToolButton_SetTool(RAMReference button, RAMReference tool);
// A writing tool that is neither the eraser nor the text field tool.
bool CanEditLineStyleAndColor(RAMReference tool);
RAMReference ToolButton_LineStyle(RAMReference button);
void ToolButton_SetLineStyle(RAMReference button, RAMReference style);
void ToolButton_SetPartColor(RAMReference button, uint32_t colour, int32_t part);
RAMReference ToolButton_Image(RAMReference button);
bool ToolButton_CanAcceptCoupon(RAMReference button, RAMReference coupon, int32_t part);
RAMReference ToolButton_Touch(RAMReference button, RAMReference touchInput);
void ToolButton_AboutToHide(RAMReference button);
void ToolButton_Action(RAMReference button);
// In the tool window on the window's colour; the image 13 pixels in from
// the left and centred up and down (a pen's crayon in its line's colour),
// with a sample of the line under it. A shape tool's button and one without
// a line style draw as buttons do.
void ToolButton_Draw(RAMReference button);
// The step delay of the stamp's hop: the system's hop delay, a quarter of
// it for a shape tool's button.
uint32_t ToolButton_HopDelay(RAMReference button, uint32_t systemHopDelay);

std::span<const SystemMethod> ToolButtonOperations();
void EnterToolButtonRoutines();
